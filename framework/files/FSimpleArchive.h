#pragma once

#include "framework/files/FArchive.h"
#include "framework/object/CmTArray.h"
#include "framework/object/CmTBTree.h"

#include <cstdint>

// A compact binary object archive: no lengths and no base-class headers. Classes and registered
// objects are numbered in writing order and written again only as their number, so a reader must
// know every class it meets.
//
// Entry: int32 0 (null), int32 n > 0 (object n), or a class part followed by the object's own
// data. Class part: int32 (n | 0x80000000) for class n, or int32 -1, the name as a sized string
// and the int16 class version.
class FSimpleArchive : public FArchive {
public:
    FSimpleArchive(FStream* stream, bool forWriting);
    ~FSimpleArchive() override;

    CmObject* readObject(const char* kind) override { return readObject(kind, true); }
    bool writeObject(CmObject* object) override { return writeObject(object, true); }
    bool writeObject(CmObject* object, bool registerObject) override;
    CmObject* readObject(const char* kind, bool registerObject) override;
    int32 getVersion() override { return version; }
    int32 getClassVersion(const char* className) override { return 0; }
    bool retainLoaded(CmObject* object) override { return false; }
    virtual bool writeClass(FClass* record);
    virtual FClass* readClass();

private:
    struct FLoaded {
        int32 version = 0;
        // The class record of a class entry, or the object of an object entry (null when it
        // could not be made); object entries hold one reference for the archive's lifetime.
        void* item = nullptr;
        bool isClass = false;
        // Set once the object's read succeeded: a back-reference to an object still being read
        // would let it hold itself, and a cycle of references is never freed.
        bool complete = false;
        bool operator==(const FLoaded& other) const { return item == other.item && isClass == other.isClass; }
    };
    struct FWritten {
        std::uintptr_t address = 0;
        int32 number = 0;
        bool operator<(const FWritten& other) const { return address < other.address; }
        bool operator==(const FWritten& other) const { return address == other.address; }
    };

    int32 numberOf(const void* item);
    void registerWritten(const void* item);
    // Reads a class part: the class and its stored version, or null with the tag read for the
    // caller to tell a null object, an object number and a failure apart.
    FClass* readClassPart(int32& tag, int32& classVersion);
    bool fail(int32 code);

    CmTArray<FLoaded> loaded;
    CmTBTree<FWritten> written;
    int32 nextNumber = 1;
};

// The number of a written item in the simple archive's table.
class FIndex : public CmObject {
    CM_DECLARE_CLASS(FIndex, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FIndex)
public:
    explicit FIndex(int32 v = 0) : value(v) {}
    int32 value;
};

// The address of a written item in the simple archive's table, ordered by address.
class FPointer : public CmObject {
    CM_DECLARE_CLASS(FPointer, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FPointer)
public:
    explicit FPointer(const void* p = nullptr) : value(p) {}
    int32 compare(const CmObject* other) const override;
    const void* value;
};
