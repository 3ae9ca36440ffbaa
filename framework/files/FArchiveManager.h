#pragma once

#include "framework/files/FPath.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <vector>

class CmContainer;
class FFileIteratorUrlWrapper;
class FFileSystem;
class FNPath;
class FileSystemEntry;

// The process-wide table of mounted file systems that the native file system asks before it goes
// to the disk. A mounted file system is reached through paths protocol://NAME/inside: the table is
// keyed by NAME, compared in the string class's default mode, and lookups always use the
// upper-case form of the path's name. Names match whole: DISK never answers for DISKS.
class FArchiveManager : public CmObject {
    CM_DECLARE_CLASS(FArchiveManager, CmObject)
public:
    // What a component mounts: it describes the mount and hears when the mount is gone (also
    // when the manager refused it).
    class MountSource {
    public:
        virtual ~MountSource() = default;
        // Fills in the file system, protocol and archive name; false refuses the mount.
        virtual bool describe(FFileSystem** fileSystem, FString* protocol, FString* name) = 0;
        virtual void unmounted() = 0;
    };

    FArchiveManager() = default;
    FArchiveManager(const FArchiveManager&) = delete;
    FArchiveManager& operator=(const FArchiveManager&) = delete;
    // Removes and releases every entry; each source is told.
    ~FArchiveManager() override;

    // There is only the one table.
    CmObject* clone() const override { return nullptr; }

    // The text before the first "://" of the full path; empty without one.
    static FString getProtocol(const FPath* path);
    // The text after the first "://" up to the next '/', in upper case; empty without "://".
    static FString getArchiveName(const FPath* path);
    // protocol + "://" + archive name.
    static FString getMountPrefix(const FPath* path);
    // The path inside the mounted file system, with the given path's kind; proto://NAME alone is
    // the root. An empty path when the full path does not begin with the mount prefix.
    static FPath getLocalPath(const FPath* path);
    static bool isArchiveRoot(const FPath* path);

    // The single manager, made empty on first use (on one thread).
    static FArchiveManager* instance();
    // Releases the single manager (the native file system does so when it goes); the next
    // instance call makes a new, empty one.
    static void releaseInstance();

    // False for a null source, a refusal, an empty name or a name already mounted; a refused
    // source hears unmounted at once.
    bool mount(MountSource* source);
    // The first mount of this source; false when there is none.
    bool unmount(MountSource* source);
    bool isMounted(const FPath* path) const;
    FFileSystem* getFileSystem(const FPath* path) const;
    // A new iterator (the caller's) over the folder inside its mount, or null when the folder lies
    // in no mount. The mount must outlive it.
    FFileIteratorUrlWrapper* newIterator(const FPath* folder) const;
    // A new folder path protocol://NAME of the first mount of that name (upper-cased), or null.
    FNPath* findMount(const char* name) const;
    // A new folder path protocol://NAME per mount, in mount order, added to out.
    void collectMounts(CmContainer* out) const;
    int32 countMounts() const { return int32(table.size()); }

private:
    struct Mount {
        FString key;
        FileSystemEntry* entry;
    };

    FileSystemEntry* lookup(const FString& name) const;

    std::vector<Mount> table;
};

// One mount of the table: protocol, archive name, the mounted file system (not counted) and the
// source that described it, which is told when the entry goes.
class FileSystemEntry : public CmObject {
    CM_DECLARE_CLASS(FileSystemEntry, CmObject)
public:
    explicit FileSystemEntry(FArchiveManager::MountSource* mountSource) : source(mountSource) {}
    FileSystemEntry(const FileSystemEntry&) = delete;
    FileSystemEntry& operator=(const FileSystemEntry&) = delete;
    ~FileSystemEntry() override;

    // A source is told of its mount's end once: entries are not copied.
    CmObject* clone() const override { return nullptr; }

    // protocol + "://" + name.
    FString getPrefix() const;

    FString protocol;
    FString name;
    FFileSystem* fileSystem = nullptr;
    FArchiveManager::MountSource* source;
};
