#pragma once

#include "framework/files/FPath.h"
#include "framework/foundation/FUID.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "sampler/files/IVstFileSystem.h"

#include <atomic>

class ArchiveInfo;
class CmContainer;
class FFileArchive;
class FResourceArchive;

// One mounted content archive: the open container, the token that names it in archive URLs and
// its description. Streams on its entries hold it and count themselves in useCount.
class ArchiveEntry : public CmObject {
    CM_DECLARE_CLASS(ArchiveEntry, CmObject)
public:
    // Takes over the container's reference; holds the description.
    ArchiveEntry(FResourceArchive* archive, const char* token, bool created, ArchiveInfo* info);
    ArchiveEntry(const ArchiveEntry&) = delete;
    ArchiveEntry& operator=(const ArchiveEntry&) = delete;
    // Closes and releases the container, drops the description.
    ~ArchiveEntry() override;
    CmObject* clone() const override { return nullptr; }

    FResourceArchive* archive;
    FString token;
    // Made by this mount: the container is built when the archive is unmounted.
    bool created;
    std::atomic<int32> useCount{0};
    ArchiveInfo* info;
};

// Where an archive URL points: the mounted entry of its token (null when none is mounted), the
// path inside the archive and the token.
struct ArchiveLocation {
    ArchiveEntry* entry = nullptr;
    FPath pathInside;
    FString token;
};

// The plug-in file system: the native defaults of IVstFileSystem plus content archives
// (resource-file containers) mounted under tokens and addressed as "archive://token/path".
// It keeps the mounted archives, describes them from their "archive.xml", hands out streams on
// their entries, and tells its receivers of every mount and unmount ("Vst File System Changed")
// and of its end ("Vst File System Killed"). Mounting and unmounting run on the main thread.
class FVstFileSystem : public IVstFileSystem {
public:
    // Option bits: describe each archive as it is mounted; show archive descriptions in their
    // extended form (the information dialogs' "extended" condition).
    enum : int32 { describeOnMount = 2, extendedInfo = 8 };
    static constexpr const char* kChangedMessage = "Vst File System Changed";
    static constexpr const char* kKilledMessage = "Vst File System Killed";
    static constexpr const char* kScheme = "archive";
    static constexpr const char* kImagesFolder = "Images";

    // Builds a created archive's container file when it is unmounted; false keeps it mounted.
    // The default packs the collected entries with the container's own rebuild.
    using ArchiveBuilder = bool (*)(ArchiveEntry& entry);
    static inline ArchiveBuilder archiveBuilder = nullptr;

    FVstFileSystem();
    // Tells the receivers "Vst File System Killed", then releases every mounted archive.
    ~FVstFileSystem() override;

    // --- IVstFileSystem: archive URLs here, everything else native ---
    bool exists(const VstPath& path) override;
    bool createFolder(const VstPath& path) override;
    void getDisplayName(char* out, const VstPath& path) override;
    // Flags bit 0: a plain file copied to a mounted archive is added by reference.
    bool copyFile(const VstPath& source, const VstPath& destination, int32 flags, IVstCopyProgress* progress) override;
    int64 getModificationTime(const VstPath& path) override;
    IVstFileStream* openStream(VstFileStream* owner, int32 mode) override;

    // Mounts the container file; token receives the archive's token. With create a new, empty
    // container is made at the path (the token asked for names it unless empty).
    bool mountArchive(const FPath& path, FString& token, bool create);
    // Refused while streams are open on the archive; a created archive is built first.
    bool unmountArchive(const char* token);
    // Mounts every archive of the stored list, once.
    void mountStoredArchives();

    ArchiveEntry* findEntry(const char* token) const;
    ArchiveEntry* findEntryByPath(const FPath& path) const;
    FFileArchive* getMountedArchive(const char* token) const;
    ArchiveInfo* getArchiveInfo(const char* token) const;
    int32 getUseCount(const char* token) const;
    bool isUnused(const char* token) const { return getUseCount(token) == 0; }
    // The token of the entry that holds this very container; null when none.
    const char* getToken(const FFileArchive* archive) const;
    // Adds the description of every described mounted archive, in mount order, by the
    // container's ownership rules; the container's count.
    int32 collectArchiveInfos(CmContainer& container) const;

    // False for anything but an "archive" URL; true otherwise, with a null entry when the token
    // is not mounted.
    bool resolveArchiveUrl(ArchiveLocation& out, const VstPath& path) const;
    // The base when no mounted archive uses it, else base(1), base(2)...; arch1, arch2... for
    // an empty base.
    void makeUniqueToken(FString& out, const char* base) const;
    // A new container on the path, made empty (create) or opened; null on failure.
    FResourceArchive* openContainer(const FPath& path, bool create);
    void sendChanged(ArchiveInfo* info, const char* token, bool mounted, bool created);
    // "Vst File System Changed" for a path whose mount failed, when the cache knows its archive.
    void sendMountFailed(const FPath& path);

    bool addReceiver(CmObject* receiver);
    bool removeReceiver(CmObject* receiver);
    const CmLinkedList& getMountedArchives() const { return mountedArchives; }
    bool isFailedArchive(const FPath& path) const { return failedArchives.contains(const_cast<FPath*>(&path)); }

    FUID engineId;
    int32 flags = 0;
    bool hasExtendedInfo() const { return (flags & extendedInfo) != 0; }

private:
    // Calls each receiver's notify, in order, on a copy of the list (receivers may leave).
    void sendToReceivers(FMessage* message);
    // Describes an existing container; a new reference, or null.
    ArchiveInfo* describe(FResourceArchive* archive, const FPath& path);
    static bool buildArchive(ArchiveEntry& entry);

    CmLinkedList mountedArchives;
    CmLinkedList receivers;
    CmLinkedList failedArchives;
    bool storedArchivesMounted = false;
};
