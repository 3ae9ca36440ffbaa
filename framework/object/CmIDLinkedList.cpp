/*
 * Keeps a chain in which the stored objects are their own nodes, so storing one only rewires
 * pointers and sets its list field. That field guards the entrances: freeLink demands that it is
 * null before a link is stored, and ownLink that it names this list before a link is removed or
 * used as a position. linkBetween stores and retains, unlink takes out without releasing, and
 * removeLink combines unlink with a release. head, tail, size and the list fields have to change
 * together, so moveList and swap mark the links anew through adoptLinks.
 */
#include "framework/object/CmIDLinkedList.h"

#include <utility>

CM_IMPLEMENT_CLASS(CmIDLinkedList, CmContainer, 0)

namespace {

// obj as a link that stands in no list, or null.
CmIDLink* freeLink(CmObject* obj) {
    auto* link = dynamic_cast<CmIDLink*>(obj);
    return link && !link->getList() ? link : nullptr;
}

// The mode keeps one reference per stored link.
bool holdsReferences(int16 mode) {
    return mode == CmContainer::kOwning || mode == CmContainer::kShared;
}

} // namespace

CmIDLinkedList::CmIDLinkedList(const CmIDLinkedList& other) : CmContainer() {
    copyFrom(other);
}

CmIDLinkedList::CmIDLinkedList(const CmContainer& other) : CmContainer() {
    copyFrom(other);
}

CmIDLinkedList& CmIDLinkedList::operator=(const CmIDLinkedList& other) {
    // Assigning a list to itself must do nothing, because removeAll would release the links that
    // copyFrom is to read.
    if (&other != this) {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmIDLinkedList::~CmIDLinkedList() {
    removeAll();
}

// The cast turns away null and objects of other classes. A link other than the head needs a
// previous and one other than the tail a next, so a single link, being both, passes with two null
// fields.
CmIDLink* CmIDLinkedList::ownLink(CmObject* obj) const {
    auto* link = dynamic_cast<CmIDLink*>(obj);
    // A link of this list also looks linked; the check guards against a damaged chain.
    if (!link || link->list != this || size == 0 || (link != head && !link->previous) || (link != tail && !link->next))
        return nullptr;
    return link;
}

// before and after must be neighbours, or null at an end, and link must have passed freeLink. In a
// chain A, C, linking B between them changes A's next and C's previous and leaves head and tail
// alone.
bool CmIDLinkedList::linkBetween(CmIDLink* before, CmIDLink* after, CmIDLink* link) {
    link->previous = before;
    link->next = after;
    if (before)
        before->next = link;
    else
        head = link;
    if (after)
        after->previous = link;
    else
        tail = link;
    link->list = this;
    size++;
    retainElement(link);
    return true;
}

void CmIDLinkedList::unlink(CmIDLink* link, bool clearFields) {
    if (link->previous) link->previous->next = link->next;
    if (link->next) link->next->previous = link->previous;
    if (head == link) head = link->next;
    if (tail == link) tail = link->previous;
    // Cleared only now, since the neighbours, head and tail above are all set from these fields.
    if (clearFields) link->next = link->previous = nullptr;
    link->list = nullptr;
    size--;
}

// Runs from the link's destructor, so nothing is released here. The cast in ownLink still succeeds
// because the object counts as a CmIDLink while that destructor runs.
void CmIDLinkedList::detach(CmIDLink* link) {
    if (ownLink(link)) unlink(link, true);
    link->list = nullptr;
}

// Takes one step per link, which makes moving and swapping whole lists linear. Without it ownLink
// would refuse the moved links, and their destructors would turn to the wrong list.
void CmIDLinkedList::adoptLinks() {
    for (CmIDLink* l = head; l; l = l->next)
        l->list = this;
}

bool CmIDLinkedList::add(CmObject* obj) {
    CmIDLink* link = freeLink(obj);
    // In an empty list tail is null as well, so the link becomes both head and tail.
    return link && linkBetween(tail, nullptr, link);
}

bool CmIDLinkedList::addFirst(CmIDLink* link) {
    return freeLink(link) && linkBetween(nullptr, head, link);
}

bool CmIDLinkedList::remove(CmObject* obj) {
    return removeEqual(obj);
}

bool CmIDLinkedList::removeLink(CmIDLink* link) {
    if (!ownLink(link)) return false;
    // Unlinking comes first because the release may destroy the link; with its list field null,
    // the destructor then does not call detach.
    unlink(link, true);
    releaseElement(link);
    return true;
}

bool CmIDLinkedList::removeEqual(CmObject* obj) {
    return containsEqual(obj) && removeLink(ownLink(obj));
}

bool CmIDLinkedList::removeCurrent(CmIterator& iterator) {
    CmIDLink* link = ownLink(iterator.current());
    if (!link) return false;
    // The iterator must not be left on a link that may be destroyed.
    CmIDLinkedListIterator::leave(iterator, this, link);
    return removeLink(link);
}

bool CmIDLinkedList::removeAt(int32 index) {
    return removeLink(CmListWalk::nodeAt(head, size, index));
}

void CmIDLinkedList::removeAll() {
    // Detached first, so that releasing a link never meets a half-emptied list.
    CmIDLink* l = head;
    head = tail = nullptr;
    size = 0;
    while (l) {
        // Read before the release, after which l may no longer exist.
        CmIDLink* following = l->next;
        l->list = nullptr;
        releaseElement(l);
        l = following;
    }
}

CmObject* CmIDLinkedList::at(int32 index) const {
    return CmListWalk::nodeAt(head, size, index);
}

CmObject* CmIDLinkedList::find(CmObject* obj) const {
    return findEqual(obj);
}

bool CmIDLinkedList::contains(CmObject* obj) const {
    return containsEqual(obj);
}

int32 CmIDLinkedList::occurrencesOf(CmObject* obj) const {
    return occurrencesOfEqual(obj);
}

CmIterator* CmIDLinkedList::newIterator() const {
    return new CmIDLinkedListIterator(*this);
}

bool CmIDLinkedList::insertAt(int32 index, CmIDLink* link) {
    if (index < 0 || index > size || !freeLink(link)) return false;
    CmIDLink* at = CmListWalk::nodeAt(head, size, index);
    // At index size no link is found, so the new one goes between the tail and null. In A, B an
    // index of 1 puts it between the two.
    return linkBetween(at ? at->previous : tail, at, link);
}

bool CmIDLinkedList::insertBefore(CmIterator& iterator, CmIDLink* link) {
    return insertBefore(dynamic_cast<CmIDLink*>(iterator.current()), link);
}

bool CmIDLinkedList::insertAfter(CmIterator& iterator, CmIDLink* link) {
    return insertAfter(dynamic_cast<CmIDLink*>(iterator.current()), link);
}

bool CmIDLinkedList::insertBefore(CmIDLink* at, CmIDLink* link) {
    // at and link cannot be the same object, since at must stand in this list and link in none.
    return ownLink(at) && freeLink(link) && linkBetween(at->previous, at, link);
}

bool CmIDLinkedList::insertAfter(CmIDLink* at, CmIDLink* link) {
    return ownLink(at) && freeLink(link) && linkBetween(at, at->next, link);
}

// Relies on the chain being in ascending order by compare. With 10, 20, 20, 30 a new 20 fails both
// end tests, passes the two stored 20s and lands before 30, while a new 10 goes before the stored
// 10.
bool CmIDLinkedList::addSorted(CmIDLink* link) {
    if (!freeLink(link)) return false;
    // Trying the tail first appends input that is already in order without a walk. Past this line
    // the list is not empty, so head can be used.
    if (!tail || link->compare(tail) >= 0) return linkBetween(tail, nullptr, link);
    if (link->compare(head) <= 0) return linkBetween(nullptr, head, link);
    CmIDLink* l = head->next;
    while (l && link->compare(l) >= 0)
        l = l->next;
    // The tail compares greater, so the walk stops on a link.
    return l && linkBetween(l->previous, l, link);
}

bool CmIDLinkedList::replaceAt(int32 index, CmIDLink* link) {
    CmIDLink* old = CmListWalk::nodeAt(head, size, index);
    if (!old || !freeLink(link)) return false;
    // The new link copies both neighbours of the old one before either neighbour is redirected;
    // size stays the same because one link replaces one.
    link->previous = old->previous;
    link->next = old->next;
    if (old->previous)
        old->previous->next = link;
    else
        head = link;
    if (old->next)
        old->next->previous = link;
    else
        tail = link;
    link->list = this;
    old->next = old->previous = nullptr;
    old->list = nullptr;
    retainElement(link);
    // The release comes last, when old is out of the chain, because it may destroy old.
    releaseElement(old);
    return true;
}

CmIDLink* CmIDLinkedList::removeFirst() {
    CmIDLink* link = head;
    if (link) unlink(link, false);
    return link;
}

CmIDLink* CmIDLinkedList::removeLast() {
    CmIDLink* link = tail;
    if (link) unlink(link, false);
    return link;
}

CmIDLink* CmIDLinkedList::findEqual(CmObject* obj) const {
    return CmListWalk::findEqual(head, obj);
}

int32 CmIDLinkedList::occurrencesOfEqual(CmObject* obj) const {
    return CmListWalk::occurrencesOf(head, obj);
}

int32 CmIDLinkedList::indexOfEqual(CmObject* obj) const {
    return CmListWalk::indexOfEqual(head, obj);
}

int32 CmIDLinkedList::indexOfCurrent(CmIterator& iterator) const {
    return CmListWalk::indexOfPointer(head, iterator.current());
}

bool CmIDLinkedList::moveList(CmIDLinkedList& other, bool toEnd) {
    if (&other == this) return false;
    if (!head) {
        ownership = other.ownership;
        head = other.head;
        tail = other.tail;
        size = other.size;
    } else if (!other.head) {
        // With nothing to move, this list keeps its own mode.
        return true;
    } else {
        const bool mine = holdsReferences(ownership), theirs = holdsReferences(other.ownership);
        // Refused before any pointer changes, so both lists stay as they were.
        if (theirs && !mine) return false;
        if (mine && !theirs)
            for (CmIDLink* l = other.head; l; l = l->next)
                l->incRef();
        // Appending C, D to A, B joins B to C and keeps A as head; prepending joins D to A and
        // makes C the head.
        CmIDLink* first = toEnd ? head : other.head;
        CmIDLink* firstTail = toEnd ? tail : other.tail;
        CmIDLink* second = toEnd ? other.head : head;
        CmIDLink* secondTail = toEnd ? other.tail : tail;
        firstTail->next = second;
        second->previous = firstTail;
        head = first;
        tail = secondTail;
        size += other.size;
    }
    // other forgets the links without releasing them, so its destructor cannot release what now
    // belongs here.
    other.head = other.tail = nullptr;
    other.size = 0;
    adoptLinks();
    return true;
}

bool CmIDLinkedList::appendList(CmIDLinkedList& other) {
    return moveList(other, true);
}

bool CmIDLinkedList::prependList(CmIDLinkedList& other) {
    return moveList(other, false);
}

bool CmIDLinkedList::takeOver(CmIDLinkedList& other) {
    if (&other == this) return false;
    // Has to run before moveList changes the mode, so that the old links are released under the
    // mode they were stored with. The list is then empty, which also rules out moveList's refusal
    // over unequal modes.
    removeAll();
    return moveList(other, true);
}

bool CmIDLinkedList::swap(CmIDLinkedList& other) {
    if (&other == this) return false;
    std::swap(head, other.head);
    std::swap(tail, other.tail);
    std::swap(size, other.size);
    // The modes travel with the links, so each link is later released under the rule it was
    // retained by, and no reference count changes here.
    std::swap(ownership, other.ownership);
    adoptLinks();
    other.adoptLinks();
    return true;
}

// Answers the link it stood on and then steps back through that link's own field, without a
// search; after the head the iterator is done.
CmObject* CmIDLinkedListIterator::previous() {
    CmIDLink* link = node;
    if (link) node = link->getPrevious();
    return link;
}
