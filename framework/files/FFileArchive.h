#pragma once

#include "framework/files/FFileSystem.h"

class FConsole;
class FFileArchiveNode;
class FNPath;
class FUID;
class GTree;

// The contents of one archive file seen as a file system: a tree of entries (names, offsets and
// sizes of stored bytes) that callers open, list, test, size, copy and extract like files of the
// disk. A concrete archive format reads the tree and makes the nodes.
//
// The archive file itself is never changed. Writing an entry writes a local copy in the archive's
// cache folder and the entry is served from that copy from then on; removing an entry only marks
// it. Entry paths are paths from the archive root (/Images/a.png), compared ignoring case;
// components are trimmed of white space and empty ones are dropped. Components "." and ".." are
// no names: they neither make entries nor reach the disk.
//
// Entries are read through windows on the archive stream, or with separateStreams each window
// on a stream of its own, so that several threads can read entries at once. Windows keep the
// stream they read alive; they are given back with closeStream.
class FFileArchive : public FFileSystem {
    CM_DECLARE_CLASS(FFileArchive, FFileSystem)
    CM_DECLARE_CLASS_RECORD()
public:
    // Archive flags.
    enum : int32 {
        // The cache folder is named after the archive's path and stays, so that local copies
        // are found again in a later run.
        persistentCache = 1,
        // Every entry window opens a stream of its own on the archive file.
        separateStreams = 2
    };
    // Longest text of a local path.
    static constexpr int32 kMaxLocalPath = 1024;
    static constexpr const char* kCacheFolderName = "~Cache";
    static constexpr const char* kDefaultCacheName = "File Archive";

    // Keeps a clone of the path; no stream until open.
    explicit FFileArchive(const FPath* archivePath = nullptr);
    // Reads from the given stream, on which it holds a reference.
    explicit FFileArchive(FStream* stream);
    FFileArchive(const FFileArchive&) = delete;
    FFileArchive& operator=(const FFileArchive&) = delete;
    // Closes the archive stream, releases the tree; a cache folder the archive made for itself
    // is deleted with its contents unless the cache is persistent.
    ~FFileArchive() override;

    // --- FFileSystem ---
    // Writes the entry's local copy (the entry is made when missing and marked local).
    FStream* openWrite(FPath* path, int32 mode, int32* error) override;
    // The entry's bytes: its local copy, or a window on the archive. With the write bit in mode
    // an archived entry is first copied out to the cache folder.
    FStream* openRead(FPath* path, int32 mode, int32* error) override;
    // Native streams of local copies and entry windows; false for anything else.
    bool closeStream(FStream* stream) override;
    // Marks the entry removed; a local copy is deleted first.
    bool remove(FPath* path) override;
    bool exists(FPath* path) override;
    // Only the node takes the new name, which must be a plain name.
    bool rename(FPath* path, const char* newName) override;
    // A local copy's times, else those of the archive file.
    bool getTimes(FPath* path, CmTime* modified, CmTime* created) override;
    // A local copy's size, 0 for a folder, else the stored size.
    int64 getSize(FPath* path) override;
    int64 getStreamSize(FStream* stream) override;
    FFileIterator* newIterator(FPath* folder, bool resolveAliases) override;

    // --- operations of the archive formats ---
    // Builds an archive from a folder of the disk; the base builds nothing.
    virtual bool build(FPath* sourceFolder, int32 flags, UProgressHook* progress, const FUID* engineClass);
    // Opens the archive file for reading (the given stream is kept as it is); true when there is
    // a stream. Formats read their tree after this.
    virtual bool open();
    // Writes a new archive file with every change folded in; the base does nothing.
    virtual bool rebuild(int32 flags, FPath* target, UProgressHook* progress);
    // Closes the archive file and releases the tree; true.
    virtual bool close();
    // Lets files of the folder beside the archive (its base name: /x/Lib for /x/Lib.dat)
    // replace entries, and add missing ones with addMissing.
    virtual bool attachOverrideFolder(bool addMissing);
    // Copies one entry into the target folder, replacing a file of that name there.
    virtual bool extractFile(FPath* entry, FNPath* targetFolder, UProgressHook* progress);
    // Copies a folder of entries (with its name, unless it is the root) into the target folder,
    // with one progress display for the whole; a cancel ends it with success after the current
    // file, whose partial copy is removed.
    virtual bool extractFolder(FPath* folder, FNPath* targetFolder, UProgressHook* progress);
    // Serves the entry (made when missing) from the given file from now on; null detaches it.
    virtual bool setLocalFile(FPath* entry, FNPath* localFile);
    // A new node of the format; the base makes none.
    virtual FFileArchiveNode* createNode(bool isFolder);
    // A new window on the node's stored bytes, or null.
    virtual FStream* openEntryStream(FFileArchiveNode* node);

    // --- tree and cache ---
    // The node of an entry path (removed ones too), or null.
    FFileArchiveNode* findNode(const FPath* path) const;
    // The entry path of a node.
    static void pathOfNode(const FFileArchiveNode* node, FPath& out);
    // Where the entry's bytes live on disk when it is local: the node's attached file, else its
    // place in the cache folder. A new reference, or null when no such path can be formed.
    FNPath* localPathFor(const FPath* entry, const FFileArchiveNode* node);
    // Replaces the cache folder (one reference kept; null allowed). A folder the caller sets is
    // never deleted by the archive.
    void setCacheFolder(FNPath* folder);
    // The cache folder, chosen on first use (not a new reference).
    FNPath* getCacheFolder();
    void getArchiveName(FTypes::String& out) const;
    bool hasPath() const { return archivePath != nullptr; }
    // Makes the missing folder nodes of a path and, for a file path, a new file node; the
    // deepest node, or null (no root can be made, or a component is no name).
    FFileArchiveNode* makeNode(const FPath* path);
    // Files (and folders with countFolders) below the folder; file sizes after decompression
    // are added to *totalSize.
    int32 countNodes(FFileArchiveNode* folder, bool countFolders, bool recursive, uint64* totalSize);
    // The tree model over the entries, made on first call; null without a root.
    GTree* getTree();

    // Extracts everything into the target folder.
    bool extractAll(FNPath* targetFolder, UProgressHook* progress);
    // Writes a listing of the tree, one line per node; nothing without root or console.
    void dump(FConsole* console);
    // "%d Bytes" up to 1024 bytes, else "%.2f KB", "MB" or "GB"; out holds 64 bytes.
    static void formatByteSize(double bytes, char* out);

    FPath* getArchivePath() const { return archivePath; }
    FStream* getArchiveStream() const { return archiveStream; }
    FFileArchiveNode* getRoot() const { return root; }

    int32 archiveFlags = 0;

protected:
    // Replaces the tree (the archive takes over the caller's reference); the tree view goes.
    void setRoot(FFileArchiveNode* newRoot);
    // Hands the tree to the caller, who gets the archive's reference; the archive has none then.
    FFileArchiveNode* takeRoot();
    // Replaces the archive stream without closing the previous one: for formats that open the
    // file themselves (for writing). The archive takes over the caller's reference.
    void setArchiveStream(FStream* stream) { archiveStream = stream; }

private:
    // Closes a stream opened on the archive path and forgets the tree.
    void closeArchive();
    bool extractChildren(FFileArchiveNode* folder, FNPath* destination, UProgressHook* progress,
                         const bool* cancelFlag);
    FNPath* chooseCacheFolder();

    FPath* archivePath = nullptr;
    FStream* archiveStream = nullptr;
    FFileArchiveNode* root = nullptr;
    GTree* tree = nullptr;
    FNPath* cacheFolder = nullptr;
    // The cache folder was made by the archive for itself (and may go with it).
    bool ownsCacheFolder = false;
};
