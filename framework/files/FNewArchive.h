#pragma once

#include "framework/files/FArchive.h"
#include "framework/object/CmTOrderedArray.h"

#include <unordered_map>
#include <vector>

// An object read by the binary object archive, found by its id: the position of its length
// field. The archive holds one reference on the object, and holds more for retainLoaded.
struct FLoadedCmObject {
    uint32 position = 0;
    CmObject* object = nullptr;
    int32 holds = 0;
    // Until its read ends: a reference to it from inside that read would be a cycle.
    bool reading = false;
    bool operator<(const FLoadedCmObject& other) const { return position < other.position; }
    bool operator==(const FLoadedCmObject& other) const { return position == other.position; }
};

// A class header read by the binary object archive, by the position of its tag; no record (and
// version -1) for a class that is not registered.
struct FLoadedFClass {
    uint32 position = 0;
    FClass* record = nullptr;
    int16 version = 0;
    bool operator<(const FLoadedFClass& other) const { return position < other.position; }
    bool operator==(const FLoadedFClass& other) const { return position == other.position; }
};

// The binary object archive: every object is stored with its class header (preceded by the
// headers of bases not stored yet), the int32 length of its data and the data, so that a reader
// can skip the objects of classes it does not know. Objects and classes stored before are stored
// again only as back-references. Positions are relative to where the stream stood when the
// archive was made, and must stay below 2 GB.
//
// Entry: int32 0 (null), int32 id > 0 (the object whose length field stands at id), or a class
// part, int32 length and the data. Class part: int32 (0x80000000 | P) for the class whose header
// tag stands at P, or any number of base headers (int32 -2, sized-string name, int16 version)
// and the class header (int32 -1, name, version).
//
// Objects nest at most kMaxNesting deep. While the archive lives it holds a reference on every
// object it wrote or read with registration, so that no back-reference reaches a freed object or
// a new object at a freed one's address.
class FNewArchive : public FArchive {
public:
    static constexpr int32 kMaxNesting = 1000;

    FNewArchive(FStream* stream, bool forWriting);
    ~FNewArchive() override;

    CmObject* readObject(const char* kind) override { return readObject(kind, true); }
    bool writeObject(CmObject* object) override { return writeObject(object, true); }
    bool writeObject(CmObject* object, bool registerObject) override;
    CmObject* readObject(const char* kind, bool registerObject) override;
    int32 getVersion() override { return version; }
    // The stored version of the first registered class of that exact name read so far.
    int32 getClassVersion(const char* className) override;
    // Takes over one of the caller's references of an object read here, released when the
    // archive goes; false (the caller keeps it) for any other object.
    bool retainLoaded(CmObject* object) override;
    // The class part of the record and an empty object's length.
    virtual bool writeClass(FClass* record);
    // Reads what writeClass writes; the archive's version becomes the class's stored version.
    virtual FClass* readClass();

private:
    struct ClassPart {
        FClass* record = nullptr;
        int32 tag = 0;
        int32 version = 0;
        int32 length = 0;
    };

    // The stream position relative to the start; false (status -98) beyond what the format can
    // carry.
    bool position(uint32& out);
    // The position of the stream as the format stores it, when reading.
    uint32 readPosition();
    bool fail(int32 code = kObjectFailed);
    bool writeClassPart(FClass* record);
    // The position under which an address was written, -1 when it was not.
    int32 writtenPosition(const void* address) const;

    // Reads a class part; the record, or null with the tag telling a null object (0), an object
    // id (> 0) or a failure apart. In place it only looks a header chain up: no status, no
    // skipping, no back-references followed, and it stops at a header already known.
    FClass* readClassPart(ClassPart& part, bool inPlace);
    // Reads the header chain that stands at P, for a back-reference into skipped data, and
    // returns to where the stream stood.
    void readHeadersAt(uint32 position);
    const FLoadedFClass* findClass(uint32 position);
    FLoadedCmObject* findObject(uint32 position);
    // Forgets an object that failed: back-references to it then fail.
    void dropLoaded(CmObject* object);
    void skip(int32 length);

    int64 startPosition;
    int32 depth = 0;
    CmTOrderedArray<FLoadedCmObject> loadedObjects;
    CmTOrderedArray<FLoadedFClass> loadedClasses;
    std::unordered_map<const void*, int32> written;
    std::vector<CmObject*> writtenObjects;
};
