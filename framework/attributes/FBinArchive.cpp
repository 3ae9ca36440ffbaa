/*
 * Writes an attribute tree to a stream in a tagged binary form and reads it back. A tree is a
 * member count and then the members, each a name, a 16-bit kind and a payload; an object payload
 * begins with a 16-bit tag that selects its layout. The writing calls hand one table of recorded
 * objects down the recursion, so that a further use of an object becomes a reference by ID. The
 * reading calls collect records in a table and references in a pending list, and resolve joins the
 * two after the last record.
 */
#include "framework/attributes/FBinArchive.h"

#include "framework/attributes/FAttrBuffer.h"
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FFloatList.h"
#include "framework/attributes/FIntList.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/files/FArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmBuffer.h"
#include "framework/object/CmHashTable.h"
#include "framework/object/CmLinkedList.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Trees being read or written on this thread, across every archive, so that trees nested through
// objects of an outer archive count too.
thread_local int32 nesting = 0;

// Counts one level of tree nesting for as long as it lives. Callers must test it before going
// deeper: a refused guard is how trees nested too deep, or sets that contain themselves, end in a
// plain failure instead of using up the stack.
class NestingGuard {
public:
    // The limit is compared before counting, so with nesting at kMaxNesting - 1 the guard still
    // enters, and the next one inside it is refused.
    NestingGuard() : entered(nesting < FBinArchive::kMaxNesting) {
        if (entered) nesting++;
    }
    // A refused guard added nothing, so it must take nothing away; otherwise the count would sink
    // below the real depth and the limit would come too late.
    ~NestingGuard() {
        if (entered) nesting--;
    }
    // A copy would lower the count a second time for one increment.
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    explicit operator bool() const { return entered; }

private:
    // Fixed at construction: it decides the decrement as well as the answer to the caller.
    bool entered;
};

// The starting size of the tables of one call; addTo enlarges them from here.
constexpr int32 kTableBuckets = 50;

// Adds to a table of a call, giving it more buckets as it fills so that look-ups stay short;
// entries of one ID keep their order.
void addTo(CmHashTable& table, CmObject* object) {
    // Checked before the add: with 50 buckets the table grows to 200 when it already holds 400
    // entries, and from 200 to 800 at 1600.
    if (table.getCount() >= 8 * table.getBucketCount()) table.rehash(table.getBucketCount() * 4);
    table.add(object);
}

// The ID written in a reference. It has to equal the one writeObjectRecord puts into the record of
// the same object, which is why both use the object's own ID or identityOf, or the reader could
// not join them.
uint64 idOf(CmObject* object) {
    return object->isKindOf("FXmlObject") ? static_cast<FXmlObject*>(object)->getID() : FXmlObject::identityOf(object);
}

// Reads count bytes in pieces and hands each to sink, so that memory grows only with the data
// that is there; false when the data ends first.
template <class Sink> bool readPieces(FStream& stream, int64 count, Sink sink) {
    // The buffer bounds each read: 10000 bytes arrive as pieces of 4096, 4096 and 1808. A count of
    // 0 or less reads nothing and succeeds.
    char piece[4096];
    while (count > 0) {
        const int64 wanted = count < int64(sizeof piece) ? count : int64(sizeof piece);
        const int64 got = stream.read(piece, wanted);
        // A short last piece still reaches the sink before the failure is reported, so callers
        // must drop what they gathered when the answer is false.
        if (got > 0) sink(piece, got);
        if (got != wanted) return false;
        count -= got;
    }
    return true;
}

// Releases an object unless it was handed on.
struct Held {
    explicit Held(CmObject* o) : object(o) {}
    ~Held() { releaseObject(object); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // Moves the reference to the receiver: the member is cleared, so the destructor no longer has
    // this object to release.
    CmObject* take() {
        CmObject* o = object;
        object = nullptr;
        return o;
    }
    CmObject* object;
};

} // namespace

// The outer archive serves reading only, for the two tags whose objects are in its own format;
// without one those tags make the read fail.
FBinArchive::FBinArchive(FStream* stream_, bool writing_, FArchive* outerArchive)
    : FAttributeArchiveBase(stream_, writing_), outer(outerArchive) {}

FBinArchive::~FBinArchive() = default;

// The caller gets the table's one reference and must release it. Shared ownership keeps each
// recorded object alive as long as the table: were one freed during the write, a new object at the
// same address would pass for already recorded.
CmHashTable* FBinArchive::newWrittenTable() {
    auto* table = new CmHashTable(kTableBuckets);
    table->setOwnership(CmContainer::kShared);
    return table;
}

// Records need the same set-up as written objects: the table holds its own reference, so an
// instance outlives a tree that is dropped on the way.
CmHashTable* FBinArchive::newInstanceTable() {
    return newWrittenTable();
}

// For references that wait for resolve; shared for the reason given in readTree.
CmLinkedList* FBinArchive::newPendingList() {
    auto* list = new CmLinkedList;
    list->setOwnership(CmContainer::kShared);
    return list;
}

// Writing.

bool FBinArchive::writeAttributes(FAttributes& tree) {
    // The table is reference counted, hence the deleter that releases it. It lasts for this one
    // tree, so an object that occurs in two trees written by separate calls gets a full record in
    // each.
    std::unique_ptr<CmHashTable, void (*)(CmHashTable*)> written(newWrittenTable(),
                                                                 [](CmHashTable* t) { t->release(); });
    return writeAttributes(tree, *written);
}

// Nested sets, sub list elements and object records all come back through here with the same
// table, so references work across the whole tree and not just within one set.
bool FBinArchive::writeAttributes(FAttributes& tree, CmHashTable& written) {
    NestingGuard guard;
    if (!guard || !stream) return false;
    // Taken once, because it goes out ahead of the members and must match their number. Should the
    // tree shrink meanwhile, getMember gives null and the write fails; members added at the end
    // meanwhile are left out.
    const int32 count = tree.getMemberCount();
    if (!stream->writeInt32(count)) return false;
    for (int32 i = 0; i < count; i++) {
        FStringIDAttribute* member = tree.getMember(i);
        if (!member) return false;
        // Held: recording an object runs its own code, which may change this tree.
        member->incRef();
        const bool ok = writeMember(*member, written);
        member->release();
        if (!ok) return false;
    }
    return true;
}

// The payload per kind must stay in step with readMember, which has no lengths to skip by.
bool FBinArchive::writeMember(FStringIDAttribute& member, CmHashTable& written) {
    const uint16 kind = member.getKind();
    // Name and kind go out even for a kind without payload, since the member is already part of
    // the count.
    if (!member.getName().writeStream(*stream) || !stream->writeInt16u(kind)) return false;
    switch (kind) {
    case FAttributeValue::kInteger:
        return stream->writeInt64(member.getInt());
    case FAttributeValue::kFloat:
        return stream->writeDouble(member.getFloat());
    case FAttributeValue::kString: {
        // A null text is written like an empty one, as length 0. The length leaves out the
        // terminating zero: "abc" is the number 3 and three bytes.
        const char* text = member.getString();
        const size_t n = text ? std::strlen(text) : 0;
        // A longer text would make the whole tree unreadable.
        if (n > kMaxTextLength) return false;
        return stream->writeInt32(int32(n)) && (n == 0 || stream->write(text, int64(n)) == int64(n));
    }
    case FAttributeValue::kObject:
        return writeObjectMember(member.getObject(), written);
    default:
        // Interfaces and raw pointers are not archived: name and kind only.
        return true;
    }
}

// Sets, lists and byte holders are written in full each time they occur; they are not entered in
// the table. Whatever remains becomes a record or a reference. A null object has no form here and
// fails the write.
bool FBinArchive::writeObjectMember(CmObject* object, CmHashTable& written) {
    if (!object) return false;
    if (object->isTypeOf("FAttributes"))
        return stream->writeInt16u(kTagAttributes) && writeAttributes(*static_cast<FAttributes*>(object), written);
    if (isWrittenAsList(object)) {
        auto* list = static_cast<FAttrList*>(object);
        // Position 0 before and after, on failure too: a caller in the middle of unqueueing this
        // list starts again from the first element.
        list->setReadPosition(0);
        const bool ok = writeList(*list, written);
        list->setReadPosition(0);
        return ok;
    }
    if (object->isTypeOf("CmBuffer") || object->isTypeOf("FAttrBuffer") || object->isTypeOf("FMemoryStream"))
        return writeBytes(object);
    return writeObjectEntry(object, written);
}

// These classes must match the branches of writeList, whose last branch takes the list for an
// FStringList without asking.
bool FBinArchive::isWrittenAsList(CmObject* object) const {
    return object->isTypeOf("FObjectList") || object->isTypeOf("FSubList") || object->isTypeOf("FIntList") ||
           object->isTypeOf("FFloatList") || object->isTypeOf("FStringList");
}

bool FBinArchive::writeList(FAttrList& list, CmHashTable& written) {
    const int32 count = list.getCount();
    if (list.isTypeOf("FObjectList")) {
        auto& objects = static_cast<FObjectList&>(list);
        if (!stream->writeInt16u(kTagObjectList) || !stream->writeInt32(count)) return false;
        for (int32 i = 0; i < count; i++) {
            // Each element carries its own tag, so records and references can be mixed in one
            // list.
            CmObject* element = objects.get(i);
            if (!element || !writeObjectEntry(element, written)) return false;
        }
        return true;
    }
    if (list.isTypeOf("FSubList")) {
        auto& sets = static_cast<FSubList&>(list);
        if (!stream->writeInt16u(kTagSubList) || !stream->writeInt32(count)) return false;
        for (int32 i = 0; i < count; i++) {
            FAttributes* element = sets.get(i);
            if (!element) return false;
            // Held for the same reason as a member: the objects inside may run code that changes
            // the list.
            element->incRef();
            const bool ok = writeAttributes(*element, written);
            element->release();
            if (!ok) return false;
        }
        return true;
    }
    if (list.isTypeOf("FIntList")) {
        auto& values = static_cast<FIntList&>(list);
        if (!stream->writeInt16u(kTagIntList) || !stream->writeInt32(count)) return false;
        for (int32 i = 0; i < count; i++) {
            int64 v = 0;
            if (!values.get(i, v) || !stream->writeInt64(v)) return false;
        }
        return true;
    }
    if (list.isTypeOf("FFloatList")) {
        auto& values = static_cast<FFloatList&>(list);
        if (!stream->writeInt16u(kTagFloatList) || !stream->writeInt32(count)) return false;
        for (int32 i = 0; i < count; i++) {
            double v = 0;
            if (!values.get(i, v) || !stream->writeDouble(v)) return false;
        }
        return true;
    }
    // What is left after the other four classes, by the check in isWrittenAsList.
    auto& texts = static_cast<FStringList&>(list);
    if (!stream->writeInt16u(kTagStringList) || !stream->writeInt32(count)) return false;
    for (int32 i = 0; i < count; i++)
        if (!stream->writeSizedString(texts.get(i))) return false;
    return true;
}

// Three classes share one form, so the class is not kept: whichever it was, reading gives an
// FMemoryStream.
bool FBinArchive::writeBytes(CmObject* object) {
    const void* data = nullptr;
    int64 size = 0;
    if (object->isTypeOf("CmBuffer")) {
        auto* buffer = static_cast<CmBuffer*>(object);
        data = buffer->getData();
        size = buffer->getSize();
    } else if (object->isTypeOf("FAttrBuffer")) {
        auto* buffer = static_cast<FAttrBuffer*>(object);
        data = buffer->getData();
        size = buffer->getSize();
    } else {
        auto* memory = static_cast<FMemoryStream*>(object);
        data = memory->getData();
        size = memory->getSize();
    }
    // The size field has 32 bits, and a size without bytes behind it cannot be written. Both are
    // tested before the tag goes out.
    if (size > INT32_MAX || (size > 0 && !data)) return false;
    return stream->writeInt16u(kTagBytes) && stream->writeInt32(int32(size)) &&
           (size == 0 || stream->write(data, size) == size);
}

bool FBinArchive::writeObjectEntry(CmObject* object, CmHashTable& written) {
    // A reference stands for its target. If the target has no record yet, the record is written at
    // this place, even though the tree held just a reference here.
    if (object->isKindOf("FXmlReference")) {
        if (FXmlInstance* target = static_cast<FXmlReference*>(object)->getTarget()) object = target;
    }
    // Still a reference at this point means it has no target; its ID is passed on as it is. For an
    // object used by two members, the first gets the record and the second the reference tag with
    // an 8-byte ID.
    if (object->isKindOf("FXmlReference") || written.containsPointer(object))
        return stream->writeInt16u(kTagReference) && stream->writeInt64(int64(idOf(object)));
    return stream->writeInt16u(kTagRecord) && writeObjectRecord(object, written);
}

bool FBinArchive::writeObjectRecord(CmObject* object, CmHashTable& written) {
    if (!object || !stream) return false;
    // Must come before the object's own members are written: an object that leads back to itself
    // is then found in the table and written as a reference instead of recursing.
    addTo(written, object);

    uint64 id = 0;
    FString className;
    FAttributes* tree = nullptr;
    CmObject* source = object;
    if (object->isKindOf("FXmlInstance")) {
        auto* instance = static_cast<FXmlInstance*>(object);
        id = instance->getID();
        // An instance that still has its stored set is written from it, without involving a live
        // object. Otherwise the object behind it has to store itself, under the instance's ID.
        if (FAttributes* stored = instance->getAttributes()) {
            className = instance->getObjectClassName();
            tree = stored;
            // Balances the release at the end, which also serves the branch where the set is newly
            // made.
            tree->incRef();
            source = nullptr;
        } else {
            source = instance->peekObject();
            if (!source) return false;
        }
    } else {
        id = FXmlObject::identityOf(object);
    }
    if (source) {
        // A fresh set for the object to store itself into; a refusal fails the record before any
        // of its bytes are written.
        tree = new FAttributes;
        if (!source->storeAttributes(*tree)) {
            tree->release();
            return false;
        }
        className.assign(FXmlObject::persistentNameOf(source));
    }
    // Class name, ID, set: readObjectRecord expects this order.
    const bool ok = className.writeStream(*stream) && stream->writeInt64(int64(id)) && writeAttributes(*tree, written);
    tree->release();
    return ok;
}

// Reading.

bool FBinArchive::readTree(FAttributes& tree) {
    CmHashTable instances(kTableBuckets);
    instances.setOwnership(CmContainer::kShared);
    CmLinkedList pending;
    // Shared, because a reference can lose its place in the tree before resolve gets to it: a
    // later member of the same name replaces it, or the nested set around it is dropped after a
    // failure.
    pending.setOwnership(CmContainer::kShared);
    const bool read = readAttributes(tree, instances, pending);
    // Also after a failure, so that the members read work as far as their records were read.
    const bool resolved = resolve(instances, pending);
    // A tree that was read to its end still counts as failed when one of its references found no
    // record.
    return read && resolved;
}

bool FBinArchive::resolve(CmHashTable& instances, CmLinkedList& pending) {
    bool all = true;
    for (CmLinkedListNode* node = pending.getHead(); node; node = node->next) {
        auto* reference = static_cast<FXmlReference*>(node->element);
        // The reference itself is the search key. The cast below relies on the table holding
        // FXmlInstance objects and nothing else, which readObjectRecord ensures.
        CmObject* found = instances.find(reference);
        if (found)
            reference->setTarget(static_cast<FXmlInstance*>(found));
        else
            all = false;
    }
    return all;
}

// Members are added to those the tree already has, and the ones read before a failure stay in it.
// A negative count reads as an empty set.
bool FBinArchive::readAttributes(FAttributes& tree, CmHashTable& instances, CmLinkedList& pending) {
    NestingGuard guard;
    if (!guard || !stream) return false;
    int32 count = 0;
    if (!stream->readInt32(&count)) return false;
    // Every member takes bytes, and the first one missing ends the loop: a count beyond the data
    // costs no more than the data.
    for (int32 i = 0; i < count; i++)
        if (!readMember(tree, instances, pending)) return false;
    return true;
}

bool FBinArchive::readMember(FAttributes& tree, CmHashTable& instances, CmLinkedList& pending) {
    FString name;
    uint16 kind = 0;
    // A name or kind that cannot be read means the tree ends here: what follows is no member.
    if (!name.readStream(*stream) || !stream->readInt16u(&kind)) return false;
    // Points into name, so it is good until this call returns.
    const char* key = name.getText();
    switch (kind) {
    case FAttributeValue::kInteger: {
        int64 v = 0;
        if (!stream->readInt64(&v)) return false;
        tree.setInt(key, v);
        return true;
    }
    case FAttributeValue::kFloat: {
        double v = 0;
        if (!stream->readDouble(&v)) return false;
        tree.setFloat(key, v);
        return true;
    }
    case FAttributeValue::kString: {
        int32 n = 0;
        // The cast turns a negative length into a very large number, so one comparison refuses
        // both negative and excessive lengths before memory is reserved.
        if (!stream->readInt32(&n) || uint32(n) > kMaxTextLength) return false;
        // An empty text stores no member; one already present under this name keeps its value.
        if (n == 0) return true;
        std::unique_ptr<char[]> text(new char[size_t(n) + 1]);
        if (stream->read(text.get(), n) != n) return false;
        text[n] = 0;
        tree.setString(key, text.get(), true);
        return true;
    }
    case FAttributeValue::kObject: {
        uint16 tag = 0;
        if (!stream->readInt16u(&tag)) return false;
        return readObjectMember(tree, key, tag, instances, pending);
    }
    // The other kinds were written without payload, so the next member follows directly.
    default:
        return true;
    }
}

// Reads the payload that belongs to the tag and stores the result under name. Objects made here
// are stored with mode 1, which gives the tree the creator's reference, so they must not be
// released afterwards.
bool FBinArchive::readObjectMember(FAttributes& tree, const char* name, uint16 tag, CmHashTable& instances,
                                   CmLinkedList& pending) {
    switch (tag) {
    case kTagArchiveObjects: {
        int32 count = 0;
        if (!outer || !stream->readInt32(&count)) return false;
        CmObject* list = readArchiveObjects(count);
        if (!list) return false;
        tree.setObject(name, list, 1);
        return true;
    }
    // Values are appended to the tree one by one, unlike the other lists, which are stored when
    // complete. So a count of 0 makes no member, a list of the same class already under this name
    // grows, and values read before a failure remain.
    case kTagIntList:
    case kTagFloatList: {
        int32 count = 0;
        if (!stream->readInt32(&count)) return false;
        for (int32 i = 0; i < count; i++) {
            if (tag == kTagIntList) {
                int64 v = 0;
                if (!stream->readInt64(&v)) return false;
                tree.queueInt(name, v);
            } else {
                double v = 0;
                if (!stream->readDouble(&v)) return false;
                tree.queueFloat(name, v);
            }
        }
        return true;
    }
    case kTagStringList: {
        int32 count = 0;
        if (!stream->readInt32(&count)) return false;
        Held list(new FStringList(true));
        std::string text;
        for (int32 i = 0; i < count; i++) {
            int32 length = 0;
            if (!stream->readInt32(&length)) return false;
            if (length <= 0) continue; // a missing text
            text.clear();
            if (!readPieces(*stream, length, [&](const char* piece, int64 n) { text.append(piece, size_t(n)); }))
                return false;
            // Terminated in place, as the sized-string reader does, also when the zero is missing.
            text.back() = 0;
            // Of the bytes 'a', 'b', 0 the list gets "ab"; the bytes 'a', 'b', 'c' give "ab" as
            // well, since the last one is overwritten. The list has to copy, because the next pass
            // reuses the buffer.
            static_cast<FStringList*>(list.object)->add(text.c_str());
        }
        tree.setObject(name, list.take(), 1);
        return true;
    }
    case kTagSubList: {
        Held list(new FSubList);
        int32 count = 0;
        if (!stream->readInt32(&count)) return false;
        for (int32 i = 0; i < count; i++) {
            auto* element = new FAttributes;
            if (!readAttributes(*element, instances, pending)) {
                // The element is not in the list yet and needs its own release; the elements
                // before it go with the list that Held drops.
                element->release();
                return false;
            }
            static_cast<FSubList*>(list.object)->add(element);
        }
        tree.setObject(name, list.take(), 1);
        return true;
    }
    case kTagAttributes: {
        auto* nested = new FAttributes;
        // A nested tree that fails leaves the stream somewhere inside it: nothing after it can be
        // read as members.
        if (!readAttributes(*nested, instances, pending)) {
            nested->release();
            return false;
        }
        tree.setAttributes(name, nested, 1);
        return true;
    }
    case kTagBytes: {
        int32 n = 0;
        if (!stream->readInt32(&n)) return false;
        Held bytes(new FMemoryStream);
        auto* memory = static_cast<FMemoryStream*>(bytes.object);
        if (n > 0 && !readPieces(*stream, n, [&](const char* piece, int64 got) { memory->write(piece, got); }))
            return false;
        // Writing left the position behind the last byte; whoever reads the member expects the
        // first.
        memory->rewind();
        tree.setObject(name, bytes.take(), 1);
        return true;
    }
    case kTagArchiveObject: {
        if (!outer) return false;
        CmObject* object = outer->readObject(nullptr, true);
        if (object) {
            tree.setObject(name, object, 1);
            return true;
        }
        // When the trouble concerns just this object, the status is cleared and the tree goes on
        // without the member. Another status stays set on the outer archive for its user to see.
        const int32 status = outer->getStatus();
        if (status == FArchive::kObjectFailed || status == FArchive::kObjectReadFailed)
            outer->setStatus(FArchive::kStatusOk);
        return true;
    }
    case kTagRecord: {
        // A record that fails leaves the stream inside it, like a failed nested tree.
        FXmlInstance* instance = readObjectRecord(instances, pending);
        if (!instance) return false;
        tree.setObject(name, instance, 1);
        return true;
    }
    case kTagReference: {
        int64 id = 0;
        if (!stream->readInt64(&id)) return false;
        auto* reference = new FXmlReference(uint64(id));
        // The list takes a reference of its own here; the creator's goes to the tree below.
        pending.add(reference);
        tree.setObject(name, reference, 1);
        return true;
    }
    case kTagNamedObjects: {
        int32 count = 0;
        if (!stream->readInt32(&count)) return false;
        Held list(new FObjectList(true));
        for (int32 i = 0; i < count; i++) {
            CmObject* object = nullptr;
            if (!readNamedObject(object, instances, pending)) return false;
            // An object that could not be made or loaded is left out, so the list may be shorter
            // than the count.
            if (object) static_cast<FObjectList*>(list.object)->add(object);
        }
        tree.setObject(name, list.take(), 1);
        return true;
    }
    case kTagNamedObject: {
        CmObject* object = nullptr;
        if (!readNamedObject(object, instances, pending)) return false;
        if (object) tree.setObject(name, object, 1);
        return true;
    }
    case kTagObjectList: {
        int32 count = 0;
        if (!stream->readInt32(&count)) return false;
        Held list(new FObjectList(true));
        auto* objects = static_cast<FObjectList*>(list.object);
        for (int32 i = 0; i < count; i++) {
            uint16 elementTag = 0;
            if (!stream->readInt16u(&elementTag)) return false;
            // Any other element tag adds nothing, and reading goes on with the next tag.
            if (elementTag == kTagRecord) {
                FXmlInstance* instance = readObjectRecord(instances, pending);
                if (!instance) return false;
                objects->add(instance);
            } else if (elementTag == kTagReference) {
                int64 id = 0;
                if (!stream->readInt64(&id)) return false;
                auto* reference = new FXmlReference(uint64(id));
                pending.add(reference);
                objects->add(reference);
            }
        }
        tree.setObject(name, list.take(), 1);
        return true;
    }
    default:
        // An unknown tag has no payload that could be skipped.
        return true;
    }
}

// The count is the number of attempts, not of results: with a count of 3 and a second object that
// fails to read itself, the list has 2 elements. Null means the surrounding tree cannot be read
// further.
CmObject* FBinArchive::readArchiveObjects(int32 count) {
    Held list(new FObjectList(true));
    for (int32 handled = 0; handled < count; handled++) {
        // Compared after an attempt that gave no object, to tell a skipped object from one that
        // took no bytes.
        const int64 before = stream->tell();
        CmObject* object = outer->readObject(nullptr, true);
        if (object) {
            static_cast<FObjectList*>(list.object)->add(object);
            continue;
        }
        // Objects that cannot be made or that fail to read themselves are skipped by the outer
        // archive; a null object (or one of an unknown class) is left out.
        const int32 status = outer->getStatus();
        if (status == FArchive::kObjectFailed || status == FArchive::kObjectReadFailed)
            outer->setStatus(FArchive::kStatusOk);
        else if (status != FArchive::kStatusOk)
            return nullptr;
        // No byte taken: the data has ended, and the rest of the count would spin on it.
        if (stream->tell() == before) return nullptr;
    }
    return list.take();
}

// True means that the stream stands behind the entry, even when object is null because the class
// could not be made or the object refused the set. False means the stream cannot be read on.
// Callers have to check both.
bool FBinArchive::readNamedObject(CmObject*& object, CmHashTable& instances, CmLinkedList& pending) {
    object = nullptr;
    FString className;
    if (!className.readStream(*stream)) return false;
    auto* stored = new FAttributes;
    if (!readAttributes(*stored, instances, pending)) {
        stored->release();
        return false;
    }
    object = FClassRegistry::createObject(className.str());
    if (object && !object->loadAttributes(*stored)) {
        object->release();
        object = nullptr;
    }
    stored->release();
    return true;
}

// Makes no live object: class name, ID and stored set are kept in an instance. The caller gets the
// creator's reference and must hand it on; the table has its own.
FXmlInstance* FBinArchive::readObjectRecord(CmHashTable& instances, CmLinkedList& pending) {
    if (!stream) return nullptr;
    FString className;
    int64 id = 0;
    if (!className.readStream(*stream) || !stream->readInt64(&id)) return nullptr;
    auto* stored = new FAttributes;
    if (!readAttributes(*stored, instances, pending)) {
        stored->release();
        return nullptr;
    }
    // The instance takes over the set, which is why it is released on the failure path alone.
    auto* instance = new FXmlInstance(uint64(id), className.getText(), stored);
    // The instance enters the table after its members were read, so a reference inside a record to
    // that same record cannot be joined on the spot. This is what the pending list is for.
    addTo(instances, instance);
    return instance;
}

// The archive-level form.

bool FBinArchive::writeArchive() {
    if (!stream) return false;
    // One table for both sections: the object table goes first, so roots that use its objects
    // write references to them.
    std::unique_ptr<CmHashTable, void (*)(CmHashTable*)> written(newWrittenTable(),
                                                                 [](CmHashTable* t) { t->release(); });
    const int32 entries = objectTable.getCount();
    if (!stream->writeInt32(entries)) return false;
    for (int32 i = 0; i < entries; i++) {
        FStringIDAttribute* entry = objectTable.at(i);
        CmObject* object = FAttributes::objectOf(entry);
        // Records here have no tag in front, because the section holds nothing else; readArchive
        // calls readObjectRecord directly to match.
        if (!object || !entry->getName().writeStream(*stream) || !writeObjectRecord(object, *written)) return false;
    }
    const int32 roots = rootMembers.getCount();
    if (!stream->writeInt32(roots)) return false;
    for (int32 i = 0; i < roots; i++) {
        FStringIDAttribute* member = rootMembers.at(i);
        CmObject* object = FAttributes::objectOf(member);
        if (!object) return false;
        // A root is written as name and set, without class name or ID, unlike an entry of the
        // object table.
        auto* stored = new FAttributes;
        const bool ok = object->storeAttributes(*stored) && member->getName().writeStream(*stream) &&
                        writeAttributes(*stored, *written);
        stored->release();
        if (!ok) return false;
    }
    return true;
}

bool FBinArchive::readArchive() {
    if (!stream) return false;
    // Shared by both sections, so that references in the roots can find records of the object
    // table.
    CmHashTable instances(kTableBuckets);
    instances.setOwnership(CmContainer::kShared);
    CmLinkedList pending;
    pending.setOwnership(CmContainer::kShared);

    // A local function, so that each early return still passes through resolve below.
    auto read = [&]() {
        int32 entries = 0;
        if (!stream->readInt32(&entries)) return false;
        for (int32 i = 0; i < entries; i++) {
            FString name;
            if (!name.readStream(*stream)) return false;
            FXmlInstance* instance = readObjectRecord(instances, pending);
            if (!instance) return false;
            objectTable.setObject(name.getText(), instance, 1);
        }
        int32 roots = 0;
        if (!stream->readInt32(&roots)) return false;
        for (int32 i = 0; i < roots; i++) {
            FString name;
            if (!name.readStream(*stream)) return false;
            auto* tree = new FAttributes;
            if (!readAttributes(*tree, instances, pending)) {
                tree->release();
                return false;
            }
            rootMembers.setObject(name.getText(), tree, 1);
        }
        return true;
    };
    const bool ok = read();
    // The answer is not used: unlike readTree, an archive with a reference that finds no record
    // still counts as read. After a failure this joins the references that were read up to there.
    resolve(instances, pending);
    return ok;
}
