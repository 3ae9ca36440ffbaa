#pragma once

#include "framework/files/FFileSystem.h"
#include "framework/object/CmLinkedList.h"

#include <memory>
#include <vector>

class CmContainer;
class FFileType;
class FNPath;
class FUrl;
class IFileSystem2;
class UWindow;

// The file system of the disk, over POSIX calls. One global instance serves the whole program;
// it takes native paths (FNPath), hands paths inside mounted archives to the archive's own file
// system and opens URLs for reading through their protocol handlers. Every change it makes on
// disk is posted to the file-system monitor as a "PathChanged" message.
//
// Folder-tree operations never follow symbolic links into other trees: a link is an entry of its
// own, removed as such, and a folder met again through a link is not walked twice.
class FNFileSystem : public FFileSystem {
    CM_DECLARE_CLASS(FNFileSystem, FFileSystem)
    CM_DECLARE_CLASS_RECORD()
public:
    // Codes of the changes posted to the monitor.
    enum : int32 { kChangeCreated = 1, kChangeRemoved = 2, kChangeRenamed = 4 };
    // Open mode bit: closeStream brings the data to the disk (fsync) before it closes the file,
    // and answers false when that fails. Other file systems ignore it.
    static constexpr int32 kModeSync = 0x40;
    // Open mode bit: the file is made new. Anything already at the path (a file, a link, a FIFO)
    // makes the open fail with EEXIST; nothing is followed. Other file systems ignore it.
    static constexpr int32 kModeNew = 0x80;
    static constexpr int32 kBufferSize = 16384;
    static constexpr uint32 kNoCreator = 0x3F3F3F3F;
    static constexpr const char* kGlobalDefaultKey = "Global Default";

    // Every file system made becomes the process-wide one.
    FNFileSystem();
    FNFileSystem(const FNFileSystem&) = delete;
    FNFileSystem& operator=(const FNFileSystem&) = delete;
    // Releases the archive manager and the default folder; stops being the process-wide one.
    ~FNFileSystem() override;

    // The file system lives as long as the module: no counting, no copies.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    uint32 incRef() override { return 1; }
    uint32 decRef() override { return 1; }
    CmObject* clone() const override { return nullptr; }
    // Also answers IFileSystem and IFileSystem2 with the interface part, counting nothing.
    int32 queryInterface(const TUID iid, void** obj) override;
    IFileSystem2* getInterface() const;

    // The process-wide file system every file is opened through (the native one unless a host
    // module installs its own).
    static FFileSystem* getGlobal();
    // The global file system, the native one when none is set.
    static FFileSystem* getGlobalOrNative();
    static void setGlobal(FFileSystem* fileSystem);
    // The module's own native file system.
    static FNFileSystem& getNative();
    // Makes this the process-wide file system, the answers native paths get from the disk and
    // the words file streams use for their errors (each constructor does so).
    void makeProcessWide();

    // --- FFileSystem ---
    // Creates the missing folders; the file is truncated unless unbuffered (0x20).
    FStream* openWrite(FPath* path, int32 mode, int32* error) override;
    // Mounted archives first; URLs with mode bit 1; folders (by kind or on disk) are refused.
    FStream* openRead(FPath* path, int32 mode, int32* error) override;
    // Closes and releases the stream; a written file is reported as changed. False when closing
    // (or, with kModeSync, bringing the data to the disk) reported an error or a write had
    // failed: the file may not hold what was written. The stream is gone either way.
    bool closeStream(FStream* stream) override;
    bool remove(FPath* path) override;
    // By the kind asked for: a folder path names an existing folder, any other path an existing
    // item that is no folder.
    bool exists(FPath* path) override;
    // The new name must be a plain name (no '/', not "." or ".."); an existing item of that name
    // is replaced, as POSIX rename does.
    // Never over an existing item.
    bool rename(FPath* path, const char* newName) override;
    // The same, replacing an existing file in one step (the last step of a file replacement).
    bool renameReplacing(FPath* path, const char* newName);
    // Nothing may exist at the destination (not even a link); across volumes the file is copied
    // and the source removed.
    bool move(FPath* source, FPath* destination, bool updateSource) override;
    FPath* copy(FPath* source, FPath* destination, UProgressHook* progress, int32* error) override;
    bool createFolder(FPath* path) override;
    bool setCurrentFolder(FPath* path) override;
    // With recursive the contents go first; links are removed, never followed.
    bool removeFolder(FPath* folder, bool recursive) override;
    // Content modification and creation (birth where the file system keeps it) in local time;
    // false when the item's times cannot be read.
    bool getTimes(FPath* path, CmTime* modified, CmTime* created) override;
    int64 getSize(FPath* path) override;
    int64 getStreamSize(FStream* stream) override;
    bool makeValidName(FTypes::String& name, char replacement) override;
    FFileIterator* newIterator(FPath* folder, bool resolveAliases) override;
    // Folder dialogs: a native start path, else the default folder, which then follows the
    // choice. selectFolder makes a chosen folder that is missing. The choice has a reference for
    // the caller; null when cancelled or refused.
    FPath* selectFolder(const char* title, FPath* start) override;
    FPath* selectExistingFolder(const char* title, FPath* start) override;
    // The mount point's last name ("/" for the root), or an archive's mount prefix. A missing
    // item's path object goes one level up first.
    bool getVolumeName(FPath* path, FTypes::String& out) override;

    // --- own operations ---
    // Makes destination's copy of the folders below source (no files); folders at or below the
    // destination are skipped when it lies inside source.
    virtual bool copyFolderStructure(FNPath* source, FNPath* destination);
    // Copies files and, down to depth levels (-1 all), folders; links are followed but a folder
    // already being copied, or the destination itself, is not entered again.
    virtual void copyFolderContents(FPath* source, FNPath* destination, int32 depth);
    // Removes the empty folders below and answers whether the folder now holds nothing; links
    // count as contents.
    virtual bool removeEmptyFolders(FPath* folder);
    // No entry of any kind.
    virtual bool isEmptyFolder(FPath* folder);
    // Gives the file the type and its extension; true.
    virtual bool changeFileType(FPath* path, const FFileType& type);
    // The item is a folder (links followed); the path is then marked as a folder.
    virtual bool folderExists(FPath* path);
    // Brings the entries of the folder that holds the item (a rename into it, say) to the disk.
    bool syncFolderOf(FPath* item);
    // Adds a copy of every item named name below folder to results; each folder is searched once.
    virtual int32 findFiles(const char* name, FPath* folder, CmContainer* results);
    // Receivers of the volume messages (not retained).
    virtual bool addListener(CmObject* receiver);
    virtual bool removeListener(CmObject* receiver);
    virtual bool reservedCheck(FPath* path) { return false; }
    // The handler's stream, with a reference for the caller; null when none opens.
    virtual FStream* openUrl(FUrl* url);
    virtual bool reservedTrue() { return true; }
    virtual bool isAbsolutePath(FPath* path);
    virtual bool isRootText(const char* text);
    virtual void setCreator(uint32 code) { creator = code; }
    virtual uint32 getCreator() const { return creator; }
    // Posts the change to the monitor; nothing without monitor or messenger.
    virtual void postChange(int32 code, FPath* path, FPath* oldPath);

    // --- volumes, dialogs and the desktop ---
    // Volume kinds; kinds are bits of a mask for collectVolumes.
    enum : int32 {
        kVolumeNone = 0,
        kVolumeHardDisk = 2,
        kVolumeRemovable = 4,
        kVolumeCompactDisc = 8,
        kVolumeNetwork = 32,
        kVolumeArchive = 64,
        kAllVolumes = 126
    };
    // Units for formatSize: bytes only, up to kilobytes, up to megabytes; others up to gigabytes.
    enum : int32 { kUnitBytes = 1, kUnitKilobytes = 2, kUnitMegabytes = 3 };
    static constexpr const char* kVolumeMountMessage = "VolMount";
    static constexpr const char* kVolumeUnmountMessage = "VolUnmount";
    static constexpr const char* kRootPathKey = "kRootPath";

    // File dialogs. Without a start path the folder last chosen for the type at typeIndex is the
    // start; a choice remembers its folder in the start path (or under the type's key). Results
    // have a reference for the caller; null (0) when cancelled.
    virtual FPath* selectFileOfType(const char* title, FFileType* type, FPath* start, CmObject* accessory,
                                    int32 accessoryOption);
    virtual FPath* selectFile(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                              CmObject* accessory, int32 accessoryOption, UWindow* window);
    // The chosen paths go into results, which is set to shared ownership; the number chosen.
    virtual int32 selectFiles(const char* title, CmContainer* results, CmLinkedList* types, int16 typeIndex,
                              FPath* start, CmObject* accessory, int32 accessoryOption, UWindow* window);
    virtual FPath* selectSaveFileOfType(const char* title, FFileType* type, FPath* start, CmObject* accessory,
                                        int32 accessoryOption, UWindow* window);
    // The dialog's option byte goes to *outOption when given.
    virtual FPath* selectSaveFile(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                  char* outOption, CmObject* accessory, int32 accessoryOption, UWindow* window);
    // The file selector's open and save dialogs with a custom view embedded; the chosen path
    // with a reference for the caller, or null. A save's chosen type goes to *outType (the index
    // of the filter in the list, -1 for none) when given.
    virtual FPath* chooseFileToOpen(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                    CmObject* customView, int32 option1, int32 option2);
    virtual FPath* chooseFileToSave(const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                                    int32* outType, CmObject* customView, int32 option1, int32 option2);
    // Into the user's trash (the desktop's trash folder); a trashed name is never overwritten.
    virtual bool moveToTrash(FPath* path);
    // The file's size for the user ("%.3f KB"; whole bytes as "%d Bytes"); false for an empty or
    // missing file.
    virtual bool formatSize(FPath* path, FTypes::String& out, int32 largestUnit);
    // Adds a new folder path for each volume (and with bit 64 each mounted archive) whose kind is
    // in the mask; 0.
    virtual int32 collectVolumes(CmContainer* out, int32 kindMask);
    // Network 32, removable 4, other disks 2, mounted archives 64, 0 when it cannot be read.
    virtual int32 getVolumeKind(FPath* path);
    virtual const char* getVolumeKindName(int32 kind);
    // A new folder path (the caller's) of the volume's mount point, or null.
    virtual FNPath* getVolumeRoot(FNPath* path);
    // Free bytes (2147483647 with false when the volume cannot be read) and the total.
    virtual bool getVolumeSpace(FPath* path, uint64* free, uint64* total);
    // By the permission bits that apply to this process.
    virtual bool isWritable(FPath* path);
    // Hidden flag, a name beginning with '.', or no such item.
    virtual bool isHidden(FPath* path);

    // Posts a copy of a "VolMount" or "VolUnmount" message with root (taken over) under
    // "kRootPath" to every listener; false (root released) for other names.
    bool notifyVolumeChange(const char* name, FPath* root);
    // Starts the program with the document as its one argument (no shell), or without a program
    // hands the document to the desktop's opener; true when started.
    bool openWithApplication(const char* application, FPath* document);
    // Opens the folder holding the item in the desktop's file manager.
    bool revealInFinder(FPath* path);
    // Without a start path: the defaults key of the type at typeIndex into key, and start set to
    // the type-folder path when a folder is remembered under it. True when a key was made.
    bool restoreTypeFolder(FPath*& start, FTypes::String& key, CmLinkedList* types, int16 typeIndex);
    // The index of the file type chosen in the last file dialog, -1 before any.
    static int32 getLastChosenTypeIndex();

    // Files have no resource fork here: nothing to copy, true.
    bool copyResourceFork(FPath* source, FPath* destination, UProgressHook* progress);
    // A symbolic link (chain) is replaced by its target in place; true when it was one.
    bool resolveAlias(FPath* path);

    FNPath* getDefaultFolder() const { return defaultFolder; }
    void restoreDefaultFolder();
    void storeDefaultFolder() const;

    // The user's words for a file result code, a File Manager code (negative) or a system error
    // number (positive).
    static void getErrorText(int32 code, FTypes::String& out);
    static int32 getResultCode(int32 errorNumber);
    // '*' and '?' in a folder text become replacement, or 'x' and 'S' for 0.
    static bool makeValidFolderText(FTypes::String& folder, char replacement);

private:
    class Queries;

    int32 runFileDialog(int32 mode, const char* title, CmLinkedList* types, int16 typeIndex, FPath* start,
                        CmObject* accessory, int32 accessoryOption, UWindow* window, CmContainer* results,
                        char* outOption, FPath** chosen);
    FPath* runFolderDialog(int32 mode, const char* title, FPath* start);

    // The native text of a native path that lies in no mounted archive; false for anything else.
    bool diskText(FPath* path, FTypes::String& out) const;
    bool removeTree(FNPath& folder);
    bool renameItem(FPath* path, const char* newName, bool replace);
    bool removeEmptyBelow(FNPath& folder);
    struct FolderId;
    void copyContents(FPath* source, FNPath* destination, int32 depth, std::vector<FolderId>& chain,
                      const FolderId* top);

    FNPath* defaultFolder;
    CmLinkedList listeners;
    uint32 creator = kNoCreator;
    std::unique_ptr<Queries> queries;
    class Interface;
    struct InterfaceDeleter {
        void operator()(Interface* part) const;
    };
    std::unique_ptr<Interface, InterfaceDeleter> interfacePart{makeInterface(*this)};
    static Interface* makeInterface(FNFileSystem& owner);
};

// Writes a file so that the old one stays until the new one is complete: the data goes to a
// temporary file beside it (the file's name, a random part and ".tmp"), made new so that nothing
// planted at a name can be written through or wait for a reader; it must reach the disk before it
// takes the file's place, and on the disk the folder's entries follow it there. Where the file
// system cannot rename over an existing file, the old file is first given the name base + "_old"
// (same extension) and removed only once the new one is in place. Every file the program replaces
// as a whole is written this way.
class FFileReplacement {
public:
    static constexpr const char* kTemporarySuffix = ".tmp";
    static constexpr const char* kBackupSuffix = "_old";

    // Opens the temporary file for writing; its path goes to pending (the caller's reference).
    static FStream* open(FFileSystem* fileSystem, FPath* target, FPath*& pending, int32* error);
    // After the stream has been closed: with success the new file takes target's place, else it
    // is removed. Releases pending and answers whether target now holds the new content. Without
    // replace, an item at target's name stays and the new file goes.
    static bool finish(FFileSystem* fileSystem, bool success, FPath* target, FPath*& pending, bool replace = true);
    // The whole content at once: true when target now holds exactly these bytes.
    static bool write(FFileSystem* fileSystem, FPath* target, const void* data, int64 size);
    // The same for a file on the disk named by its absolute native path, in a folder that exists.
    static bool write(const char* nativePath, const void* data, int64 size);
    // A path beside target under a fresh temporary name, for a caller that opens it with
    // FNFileSystem::kModeNew itself; null for a target without a name.
    static FPath* makeTemporaryPath(const FPath* target);
    // For a target on the disk that is a symbolic link: the path where its chain of links ends
    // (relative links read from their own folder), which a save that keeps the links replaces in
    // its place. Null for anything else, for links that lead round in a circle and for a chain
    // holding a link of another user.
    static FPath* makeLinkTargetPath(const FPath* target);
    // target's name with the backup suffix before its extension.
    static FPath* makeBackupPath(const FPath* target);
    // Removes the temporary files that saves of files ending in extension (".xml") left in the
    // folder when they were cut short: this user's plain files, unchanged for minimumAge seconds.
    // Answers how many went.
    static int32 removeStaleTemporaries(const char* nativeFolder, const char* extension, int64 minimumAge);
};
