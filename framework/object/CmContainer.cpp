/*
 * Supplies the container operations that need nothing but a subclass's iterator, add and remove.
 * Lookups, tests and selections are small lambdas run by walk or walkBackward, which stop as soon
 * as the lambda answers false. Copying goes through addCopy, where the ownership mode decides
 * between cloning an element and adding the same pointer. Both loading paths add their objects
 * under kNone and set the final mode last, so that add takes no second reference on an object that
 * already arrives with one.
 */
#include "framework/object/CmContainer.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FObjectList.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmLinkedList.h"

#include <memory>

CM_IMPLEMENT_ABSTRACT_CLASS(CmContainer, CmObject, 0)

namespace {

// Walks a container with an iterator that is deleted on every way out.
template <class Visit> void walk(const CmContainer& container, Visit visit) {
    std::unique_ptr<CmIterator> it(container.newIterator());
    if (!it) return;
    // next has already moved the iterator past the element when visit runs.
    while (!it->isDone())
        if (!visit(it->next())) return;
}

template <class Visit> void walkBackward(const CmContainer& container, Visit visit) {
    std::unique_ptr<CmIterator> it(container.newIterator());
    if (!it) return;
    it->toLast();
    while (!it->isDone())
        if (!visit(it->previous())) return;
}

// The first element, walking forward or backward, that accept answers true for; null when none.
template <class Accept> CmObject* firstAccepted(const CmContainer& container, bool backward, Accept accept) {
    CmObject* found = nullptr;
    auto visit = [&](CmObject* e) {
        if (accept(e)) found = e;
        // False ends the walk, so elements after the first match are never tested.
        return !found;
    };
    if (backward)
        walkBackward(container, visit);
    else
        walk(container, visit);
    return found;
}

// A new list (mode 0) of the elements accept answers true for, in iteration order.
template <class Accept> CmLinkedList* selected(const CmContainer& container, Accept accept) {
    // The new list is in mode kNone and retains nothing: its elements stay valid only while
    // something else keeps them.
    auto* list = new CmLinkedList;
    walk(container, [&](CmObject* e) {
        if (accept(e)) list->add(e);
        return true;
    });
    return list;
}

} // namespace

void CmContainer::retainElement(CmObject* obj) const {
    // Under kOwning the caller's reference becomes the container's, so only kShared adds one.
    // releaseElement drops one in both modes: an object with 1 reference goes to 2 and back to 1
    // under kShared, and from 1 to 0 under kOwning.
    if (obj && ownership == kShared) obj->incRef();
}

void CmContainer::releaseElement(CmObject* obj) const {
    if (obj && (ownership == kOwning || ownership == kShared)) obj->decRef();
}

CmObject* CmContainer::at(int32 index) const {
    if (index < 0 || index >= getSize()) return nullptr;
    std::unique_ptr<CmIterator> it(newIterator());
    // Steps from the front, so the cost grows with index: at(2) calls next twice and then reads
    // current. isDone is checked as well, so an iterator that ends early gives null.
    for (int32 i = 0; i < index && !it->isDone(); i++)
        it->next();
    return it->isDone() ? nullptr : it->current();
}

CmObject* CmContainer::find(CmObject* obj) const {
    return obj ? firstAccepted(*this, false, [obj](CmObject* e) { return obj->isEqual(e); }) : nullptr;
}

bool CmContainer::contains(CmObject* obj) const {
    return find(obj) != nullptr;
}

bool CmContainer::containsPointer(CmObject* obj) const {
    return obj && firstAccepted(*this, false, [obj](CmObject* e) { return e == obj; });
}

int32 CmContainer::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (obj)
        walk(*this, [&](CmObject* e) {
            if (obj->isEqual(e)) n++;
            return true;
        });
    return n;
}

int32 CmContainer::indexOf(CmObject* obj) const {
    // i counts the elements passed and index is set only on a match: in A, B, C a search for C
    // passes two elements and gives 2, and no match leaves -1.
    int32 index = -1, i = 0;
    if (obj)
        walk(*this, [&](CmObject* e) {
            if (obj->isEqual(e)) {
                index = i;
                return false;
            }
            i++;
            return true;
        });
    return index;
}

bool CmContainer::addCopy(CmObject* obj) {
    if (!obj) return false;
    // Outside kOwning the same object is added, and add retains it if the mode is kShared.
    if (ownership != kOwning) return add(obj);
    CmObject* copy = obj->clone();
    if (!copy) return false;
    if (add(copy)) return true;
    // The clone has no other holder, so a refused one must be given back here or it would leak.
    copy->release();
    return false;
}

void CmContainer::copyFrom(const CmContainer& source) {
    if (&source == this) return;
    // The mode has to be set before addAll, because addCopy reads it to decide whether to clone.
    ownership = source.ownership;
    addAll(source);
}

bool CmContainer::addAll(const CmContainer& source) {
    // A snapshot, so that adding a container to itself ends.
    const int32 count = source.getCount();
    // Counts visits, refused elements included. Adding A, B to itself gives count 2, so the walk
    // stops after the second visit with A, B, A, B, although the iterator could go on into the new
    // elements.
    int32 added = 0;
    walk(source, [&](CmObject* e) {
        addCopy(e);
        return ++added < count;
    });
    return true;
}

bool CmContainer::removeAllOf(const CmContainer& source) {
    if (&source == this) {
        // No walk may outlive a removal from the container it walks: each round takes the element
        // that is first now, until one is not removed.
        for (int32 rounds = getCount(); rounds > 0; rounds--) {
            std::unique_ptr<CmIterator> it(newIterator());
            CmObject* first = it ? it->current() : nullptr;
            if (!first || !remove(first)) break;
        }
        return true;
    }
    // Each visit asks for one removal, so a source holding A twice takes at most two matches out
    // of this container.
    walk(source, [&](CmObject* e) {
        remove(e);
        return true;
    });
    return true;
}

void CmContainer::forEach(Test test, void* userData) const {
    walk(*this, [&](CmObject* e) { return test(e, userData); });
}

void CmContainer::forEach(MemberTest test, void* argument) const {
    walk(*this, [&](CmObject* e) { return (e->*test)(argument); });
}

CmObject* CmContainer::firstThat(Test test, void* userData) const {
    return firstAccepted(*this, false, [&](CmObject* e) { return test(e, userData); });
}

CmObject* CmContainer::firstThat(MemberTest test, void* argument) const {
    return firstAccepted(*this, false, [&](CmObject* e) { return (e->*test)(argument); });
}

CmObject* CmContainer::lastThat(Test test, void* userData) const {
    // Walks from the end, so the first element accepted is the last in iteration order: for 1, 2,
    // 3, 4 and a test for odd numbers it tests 4, then 3, and returns 3.
    return firstAccepted(*this, true, [&](CmObject* e) { return test(e, userData); });
}

CmObject* CmContainer::lastThat(MemberTest test, void* argument) const {
    return firstAccepted(*this, true, [&](CmObject* e) { return (e->*test)(argument); });
}

CmLinkedList* CmContainer::select(Test test, void* userData) const {
    return selected(*this, [&](CmObject* e) { return test(e, userData); });
}

CmLinkedList* CmContainer::select(MemberTest test, void* argument) const {
    return selected(*this, [&](CmObject* e) { return (e->*test)(argument); });
}

CmLinkedList* CmContainer::selectEqual(CmObject* obj) const {
    // Here the element is asked, while find and indexOf ask obj; the answers can differ if the two
    // classes define isEqual differently.
    return selected(*this, [obj](CmObject* e) { return e->isEqual(obj); });
}

bool CmContainer::writeOwnership(FStream& stream) const {
    stream.writeInt16(ownership);
    return true;
}

bool CmContainer::readOwnership(FStream& stream) {
    stream.readInt16(&ownership);
    return true;
}

bool CmContainer::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    stream->writeInt16(ownership);
    // read expects exactly this many objects after the header, so getCount must agree with the
    // number of elements the iterator visits.
    stream->writeInt32(getCount());
    bool result = true;
    walk(*this, [&](CmObject* e) {
        result = archive.writeObject(e, true);
        return result;
    });
    return result;
}

bool CmContainer::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // Under kShared, add would put a second reference on each object read, and the single release
    // on removal would then never free it.
    ownership = kNone;
    int16 mode = 0;
    int32 count = 0;
    // The objects read have no other owner: a mode that would never release them (0, or one no
    // writer makes) becomes owning.
    auto own = [&] { ownership = mode == kShared ? kShared : kOwning; };
    // A header cut short, or a count no writer makes, is damaged data rather than an empty
    // container.
    bool header = stream->readInt16(&mode) && stream->readInt32(&count) && count >= 0;
    if (!header) {
        own();
        return false;
    }
    for (int32 i = 0; i < count; i++) {
        CmObject* obj = archive.readObject("CmObject", true);
        if (!obj) {
            // The objects read before the failure stay in the container, so it needs a releasing
            // mode on this path too.
            own();
            return false;
        }
        // The container keeps the new object's only reference; one it refuses is given back.
        if (!add(obj)) obj->release();
    }
    own();
    return true;
}

bool CmContainer::storeAttributes(FAttributes& attributes) {
    // storedMode gives 0 for a missing entry, so leaving kNone out loses nothing.
    if (ownership != kNone) attributes.setInt("ownership", ownership);
    bool result = true;
    walk(*this, [&](CmObject* e) {
        // The list's own reference; the list drops it when it goes.
        e->incRef();
        result = attributes.queueObject("obj", e, true);
        if (!result) e->decRef();
        return result;
    });
    return result;
}

bool CmContainer::loadAttributes(FAttributes& attributes) {
    // Each object from next brings its own reference. With add retaining nothing, that one
    // reference is what mode 1 or 2 releases later.
    ownership = kNone;
    const int16 mode = CmStoredElements::storedMode(attributes);
    CmStoredElements elements(attributes);
    while (CmObject* obj = elements.next())
        if (!add(obj)) obj->release();
    ownership = mode;
    return true;
}

CmStoredElements::CmStoredElements(FAttributes& attributes) : attributes(attributes) {
    if (CmObject* list = attributes.getObject("obj", "FObjectList")) {
        auto* objects = static_cast<FObjectList*>(list);
        // Only the entries not yet read count: 5 objects with the read position at 2 leave 3.
        remaining = objects->getCount() - objects->getReadPosition();
        list->release();
    }
}

CmObject* CmStoredElements::next() {
    // The count ends the loop, not a null object, because null may just mean an entry that could
    // not be made. With three entries and a bad second one, the calls give the first, the third,
    // then null. The rewind happens only on that last call, so a caller that stops early leaves
    // the read position where it is.
    while (remaining > 0) {
        remaining--;
        if (CmObject* obj = attributes.unqueueObject("obj")) return obj;
    }
    attributes.rewindList("obj");
    return nullptr;
}

int16 CmStoredElements::storedMode(const FAttributes& attributes) {
    int16 mode = CmContainer::kNone;
    attributes.getInt("ownership", mode);
    return mode;
}
