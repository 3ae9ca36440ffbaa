#pragma once

#include "framework/files/FFileSystem.h"
#include "framework/files/FVfsHandler.h"

class FNPath;

// A file system of virtual paths: every path is absolute from a root of its own (/images/knob.png
// is the file images/knob.png below the root). The root is a folder of the disk or an archive
// file opened by the handler registered for its type; each operation translates its paths into
// the file system behind and forwards. Changing operations need the writable flag. A virtual
// path never leads out of a folder root: one with a ".." component has no real path.
class FVFileSystem : public FFileSystem {
    CM_DECLARE_CLASS(FVFileSystem, FFileSystem)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint8 { kOpen = 1, kWritable = 2 };

    // Appends a handler to the process-wide list (at start-up, before any virtual file system is
    // made); never removed.
    static bool registerHandler(const FFileType* type, FVfsHandler::Factory factory);

    // Nothing behind: not valid.
    FVFileSystem();
    // Takes over the caller's reference to the file system.
    FVFileSystem(FFileSystem* fileSystem, bool readOnly);
    // A native folder, or a file that a registered handler opens.
    FVFileSystem(const FPath* root, bool readOnly);
    FVFileSystem(const FVFileSystem&) = delete;
    FVFileSystem& operator=(const FVFileSystem&) = delete;
    ~FVFileSystem() override;

    // Copies every item of the folder from source to the same path in destination; the first
    // failure (a folder item included) stops it.
    static bool copyFolderFiles(FFileSystem* source, FPath* folder, FFileSystem* destination, UProgressHook* progress);

    virtual bool isValid() const { return fileSystem != nullptr; }
    virtual void setWritable(bool writable);
    // The path in the file system behind (a new reference), or null.
    virtual FPath* toReal(const FPath* virtualPath);
    // The virtual path of an item of the file system behind (a new path), or null.
    virtual FPath* toVirtual(const FPath* realPath);

    // --- FFileSystem ---
    FStream* openWrite(FPath* path, int32 mode, int32* error) override;
    FStream* openRead(FPath* path, int32 mode, int32* error) override;
    bool closeStream(FStream* stream) override;
    bool remove(FPath* path) override;
    bool exists(FPath* path) override;
    bool rename(FPath* path, const char* newName) override;
    bool move(FPath* source, FPath* destination, bool updateSource) override;
    // The caller's destination path on success. It writes, so it needs the writable flag.
    FPath* copy(FPath* source, FPath* destination, UProgressHook* progress, int32* error) override;
    // The folder chosen, as a virtual path.
    FPath* selectFolder(const char* title, FPath* start) override;
    FPath* selectExistingFolder(const char* title, FPath* start) override { return nullptr; }
    bool createFolder(FPath* path) override;
    bool setCurrentFolder(FPath* path) override;
    bool getVolumeName(FPath* path, FTypes::String& out) override;
    bool removeFolder(FPath* folder, bool recursive) override;
    bool getTimes(FPath* path, CmTime* modified, CmTime* created) override;
    int64 getSize(FPath* path) override;
    int64 getStreamSize(FStream* stream) override;
    bool makeValidName(FTypes::String& name, char replacement) override;
    FFileIterator* newIterator(FPath* folder, bool resolveAliases) override;

    bool isWritable() const { return (flags & kWritable) != 0; }
    FFileSystem* getFileSystem() const { return fileSystem; }
    FPath* getRoot() const { return root; }
    FNPath* getBaseFolder() const { return baseFolder; }

private:
    // A stream of the file system behind; a native file stream's path gets one more reference
    // until closeStream.
    FStream* adopt(FStream* stream);

    FPath* root = nullptr;
    FFileSystem* fileSystem = nullptr;
    FNPath* baseFolder = nullptr;
    uint8 flags = kOpen | kWritable;
};
