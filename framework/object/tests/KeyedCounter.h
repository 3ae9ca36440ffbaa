#pragma once

#include "framework/files/FMemoryStream.h"
#include "framework/object/CmContainer.h"

#include <cstdint>
#include <vector>

// A counted test element with an integer key for isEqual, compare and hash, and its archive
// form (the key as int32). Every instance is counted in live, so tests see exactly when one is
// deleted.
class KeyedCounter : public CmObject {
    CM_DECLARE_CLASS(KeyedCounter, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(KeyedCounter)
public:
    explicit KeyedCounter(int32 k = 0) : KeyedCounter(k, true) {}
    KeyedCounter(const KeyedCounter& other) : KeyedCounter(other.key, true) {}
    ~KeyedCounter() override { live -= counted ? 1 : 0; }

    bool isEqual(const CmObject* other) const override;
    // Objects of other classes compare by address.
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override { return modulus ? uint32(key) % modulus : 0; }
    bool write(FArchive& archive) override;
    bool read(FArchive& archive) override;

    int32 key;
    static int live;

protected:
    KeyedCounter(int32 k, bool countIt) : key(k), counted(countIt) { live += counted ? 1 : 0; }

private:
    bool counted;
};

// A lookup probe equal to the elements of its key, left out of the live count.
class KeyProbe : public KeyedCounter {
public:
    explicit KeyProbe(int32 k) : KeyedCounter(k, false) {}
};

// A KeyedCounter with a tag that tells equal elements apart and rides along in the archive form
// (key, then tag, as int32).
class TaggedCounter : public KeyedCounter {
    CM_DECLARE_CLASS(TaggedCounter, KeyedCounter)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(TaggedCounter)
public:
    explicit TaggedCounter(int32 k = 0, int32 t = 0) : KeyedCounter(k), tag(t) {}
    TaggedCounter(const TaggedCounter& other) : KeyedCounter(other), tag(other.tag) {}

    bool write(FArchive& archive) override;
    bool read(FArchive& archive) override;

    int32 tag;
};

// Ordered by key but equal by tag, so that elements may compare equal without being isEqual.
class TagEqualCounter : public TaggedCounter {
    CM_DECLARE_CLASS(TagEqualCounter, TaggedCounter)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(TagEqualCounter)
public:
    explicit TagEqualCounter(int32 k = 0, int32 t = 0) : TaggedCounter(k, t) {}

    bool isEqual(const CmObject* other) const override;
};

// The key of a KeyedCounter element.
int32 keyOf(const CmObject* obj);
// The elements of a container in forward iteration order.
std::vector<CmObject*> elementsOf(const CmContainer& container);
std::vector<int32> keysOf(const CmContainer& container);
// The tags of a container of TaggedCounter elements, in forward iteration order.
std::vector<int32> tagsOf(const CmContainer& container);
// The elements walked backward from toLast.
std::vector<CmObject*> elementsBackward(const CmContainer& container);

using Bytes = std::vector<uint8>;

// The bytes of a simple archive holding the objects in order.
Bytes archiveBytes(const std::vector<CmObject*>& objects);
// The first object of a simple archive over the bytes (reference to the caller), with the
// archive's status; the stream's position afterwards in consumed.
CmObject* readArchived(const Bytes& bytes, int32* status = nullptr, int64* consumed = nullptr);
// Replaces the sized string of a class part naming from by one naming to.
Bytes renameClass(Bytes bytes, const char* from, const char* to);
// The offset of a container's int16 mode in an archive whose first object is of that class
// (first written); its int32 count follows.
size_t containerModeOffset(const char* className);
void patchInt16(Bytes& bytes, size_t offset, int16 value);
void patchInt32(Bytes& bytes, size_t offset, int32 value);

// A memory stream over caller memory that cannot tell or seek, and counts the attempts.
class ForwardOnlyStream : public FMemoryStream {
public:
    ForwardOnlyStream(void* data, int32 size) : FMemoryStream(data, size) {}
    FSTREAM_USING_BASE_NAMES(FMemoryStream)
    int64 seek(int64, int32) override {
        seeks++;
        return -1;
    }
    int64 tell() override { return -1; }
    int32 seeks = 0;
};

// Reads every proper prefix of a valid archive, through a forward-only stream: each must fail
// (null), never seek, and leave no KeyedCounter alive. Answers how many prefixes misbehaved.
int32 truncationFailures(const Bytes& bytes);
