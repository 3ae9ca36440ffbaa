#pragma once

#include "framework/files/FFileArchive.h"
#include "framework/files/FFileArchiveNode.h"
#include "framework/object/FString.h"

class FCompressionEngine;
class FFileType;
class FResourceArchive;

// An entry of a resource file: a folder, or a file with the place of its stored bytes and, when
// they are compressed, the size they decompress to.
class FResourceEntry : public FFileArchiveNode {
    CM_DECLARE_CLASS(FResourceEntry, FFileArchiveNode)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FResourceEntry)
public:
    // Kind bits, as stored in the entry's record.
    enum : int32 { kFolder = 1, kFile = 2, kCompressed = 4 };

    explicit FResourceEntry(int32 kind = kFile) : kind(kind) {}
    // Kind, numbers, name and node flags; no place in a tree.
    FResourceEntry(const FResourceEntry& other);
    FResourceEntry& operator=(const FResourceEntry&) = delete;

    bool isFolder() const override { return (kind & kFolder) != 0; }
    void getTitle(FTypes::String& out) const override { out.assign(name); }
    void getName(FTypes::String& out) const override { out.assign(name); }
    void setName(const char* text) override { name.assign(text); }
    int64 getOffset() const override { return offset; }
    int64 getSize() const override { return storedSize; }
    int64 getUncompressedSize() const override { return uncompressedSize; }

    int32 getKind() const { return kind; }
    bool isCompressed() const { return !isFolder() && (kind & kCompressed) != 0; }
    const FString& getNameText() const { return name; }
    void setKind(int32 value) { kind = value; }
    void setOffset(int64 value) { offset = value; }
    void setSize(int64 value) { storedSize = value; }
    void setUncompressedSize(int64 value) { uncompressedSize = value; }

private:
    int32 kind;
    int64 offset = 0;
    int64 storedSize = 0;
    int64 uncompressedSize = 0;
    FString name;
};

// Callbacks of the caller around a build or rebuild.
class IResourceArchivePathFilter {
public:
    virtual ~IResourceArchivePathFilter() = default;
    // False keeps the file or folder of the disk out of a build.
    virtual bool accept(FPath* item) { return true; }
    // An entry's bytes cannot be opened during a rebuild; *stop is true on entry, and the rebuild
    // goes on without the entry when it is set false.
    virtual void entryMissing(FResourceArchive* archive, FFileArchiveNode* entry, bool* stop) {}
};

// A container format registered besides the built-in ones: its magic (as read from the file),
// the version whose layout it has, and whether new files may be written with it.
class ArchiveFormatDesc : public CmObject {
    CM_DECLARE_CLASS(ArchiveFormatDesc, CmObject)
    CM_DECLARE_CLONE(ArchiveFormatDesc)
public:
    ArchiveFormatDesc(int32 magic, int16 version, int16 writable)
        : magic(magic), version(version), writable(writable) {}

    int32 magic;
    int16 version;
    int16 writable;
};

// The resource file: a header line, the stored bytes of every file entry, then a directory of the
// entries in pre-order and a trailer naming the compression engine, all little-endian. Version 1
// has 4-byte offsets and sizes and no engine, version 2 adds the engine, version 3 has 8-byte
// offsets and sizes. Skins and content archives ship in it.
//
// A directory is taken only when it is sound: counts, sizes and depth fit the bytes the file
// holds, every name is a plain name of at most 255 bytes; an entry is only read from the data area.
class FResourceArchive : public FFileArchive {
    CM_DECLARE_CLASS(FResourceArchive, FFileArchive)
    CM_DECLARE_CLASS_RECORD()
public:
    // Flags of build, create and rebuild.
    enum : int32 {
        kIncludeSubFolders = 1, // build: folders of the source, recursively
        kCompress = 2,          // compress entries with an engine (the default one without class ID)
        kDropEmptyFolders = 4   // build: leave out folders that end up without files
    };
    static constexpr const char* kHeaderLine = "Morvantic Resource File\r\n";
    static constexpr int32 kHeaderSize = 25;
    static constexpr const char* kFileTypeName = "Morvantic Resource File";
    static constexpr int32 kBlockSize = 65536;
    // Names are stored with a terminator and read back up to 255 bytes.
    static constexpr int32 kMaxNameLength = 255;
    // Folders nested deeper than this are neither read nor written.
    static constexpr int32 kMaxDepth = 256;
    static constexpr const char* kCompressionErrorText = "Resource File Error: Compression not supported!";
    static constexpr const char* kAddingFileText = "Adding File: %s...";

    // The version of newly written containers: below 3 version 2 with an engine and 1 without;
    // 3 writes 8-byte offsets and sizes. Containers whose numbers need 8 bytes get version 3 anyway.
    static inline int16 defaultVersion = 0;

    explicit FResourceArchive(const FPath* archivePath = nullptr);
    explicit FResourceArchive(FStream* stream);
    FResourceArchive(const FResourceArchive&) = delete;
    FResourceArchive& operator=(const FResourceArchive&) = delete;
    ~FResourceArchive() override;

    // --- FFileSystem ---
    // A compressed entry (neither local nor removed) is read decompressed.
    FStream* openRead(FPath* path, int32 mode, int32* error) override;
    bool closeStream(FStream* stream) override;
    // The size a compressed entry's stream decompresses to.
    int64 getStreamSize(FStream* stream) override;

    // --- FFileArchive ---
    // Writes a new container at the archive path from a folder of the disk and keeps it open with
    // the built tree. A cancel still leaves a valid container of the entries completed so far.
    bool build(FPath* sourceFolder, int32 flags, UProgressHook* progress, const FUID* engineClass) override;
    // Reads the container's tree; false (and closed) for anything that is not a sound container.
    bool open() override;
    // Writes a new container with every local copy folded in and removed entries left out, which
    // then takes the archive file's place (or is written to target, leaving the archive file alone),
    // and opens the archive again. A failed or cancelled rebuild leaves the archive as it was: its
    // file, its open stream and its tree with every local copy, so that it can be retried.
    bool rebuild(int32 flags, FPath* target, UProgressHook* progress) override;
    // Releases the engine and closes the file.
    bool close() override;
    FFileArchiveNode* createNode(bool isFolder) override;
    // Windows only over the data area.
    FStream* openEntryStream(FFileArchiveNode* node) override;

    // --- writing ---
    // Starts a new, empty container file at the archive path: header written, empty root.
    virtual bool create(int32 flags, const FUID* engineClass);
    // Finishes the file with the directory of the tree and the trailer; false when the tree cannot
    // be stored (a name that could not be read back, folders nested too deep) or the write fell short.
    virtual bool writeDirectory();

    // Replaces the engine: the component of that class ID, or the default compression engine;
    // whether an engine is now set.
    bool setEngine(const FUID* engineClass);
    FCompressionEngine* getEngine() const { return engine; }

    // Whether an entry of that name can be stored and read back.
    static bool isStorableName(const char* name);

    // The version of a magic (0 for none) and the magic written for a version.
    static int32 versionOf(int32 magic);
    static int32 magicFor(int32 version);
    // A magic from its four characters in file order.
    static constexpr int32 makeMagic(const char* text) {
        return int32(uint32(uint8(text[0])) | uint32(uint8(text[1])) << 8 | uint32(uint8(text[2])) << 16 |
                     uint32(uint8(text[3])) << 24);
    }
    static void registerFormat(int32 magic, int16 version, bool writable);
    // Registers the file type, its content detector and its virtual-file-system handler, once.
    static bool registerFileType();
    static FFileType& getResourceFileType();

    // Not owned; callers set it around a build or rebuild.
    IResourceArchivePathFilter* pathFilter = nullptr;

private:
    struct SourceChain;

    bool startFile(int32 flags, const FUID* engineClass, int32 mode);
    // Closes a file this archive wrote, with the file system's answer.
    bool finishFile();
    bool readContainer(FStream* stream);
    bool readRecords(FStream* stream, int64 directorySize, int32 count, int32 version);
    FStream* openCompressed(FResourceEntry* entry);
    // Stores the source's bytes as the entry's data at the end of this archive's file.
    bool storeEntry(FStream* source, FResourceEntry* entry, UProgressHook* progress);
    bool addFolder(FResourceEntry* folder, FPath* source, int32 flags, UProgressHook* progress, const bool* cancel,
                   int32 depth, const SourceChain* chain);
    bool copyEntries(FResourceArchive* into, FFileArchiveNode* folder, UProgressHook* progress);
    void releaseEngine();

    FCompressionEngine* engine = nullptr;
    // End of the data area (start of the directory); entries are read only below it.
    int64 dataEnd = 0;
};
