#pragma once

#include "framework/object/CmLinkedList.h"

#include <set>
#include <utility>

class FNFileIterator;
class FPath;

// Walks whole folder trees on disk, from one or more start folders (or every volume). A folder's
// entries all come before any of its sub-folders is listed; pending folders form a stack, so the
// sub-folder found last is listed first. Hidden folders and packages are answered as entries but
// not walked into. Every folder is listed at most once per walk, so links that lead back up the
// tree cannot make it endless.
class FRecursiveFileIterator {
public:
    // Fills out with the roots of the volumes of those kinds (64: mounted archives).
    using VolumeCollector = void (*)(CmContainer* out, int32 kindMask);
    static constexpr int32 kAllVolumes = 126;
    static constexpr int32 kHardDisk = 2;
    static constexpr int32 kMountedArchive = 64;

    // Takes over the caller's reference to root; null walks every volume and mounted archive.
    explicit FRecursiveFileIterator(FPath* root);
    explicit FRecursiveFileIterator(int32 kindMask);
    // Each path of the container (with a reference of its own); every volume when it holds none.
    explicit FRecursiveFileIterator(CmContainer* folders);
    FRecursiveFileIterator(const FRecursiveFileIterator&) = delete;
    FRecursiveFileIterator& operator=(const FRecursiveFileIterator&) = delete;
    ~FRecursiveFileIterator();

    // One more start folder (its reference taken over); seen from the next rewind on.
    void addFolder(FPath* folderPath);
    void addVolumes(int32 kindMask);
    // Starts the walk again from copies of the start folders.
    void rewind();
    // The next entry of the walk, or null when it is over. The path belongs to the folder
    // iterator and changes with the next call. Entries that cannot be described (a broken link)
    // are passed over; the rest of their folder still comes.
    FPath* next();
    // The folder iterator's current entry; null between folders.
    FPath* current();

    // Folders of this walk that could not be listed (permission denied, vanished), and the file
    // result code of the last of them (0 when none).
    int32 getUnreadableCount() const { return unreadableCount; }
    int32 getLastFolderError() const { return lastFolderError; }

    // The native file system installs its volume list; until then the root folder is the one
    // hard disk and the archive manager's mounts are the archives.
    static void setVolumeCollector(VolumeCollector collector);
    static void collectVolumes(CmContainer* out, int32 kindMask);

private:
    void dropFolder();
    // False when the folder was listed before in this walk (reached again through a link).
    bool markVisited(FPath* folderPath);

    FNFileIterator* folderIterator = nullptr;
    CmLinkedList pending;
    CmLinkedList startFolders;
    FPath* currentFolder = nullptr;
    std::set<std::pair<unsigned long long, unsigned long long>> visited;
    int32 unreadableCount = 0;
    int32 lastFolderError = 0;
};
