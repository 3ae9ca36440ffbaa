#pragma once

#include "framework/object/CmObject.h"

#include "framework/foundation/FTypesString.h"

class CmTime;
class FFileIterator;
class FPath;
class FStream;
class UProgressHook;

// The file system every file operation goes through: the disk, file archives and virtual file
// systems implement it. The base supports nothing: each operation answers its failure value,
// except copy (built on copyFile), getTimes and makeValidName (true, nothing changed) and
// countEntries (built on newIterator).
//
// Open modes are bit sets: 1 read, 2 write, 4 no effect, 8 update, 0x20 unbuffered system
// descriptor. Streams, paths and iterators returned are the caller's to give back (streams through
// closeStream).
class FFileSystem : public CmObject {
    CM_DECLARE_CLASS(FFileSystem, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kModeRead = 1, kModeWrite = 2, kModeAny = 4, kModeUpdate = 8, kModeUnbuffered = 0x20 };
    static constexpr int32 kCopyBlockSize = 65536;
    static constexpr const char* kCopyingFileText = "Copying File: ";

    FFileSystem() = default;
    // A file system cannot be copied through the object model.
    CmObject* clone() const override { return nullptr; }

    // Creates or replaces the file; on failure the system error number goes to *error.
    virtual FStream* openWrite(FPath* path, int32 mode, int32* error) { return nullptr; }
    virtual FStream* openRead(FPath* path, int32 mode, int32* error) { return nullptr; }
    // Closes a stream this file system opened and releases it.
    virtual bool closeStream(FStream* stream) { return false; }
    virtual bool remove(FPath* path) { return false; }
    virtual bool exists(FPath* path) { return false; }
    // Renames in place; the path object takes the new name.
    virtual bool rename(FPath* path, const char* newName) { return false; }
    virtual bool move(FPath* source, FPath* destination, bool updateSource) { return false; }
    // The destination path, or null.
    virtual FPath* copy(FPath* source, FPath* destination, UProgressHook* progress, int32* error);
    virtual FPath* selectFolder(const char* title, FPath* start) { return nullptr; }
    virtual FPath* selectExistingFolder(const char* title, FPath* start) { return nullptr; }
    // Makes the folder exist, with all missing parents.
    virtual bool createFolder(FPath* path) { return false; }
    virtual bool setCurrentFolder(FPath* path) { return false; }
    virtual bool getVolumeName(FPath* path, FTypes::String& out) { return false; }
    virtual bool removeFolder(FPath* folder, bool recursive) { return false; }
    virtual bool getTimes(FPath* path, CmTime* modified, CmTime* created) { return true; }
    virtual int64 getSize(FPath* path) { return 0; }
    virtual int64 getStreamSize(FStream* stream) { return 0; }
    virtual bool reservedQuery() { return false; }
    // Makes the text a legal file name in place; true when it changed.
    virtual bool makeValidName(FTypes::String& name, char replacement) { return true; }
    // A new iterator over the folder's entries, owned by the caller.
    virtual FFileIterator* newIterator(FPath* folder, bool resolveAliases) { return nullptr; }
    // Files below the folder (and folders when countFolders), their sizes added to *totalSize.
    // Recursion never enters a folder it is already inside (folders reached again through links).
    virtual int32 countEntries(FPath* folder, bool countFolders, bool recursive, uint64* totalSize);

    // Copies one file between two file systems (or within one); the destination on success,
    // null otherwise. Without overwrite an existing destination is left alone. A failed or
    // cancelled copy leaves no destination behind; a read error fails the copy.
    static FPath* copyFile(FFileSystem* sourceSystem, FPath* source, FFileSystem* destinationSystem, FPath* destination,
                           UProgressHook* progress, bool overwrite, int32* error);

private:
    struct Ancestor;
    int32 countEntriesBelow(FPath* folder, bool countFolders, bool recursive, uint64* totalSize,
                            const Ancestor* ancestors);
};
