/*
 * Implements counted test elements and the helpers that container tests use to inspect, archive
 * and damage them. Elements write their fields straight to the archive's stream, so the read and
 * write of a class must keep the same order. archiveBytes produces a byte image, renameClass and
 * the patch functions alter it, and readArchived loads it again; truncationFailures tries each
 * shortened image and uses the live count to find leaks.
 */
#include "framework/object/tests/KeyedCounter.h"

#include "framework/files/FSimpleArchive.h"

#include <cstring>
#include <memory>

// One count covers the derived classes too, because their constructors run those of KeyedCounter.
int KeyedCounter::live = 0;
CM_IMPLEMENT_CLASS(KeyedCounter, CmObject, 0)

bool KeyedCounter::isEqual(const CmObject* other) const {
    // isKindOf also accepts derived classes, so a TaggedCounter with the same key is equal to a
    // plain KeyedCounter.
    return other && other->isKindOf("KeyedCounter") && static_cast<const KeyedCounter*>(other)->key == key;
}

int32 KeyedCounter::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("KeyedCounter")) return CmObject::compare(other);
    const int32 k = static_cast<const KeyedCounter*>(other)->key;
    // Compared rather than subtracted, since the difference of two distant keys can overflow
    // int32.
    return key < k ? -1 : (key > k ? 1 : 0);
}

bool KeyedCounter::write(FArchive& archive) {
    return archive.getStream()->writeInt32(key);
}

bool KeyedCounter::read(FArchive& archive) {
    return archive.getStream()->readInt32(&key);
}

CM_IMPLEMENT_CLASS(TaggedCounter, KeyedCounter, 0)

bool TaggedCounter::write(FArchive& archive) {
    FStream* s = archive.getStream();
    return s && s->writeInt32(key) && s->writeInt32(tag);
}

bool TaggedCounter::read(FArchive& archive) {
    FStream* s = archive.getStream();
    // The key is already replaced when reading the tag fails, so a false result may leave the
    // element half read.
    return s && s->readInt32(&key) && s->readInt32(&tag);
}

CM_IMPLEMENT_CLASS(TagEqualCounter, TaggedCounter, 0)

bool TagEqualCounter::isEqual(const CmObject* other) const {
    // The key plays no part here, while compare is inherited and still orders by key.
    return other && other->isKindOf("TagEqualCounter") && static_cast<const TagEqualCounter*>(other)->tag == tag;
}

// The cast is unchecked, so a non-null object must be a KeyedCounter. Null gives INT32_MIN, which
// makes an empty slot visible in a list of keys.
int32 keyOf(const CmObject* obj) {
    return obj ? static_cast<const KeyedCounter*>(obj)->key : INT32_MIN;
}

// No references are added: the pointers are good only as long as something else keeps the elements
// alive.
std::vector<CmObject*> elementsOf(const CmContainer& container) {
    std::vector<CmObject*> out;
    std::unique_ptr<CmIterator> it(container.newIterator());
    while (!it->isDone())
        out.push_back(it->next());
    return out;
}

std::vector<int32> keysOf(const CmContainer& container) {
    std::vector<int32> out;
    for (CmObject* e : elementsOf(container))
        out.push_back(keyOf(e));
    return out;
}

std::vector<int32> tagsOf(const CmContainer& container) {
    std::vector<int32> out;
    for (CmObject* e : elementsOf(container))
        out.push_back(static_cast<const TaggedCounter*>(e)->tag);
    return out;
}

std::vector<CmObject*> elementsBackward(const CmContainer& container) {
    std::vector<CmObject*> out;
    std::unique_ptr<CmIterator> it(container.newIterator());
    // Needed before the loop, as previous then walks from the last element until it has passed the
    // first.
    it->toLast();
    while (!it->isDone())
        out.push_back(it->previous());
    return out;
}

Bytes archiveBytes(const std::vector<CmObject*>& objects) {
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        for (CmObject* obj : objects)
            archive.writeObject(obj);
    }
    auto* data = stream.getData();
    // Copied out because the stream, and its buffer with it, ends with this function.
    return Bytes(data, data + stream.getSize());
}

CmObject* readArchived(const Bytes& bytes, int32* status, int64* consumed) {
    Bytes copy = bytes;
    FMemoryStream stream(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    FSimpleArchive archive(&stream, false);
    CmObject* result = archive.readObject("CmObject");
    if (status) *status = archive.getStatus();
    if (consumed) *consumed = stream.tell();
    return result;
}

// Only the first match is replaced; without one the bytes come back unchanged. The result is
// rebuilt because a name of another length shifts all that follows.
Bytes renameClass(Bytes bytes, const char* from, const char* to) {
    const size_t fromLength = std::strlen(from) + 1, toLength = std::strlen(to) + 1;
    // Starts at 4 because the name's int32 count stands before it. The compared length includes
    // the terminator, so a longer name that merely begins with from does not match.
    for (size_t i = 4; i + fromLength <= bytes.size(); i++) {
        if (std::memcmp(&bytes[i], from, fromLength) != 0) continue;
        Bytes out(bytes.begin(), bytes.begin() + long(i) - 4);
        const int32 n = int32(toLength);
        out.insert(out.end(), reinterpret_cast<const uint8*>(&n), reinterpret_cast<const uint8*>(&n) + 4);
        out.insert(out.end(), to, to + toLength);
        out.insert(out.end(), bytes.begin() + long(i + fromLength), bytes.end());
        return out;
    }
    return bytes;
}

// The name counts with its terminator: a class name of six characters gives 4 + 4 + 6 + 1 + 2 =
// 17.
size_t containerModeOffset(const char* className) {
    return 4 + 4 + std::strlen(className) + 1 + 2;
}

void patchInt16(Bytes& bytes, size_t offset, int16 value) {
    // Copied bytewise since the offset may be odd. It is not checked, so offset + 2 must lie
    // within the bytes.
    std::memcpy(&bytes[offset], &value, 2);
}

void patchInt32(Bytes& bytes, size_t offset, int32 value) {
    std::memcpy(&bytes[offset], &value, 4);
}

int32 truncationFailures(const Bytes& bytes) {
    int32 failures = 0;
    const int before = KeyedCounter::live;
    for (size_t n = 0; n < bytes.size(); n++) {
        Bytes prefix(bytes.begin(), bytes.begin() + long(n));
        ForwardOnlyStream stream(prefix.empty() ? nullptr : prefix.data(), int32(n));
        CmObject* result = nullptr;
        {
            FSimpleArchive archive(&stream, false);
            result = archive.readObject("CmObject");
        }
        if (result) {
            // A cut within the container's mode and count reads them as 0: an empty container.
            auto* container = result->isKindOf("CmContainer") ? static_cast<CmContainer*>(result) : nullptr;
            if (!container || container->getCount() != 0) failures++;
            // Released before the live count is compared, or the elements of the result would look
            // like leaks.
            result->release();
        }
        // Counted apart from the check above, so one prefix can add two failures.
        if (stream.seeks != 0 || KeyedCounter::live != before) failures++;
    }
    return failures;
}
