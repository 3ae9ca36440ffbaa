#include "framework/files/FResourceArchive.h"

#include "framework/files/FCompressionEngine.h"
#include "framework/files/FCompressionStream.h"
#include "framework/files/FFileIterator.h"
#include "framework/files/FFileStream.h"
#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FPath.h"
#include "framework/files/FVFileSystem.h"
#include "framework/files/UFileArchiveLocalHook.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/foundation/FUID.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/values/UProgressHook.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <sys/stat.h>

CM_IMPLEMENT_CLASS(FResourceEntry, FFileArchiveNode, 0)
CM_IMPLEMENT_CLASS(FResourceArchive, FFileArchive, 0)

FResourceEntry::FResourceEntry(const FResourceEntry& other)
    : FFileArchiveNode(other), kind(other.kind), offset(other.offset), storedSize(other.storedSize),
      uncompressedSize(other.uncompressedSize), name(other.name) {}

namespace {

constexpr float kStrength = 0.5f;
constexpr int32 kMagic1 = FResourceArchive::makeMagic("MRFF");
constexpr int32 kMagic2 = FResourceArchive::makeMagic("MRF2");
constexpr int32 kMagic3 = FResourceArchive::makeMagic("MRF3");
constexpr const char* kEndOfFolder = "..";

FFileSystem* native() {
    return FNFileSystem::getGlobal();
}

int64 trailerSizeFor(int32 version) {
    return version == 1 ? 16 : 48;
}

bool fitsIn32(int64 value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

CmLinkedList& formats() {
    static CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    return list;
}

int32 readLittle32(const uint8* bytes) {
    return int32(uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24);
}

bool readExactly(FStream* stream, void* out, int64 count) {
    return stream->read(out, count) == count;
}

// The directory's bytes, read in pieces and never past its end.
class DirectoryReader {
public:
    DirectoryReader(FStream* stream, int64 size) : stream(stream), left(size) {}

    bool int32Value(int32& value) {
        uint8 bytes[4];
        if (!take(bytes, 4)) return false;
        value = readLittle32(bytes);
        return true;
    }

    // 4 bytes sign-extended, or 8.
    bool number(bool wide, int64& value) {
        if (!wide) {
            int32 narrow = 0;
            if (!int32Value(narrow)) return false;
            value = narrow;
            return true;
        }
        uint8 bytes[8];
        if (!take(bytes, 8)) return false;
        uint64 bits = 0;
        for (int i = 7; i >= 0; i--)
            bits = bits << 8 | bytes[i];
        value = int64(bits);
        return true;
    }

    // A name ends with its terminator within kMaxNameLength + 1 bytes.
    bool name(FString& out) {
        char text[FResourceArchive::kMaxNameLength + 1];
        for (int32 i = 0; i <= FResourceArchive::kMaxNameLength; i++) {
            if (!take(reinterpret_cast<uint8*>(text + i), 1)) return false;
            if (text[i] == 0) {
                out.assign(text);
                return true;
            }
        }
        return false;
    }

    bool atEnd() const { return position == filled && left == 0; }

private:
    bool take(uint8* out, int32 count) {
        while (count > 0) {
            if (position == filled) {
                if (left == 0) return false;
                const int64 wanted = std::min<int64>(left, sizeof buffer);
                if (stream->read(buffer, wanted) != wanted) return false;
                left -= wanted;
                filled = int32(wanted);
                position = 0;
            }
            const int32 piece = std::min(count, filled - position);
            std::memcpy(out, buffer + position, size_t(piece));
            position += piece;
            out += piece;
            count -= piece;
        }
        return true;
    }

    FStream* stream;
    int64 left;
    uint8 buffer[4096];
    int32 filled = 0;
    int32 position = 0;
};

bool writeRecord(FMemoryStream& out, int32 kind, int64 offset, int64 size, int64 uncompressed, const char* name,
                 bool wide) {
    bool ok = out.writeInt32(kind);
    if (wide)
        ok = ok && out.writeInt64(offset) && out.writeInt64(size);
    else
        ok = ok && out.writeInt32(int32(offset)) && out.writeInt32(int32(size));
    if (kind & FResourceEntry::kCompressed)
        ok = ok && (wide ? out.writeInt64(uncompressed) : out.writeInt32(int32(uncompressed)));
    const int64 length = int64(std::strlen(name)) + 1;
    return ok && out.write(name, length) == length;
}

bool isCompressedFile(const FFileArchiveNode* node) {
    return node->isKindOf("FResourceEntry") && static_cast<const FResourceEntry*>(node)->isCompressed();
}

// The records of a folder's children in pre-order, each folder closed by its end-of-folder record.
bool writeRecords(FMemoryStream& out, const FFileArchiveNode* folder, bool wide, int32 depth, int32& count) {
    for (const FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->hasFlag(FFileArchiveNode::removed)) continue;
        FString name;
        child->getName(name);
        if (!FResourceArchive::isStorableName(name.str()) || count > INT32_MAX - 2) return false;
        if (child->isFolder()) {
            if (depth > FResourceArchive::kMaxDepth) return false;
            if (!writeRecord(out, FResourceEntry::kFolder, 0, 0, 0, name.str(), wide)) return false;
            count++;
            if (!writeRecords(out, child, wide, depth + 1, count)) return false;
            if (!writeRecord(out, FResourceEntry::kFolder, 0, 0, 0, kEndOfFolder, wide)) return false;
            count++;
            continue;
        }
        const bool compressed = isCompressedFile(child);
        const int32 kind = FResourceEntry::kFile | (compressed ? FResourceEntry::kCompressed : 0);
        if (!writeRecord(out, kind, child->getOffset(), child->getSize(), child->getUncompressedSize(), name.str(),
                         wide))
            return false;
        count++;
    }
    return true;
}

// Whether some file's numbers do not fit the 4-byte fields of versions 1 and 2.
bool needsWideFields(const FFileArchiveNode* folder) {
    for (const FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->hasFlag(FFileArchiveNode::removed)) continue;
        if (child->isFolder()) {
            if (needsWideFields(child)) return true;
            continue;
        }
        if (!fitsIn32(child->getOffset()) || !fitsIn32(child->getSize())) return true;
        if (isCompressedFile(child) && !fitsIn32(child->getUncompressedSize())) return true;
    }
    return false;
}

FFileType* detectResourceFile(unsigned char* data, long count) {
    if (!data || count < FResourceArchive::kHeaderSize) return nullptr;
    if (std::memcmp(data, FResourceArchive::kHeaderLine, FResourceArchive::kHeaderSize) != 0) return nullptr;
    return &FResourceArchive::getResourceFileType();
}

FFileSystem* openResourceFile(FPath* file) {
    auto* archive = new FResourceArchive(file);
    if (archive->open()) return archive;
    archive->release();
    return nullptr;
}

bool registerAtStartUp() {
    FResourceArchive::registerFileType();
    return true;
}

FPreInitializer registration(registerAtStartUp, "FResourceArchive", 0);

// Only plain files are stored: opening a FIFO waits for a writer that may never come, and a
// device need not end.
bool isPlainFile(FPath* path) {
    if (!path->isKindOf("FNPath")) return true;
    FString native;
    struct stat status {};
    return static_cast<FNPath*>(path)->getNativeText(native) && stat(native.str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

// What a rebuild changes in an entry, to put back when it does not complete.
struct SavedEntry {
    FResourceEntry* entry;
    int32 nodeFlags;
    int32 kind;
    int64 offset;
    int64 size;
    int64 uncompressedSize;
};

void saveEntries(FFileArchiveNode* folder, std::vector<SavedEntry>& out) {
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        if (!child->isKindOf("FResourceEntry")) continue;
        auto* entry = static_cast<FResourceEntry*>(child);
        out.push_back({entry, entry->nodeFlags, entry->getKind(), entry->getOffset(), entry->getSize(),
                       entry->getUncompressedSize()});
        if (entry->isFolder()) saveEntries(entry, out);
    }
}

void restoreEntries(const std::vector<SavedEntry>& saved) {
    for (const SavedEntry& s : saved) {
        s.entry->nodeFlags = s.nodeFlags;
        s.entry->setKind(s.kind);
        s.entry->setOffset(s.offset);
        s.entry->setSize(s.size);
        s.entry->setUncompressedSize(s.uncompressedSize);
    }
}

} // namespace

// A folder of the disk being walked by a build, with the folders above it, so that a link
// leading back up is not walked again.
struct FResourceArchive::SourceChain {
    FString text;
    const SourceChain* parent;
};

FResourceArchive::FResourceArchive(const FPath* archivePath) : FFileArchive(archivePath) {}

FResourceArchive::FResourceArchive(FStream* stream) : FFileArchive(stream) {}

FResourceArchive::~FResourceArchive() {
    releaseEngine();
}

bool FResourceArchive::isStorableName(const char* name) {
    if (!FPath::isPlainName(name) || std::strchr(name, '\n')) return false;
    return std::strlen(name) <= size_t(kMaxNameLength);
}

// --- formats and registration ---

int32 FResourceArchive::versionOf(int32 magic) {
    if (magic == kMagic3) return 3;
    if (magic == kMagic1) return 1;
    if (magic == kMagic2) return 2;
    for (CmLinkedListNode* node = formats().getHead(); node; node = node->next) {
        auto* format = static_cast<ArchiveFormatDesc*>(node->element);
        if (format->magic == magic) return format->version;
    }
    return 0;
}

int32 FResourceArchive::magicFor(int32 version) {
    for (CmLinkedListNode* node = formats().getHead(); node; node = node->next) {
        auto* format = static_cast<ArchiveFormatDesc*>(node->element);
        if (format->writable && format->version == version) return format->magic;
    }
    return version > 2 ? kMagic3 : version == 2 ? kMagic2 : kMagic1;
}

void FResourceArchive::registerFormat(int32 magic, int16 version, bool writable) {
    auto* format = new ArchiveFormatDesc(magic, version, writable ? 1 : 0);
    if (!formats().add(format)) format->release();
}

FFileType& FResourceArchive::getResourceFileType() {
    static FFileType type(kFileTypeName, "MRFF", "mrf", "mrf");
    return type;
}

bool FResourceArchive::registerFileType() {
    static const bool registered = [] {
        FFileType::registerFileType(&getResourceFileType());
        FFileType::registerDetector(detectResourceFile);
        return FVFileSystem::registerHandler(&getResourceFileType(), openResourceFile);
    }();
    return registered;
}

// --- engine ---

void FResourceArchive::releaseEngine() {
    releaseObject(engine);
    engine = nullptr;
}

bool FResourceArchive::setEngine(const FUID* engineClass) {
    releaseEngine();
    if (!engineClass) {
        // The first compression engine that is available.
        engine = FCompressionStream::findEngine();
        return engine != nullptr;
    }
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    CmObject* made = registry ? registry->createByClassId(this, *engineClass) : nullptr;
    if (made && made->isKindOf("FCompressionEngine"))
        engine = static_cast<FCompressionEngine*>(made);
    else
        releaseObject(made);
    return engine != nullptr;
}

// --- reading ---

bool FResourceArchive::open() {
    if (!FFileArchive::open()) return false;
    FStream* stream = getArchiveStream();
    stream->swap = 0;
    if (readContainer(stream)) return true;
    close();
    return false;
}

bool FResourceArchive::close() {
    releaseEngine();
    dataEnd = 0;
    return FFileArchive::close();
}

bool FResourceArchive::readContainer(FStream* stream) {
    releaseEngine();
    setRoot(nullptr);
    dataEnd = 0;

    const int64 fileSize = stream->seek(0, 2);
    if (fileSize < kHeaderSize + trailerSizeFor(1) || stream->seek(0, 0) != 0) return false;
    char header[kHeaderSize];
    if (!readExactly(stream, header, kHeaderSize) || std::memcmp(header, kHeaderLine, kHeaderSize) != 0) return false;

    uint8 word[4];
    if (stream->seek(fileSize - 4, 0) != fileSize - 4 || !readExactly(stream, word, 4)) return false;
    const int32 version = versionOf(readLittle32(word));
    if (version <= 0) return false;
    const int64 fixedSize = trailerSizeFor(version);
    if (fileSize < kHeaderSize + fixedSize || stream->seek(fileSize - fixedSize, 0) != fileSize - fixedSize)
        return false;
    char idText[33] = {};
    if (version >= 2 && !readExactly(stream, idText, 32)) return false;
    uint8 fields[12];
    if (!readExactly(stream, fields, 12)) return false;
    const int32 directorySize = readLittle32(fields);
    const int32 count = readLittle32(fields + 4);
    const int32 trailerSize = readLittle32(fields + 8);

    // Every number must fit the bytes the file holds.
    if (trailerSize < fixedSize || trailerSize > fileSize - kHeaderSize) return false;
    if (directorySize < 0 || directorySize > fileSize - kHeaderSize - trailerSize) return false;
    const int64 smallestRecord = 4 + (version >= 3 ? 16 : 8) + 1;
    if (count < 0 || count > directorySize / smallestRecord) return false;

    if (version >= 2) {
        FUID engineClass;
        if (engineClass.fromString(idText) && engineClass.isValid() && !setEngine(&engineClass)) {
            if (FCompressionStream::isCompressionAlertEnabled()) UAlert::inform(kCompressionErrorText);
            return false;
        }
    }

    const int64 directoryStart = fileSize - trailerSize - directorySize;
    if (stream->seek(directoryStart, 0) != directoryStart) return false;
    dataEnd = directoryStart;
    setRoot(createNode(true));
    return readRecords(stream, directorySize, count, version);
}

bool FResourceArchive::readRecords(FStream* stream, int64 directorySize, int32 count, int32 version) {
    DirectoryReader reader(stream, directorySize);
    const bool wide = version >= 3;
    // The open folders, the root first; a folder's depth is its place here.
    std::vector<FFileArchiveNode*> folders{getRoot()};
    for (int32 i = 0; i < count; i++) {
        int32 kind = 0;
        int64 offset = 0, size = 0;
        FString name;
        if (!reader.int32Value(kind) || !reader.number(wide, offset) || !reader.number(wide, size)) return false;
        // A folder, a file stored as is or a compressed file; nothing else is ever written.
        if (kind != FResourceEntry::kFolder && kind != FResourceEntry::kFile &&
            kind != (FResourceEntry::kFile | FResourceEntry::kCompressed))
            return false;
        int64 uncompressed = size;
        if ((kind & FResourceEntry::kCompressed) && !reader.number(wide, uncompressed)) return false;
        if (!reader.name(name)) return false;
        const bool folder = (kind & FResourceEntry::kFolder) != 0;
        if (folder && std::strcmp(name.str(), kEndOfFolder) == 0) {
            // The top level has no end.
            if (folders.size() == 1) return false;
            folders.pop_back();
            continue;
        }
        if (!isStorableName(name.str())) return false;
        if (folder && folders.size() > size_t(kMaxDepth)) return false;
        auto* entry = new FResourceEntry(kind);
        entry->setName(name.str());
        entry->setOffset(offset);
        entry->setSize(size);
        entry->setUncompressedSize(uncompressed);
        folders.back()->addChild(entry);
        if (folder) folders.push_back(entry);
    }
    // Every folder closed, every byte of the directory used.
    return folders.size() == 1 && reader.atEnd();
}

FFileArchiveNode* FResourceArchive::createNode(bool isFolder) {
    return new FResourceEntry(isFolder ? FResourceEntry::kFolder : FResourceEntry::kFile);
}

FStream* FResourceArchive::openEntryStream(FFileArchiveNode* node) {
    if (!node) return nullptr;
    const int64 offset = node->getOffset();
    const int64 size = node->getSize();
    if (offset < kHeaderSize || size <= 0 || offset > dataEnd || size > dataEnd - offset) return nullptr;
    return FFileArchive::openEntryStream(node);
}

FStream* FResourceArchive::openCompressed(FResourceEntry* entry) {
    // Without a size to stop at, decompression would be unbounded.
    if (entry->getOffset() < 0 || entry->getSize() <= 0 || entry->getUncompressedSize() < 0) return nullptr;
    FStream* window = openEntryStream(entry);
    if (!window) return nullptr;
    auto* stream = new FCompressionStream(window, engine);
    // The compression stream holds the window from now on.
    window->release();
    if (stream->beginDecompression(entry->getUncompressedSize())) return stream;
    stream->release();
    return nullptr;
}

FStream* FResourceArchive::openRead(FPath* path, int32 mode, int32* error) {
    FFileArchiveNode* node = path && path->isFile() && getArchiveStream() ? findNode(path) : nullptr;
    if (!node || !isCompressedFile(node) || node->hasFlag(FFileArchiveNode::local | FFileArchiveNode::removed))
        return FFileArchive::openRead(path, mode, error);
    auto* entry = static_cast<FResourceEntry*>(node);
    if (mode & kModeWrite) {
        // The entry is copied out (decompressed) first.
        FStream* stream = FFileArchive::openRead(path, mode, error);
        if (entry->hasFlag(FFileArchiveNode::local)) return stream;
        // The copy failed: the stored bytes must not pass for the entry's content.
        if (stream) FFileArchive::closeStream(stream);
    }
    return openCompressed(entry);
}

bool FResourceArchive::closeStream(FStream* stream) {
    if (stream && stream->isKindOf("FCompressionStream")) {
        // Its window goes with it.
        stream->release();
        return true;
    }
    return FFileArchive::closeStream(stream);
}

int64 FResourceArchive::getStreamSize(FStream* stream) {
    if (stream && stream->isKindOf("FCompressionStream")) {
        auto* compressed = static_cast<FCompressionStream*>(stream);
        FStream* inner = compressed->getStream();
        return inner && inner->isKindOf("FStreamProxy") ? compressed->getExpectedSize() : 0;
    }
    return FFileArchive::getStreamSize(stream);
}

// --- writing ---

bool FResourceArchive::create(int32 flags, const FUID* engineClass) {
    return startFile(flags, engineClass, kModeRead | kModeWrite | kModeAny);
}

bool FResourceArchive::startFile(int32 flags, const FUID* engineClass, int32 mode) {
    close();
    if (flags & kCompress) setEngine(engineClass);
    FPath* path = getArchivePath();
    if (!path) return false;
    FStream* stream = native()->openWrite(path, mode, nullptr);
    if (!stream) return false;
    stream->swap = 0;
    setArchiveStream(stream);
    setRoot(createNode(true));
    dataEnd = kHeaderSize;
    return stream->write(kHeaderLine, kHeaderSize) == kHeaderSize;
}

bool FResourceArchive::finishFile() {
    FStream* stream = getArchiveStream();
    if (!stream || !hasPath()) return false;
    setArchiveStream(nullptr);
    const bool ok = native()->closeStream(stream);
    close();
    return ok;
}

bool FResourceArchive::writeDirectory() {
    FStream* out = getArchiveStream();
    FFileArchiveNode* top = getRoot();
    if (!out || !top) return false;
    int32 version = defaultVersion >= 3 ? defaultVersion : engine ? 2 : 1;
    // 4-byte fields would cut offsets and sizes past 2 GB.
    if (version < 3 && needsWideFields(top)) version = 3;

    FMemoryStream directory;
    directory.swap = 0;
    int32 count = 0;
    if (!writeRecords(directory, top, version >= 3, 1, count)) return false;
    const int64 directorySize = directory.tell();
    const int32 trailerSize = int32(trailerSizeFor(version));
    if (directorySize > INT32_MAX - trailerSize) return false;
    bool ok = true;
    if (version >= 2) {
        char idText[33] = {};
        if (engine) {
            FUID engineClass;
            engine->getClassID(engineClass);
            if (engineClass.isValid()) engineClass.toString(idText);
        }
        ok = directory.write(idText, 32) == 32;
    }
    ok = ok && directory.writeInt32(int32(directorySize)) && directory.writeInt32(count) &&
         directory.writeInt32(trailerSize) && directory.writeInt32(magicFor(version));
    if (!ok) return false;

    const int64 at = out->tell();
    if (at < 0) return false;
    dataEnd = at;
    return out->write(directory.getData(), directory.getSize()) == directory.getSize();
}

bool FResourceArchive::storeEntry(FStream* source, FResourceEntry* entry, UProgressHook* progress) {
    FStream* out = getArchiveStream();
    if (!source || !entry || !out) return false;
    const bool compress = engine && !entry->hasFlag(FFileArchiveNode::storeUncompressed) &&
                          FCompressionStream::estimateRatio(source, engine, kStrength) < 1.0f;
    source->rewind();
    const int64 offset = out->tell();
    if (offset < 0) return false;
    entry->setOffset(offset);

    if (compress) {
        bool ok = FCompressionStream::compressStream(source, out, engine, kStrength, progress);
        const int64 end = out->tell();
        if (end < offset) ok = false;
        entry->setSize(end - offset);
        entry->setUncompressedSize(source->tell());
        entry->setKind(entry->getKind() | FResourceEntry::kCompressed);
        return ok;
    }

    std::unique_ptr<uint8[]> buffer(new (std::nothrow) uint8[kBlockSize]);
    if (!buffer) return false;
    int64 total = 0;
    bool ok = true;
    for (;;) {
        const int64 n = source->read(buffer.get(), kBlockSize);
        // A read error must not pass for the end of the data; a file only records its error.
        if (n < 0 || source->hasError() || (n == 0 && !source->isValid())) ok = false;
        if (n <= 0) break;
        const int64 written = out->write(buffer.get(), n);
        if (written > 0) total += written;
        if (progress) {
            progress->setPosition(progress->toPosition(total));
            if (progress->isCancelRequested()) ok = false;
        }
        // A short write (a full disk) leaves the entry incomplete.
        if (written != n) ok = false;
        if (!ok) break;
    }
    entry->setSize(total);
    entry->setUncompressedSize(total);
    entry->setKind(entry->getKind() & ~FResourceEntry::kCompressed);
    return ok;
}

bool FResourceArchive::build(FPath* sourceFolder, int32 flags, UProgressHook* progress, const FUID* engineClass) {
    if (!startFile(flags, engineClass, kModeRead | kModeWrite | kModeAny)) return false;

    bool cancelled = false;
    bool* previousFlag = nullptr;
    if (progress) {
        uint64 total = 0;
        if (sourceFolder) native()->countEntries(sourceFolder, false, (flags & kIncludeSubFolders) != 0, &total);
        const int64 bytes = total > uint64(INT64_MAX) ? INT64_MAX : int64(total);
        progress->setScale(UProgressHook::getScaleFor(bytes));
        previousFlag = progress->getCancelFlag();
        progress->setCancelFlag(&cancelled);
        progress->setText("");
        progress->setMinimum(0);
        progress->setMaximum(progress->toPosition(bytes));
        progress->setPosition(0);
        progress->beginProgress();
    }

    bool ok = true;
    if (sourceFolder) {
        SourceChain top{sourceFolder->getFolderText(), nullptr};
        ok = addFolder(static_cast<FResourceEntry*>(getRoot()), sourceFolder, flags, progress, &cancelled, 1, &top);
    }
    if (!writeDirectory()) ok = false;
    // Buffered data that cannot reach the disk shows only as the stream's error.
    FStream* out = getArchiveStream();
    out->flush();
    if (out->isKindOf("FFileStream") && static_cast<FFileStream*>(out)->hasError()) ok = false;

    if (progress) {
        progress->endProgress();
        // The flag lives only as long as this call.
        progress->setCancelFlag(previousFlag);
    }
    return ok;
}

bool FResourceArchive::addFolder(FResourceEntry* folder, FPath* source, int32 flags, UProgressHook* progress,
                                 const bool* cancel, int32 depth, const SourceChain* chain) {
    FFileIterator* items = native()->newIterator(source, true);
    if (!items) return true;
    auto cancelRequested = [&] { return *cancel || (progress && progress->isCancelRequested()); };
    bool ok = true;
    items->rewind();
    auto* diskItems = items->isKindOf("FNFileIterator") ? static_cast<FNFileIterator*>(items) : nullptr;
    FString archiveText;
    if (getArchivePath()) getArchivePath()->getFullPath(archiveText);
    while (!cancelRequested()) {
        FPath* item = items->next();
        if (!item) {
            // An entry that cannot be described (a broken link) is passed over, not taken for the end.
            if (diskItems && !diskItems->isAtEnd()) continue;
            break;
        }
        if (item->isFolder()) {
            if (!(flags & kIncludeSubFolders)) continue;
            if (pathFilter && !pathFilter->accept(item)) continue;
            FString text = item->getFolderText();
            bool walked = false;
            for (const SourceChain* up = chain; up && !walked; up = up->parent)
                walked = up->text.compare(text, 1) == 0;
            if (walked) continue;
            const FString& name = item->getName();
            if (depth > kMaxDepth || !isStorableName(name.str())) {
                ok = false;
                continue;
            }
            auto* subFolder = static_cast<FResourceEntry*>(createNode(true));
            subFolder->setName(name.str());
            // The iterator's path changes with its next step.
            auto* subSource = static_cast<FPath*>(item->clone());
            SourceChain here{text, chain};
            if (!addFolder(subFolder, subSource, flags, progress, cancel, depth + 1, &here)) ok = false;
            subSource->release();
            if (cancelRequested() || ((flags & kDropEmptyFolders) && subFolder->countChildren() == 0)) {
                subFolder->release();
                continue;
            }
            folder->addChild(subFolder);
            continue;
        }

        if (pathFilter && !pathFilter->accept(item)) continue;
        // The container being written would grow with its own copy.
        FString itemText;
        item->getFullPath(itemText);
        if (itemText.compare(archiveText, 1) == 0) continue;
        const FString& name = item->getName();
        if (!isStorableName(name.str())) {
            ok = false;
            continue;
        }
        FStream* data = isPlainFile(item) ? native()->openRead(item, kModeRead | kModeAny, nullptr) : nullptr;
        if (!data) {
            ok = false;
            continue;
        }
        auto* entry = static_cast<FResourceEntry*>(createNode(false));
        entry->setName(name.str());
        bool stored;
        if (progress) {
            progress->setText(name.str());
            UFileArchiveLocalHook hook(progress);
            stored = storeEntry(data, entry, &hook);
        } else {
            stored = storeEntry(data, entry, nullptr);
        }
        native()->closeStream(data);
        if (!stored) {
            entry->release();
            // A cancelled entry is no failure; the walk ends with it.
            if (!cancelRequested()) ok = false;
            continue;
        }
        // Empty files never enter a container.
        if (entry->getSize() <= 0)
            entry->release();
        else
            folder->addChild(entry);
    }
    items->release();
    return ok;
}

bool FResourceArchive::rebuild(int32 flags, FPath* target, UProgressHook* progress) {
    FPath* path = getArchivePath();
    if (!path || !getArchiveStream() || !getRoot()) return false;
    if ((flags & kCompress) && !engine) setEngine(nullptr);

    bool cancelled = false;
    bool* previousFlag = nullptr;
    if (progress) {
        previousFlag = progress->getCancelFlag();
        progress->setCancelFlag(&cancelled);
        progress->setText("");
        progress->setMinimum(0);
        progress->setMaximum(countNodes(getRoot(), false, true, nullptr));
        progress->setPosition(0);
        progress->beginProgress();
    }

    // A target naming the archive file itself is written beside it like any rebuild, since
    // writing it would destroy the bytes being copied.
    FString archiveText, targetText;
    path->getFullPath(archiveText);
    if (target) target->getFullPath(targetText);
    const bool temporary = !target || !target->isKindOf("FNPath") || targetText.compare(archiveText, 1) == 0;
    // Beside it, the new file is made under a name of its own, as every replacement is.
    FPath* newFile = temporary ? FFileReplacement::makeTemporaryPath(path) : static_cast<FPath*>(target->clone());

    // Copying moves every entry's numbers to the new file and may mark missing ones removed: a
    // rebuild that does not complete puts them back, so the archive goes on as it was.
    std::vector<SavedEntry> saved;
    saveEntries(getRoot(), saved);

    FUID engineClass;
    if (engine) engine->getClassID(engineClass);
    auto* fresh = new FResourceArchive(newFile);
    // The new file must be on the disk before it replaces the archive file.
    bool ok = fresh->startFile(engine ? kCompress : 0, engineClass.isValid() ? &engineClass : nullptr,
                               kModeRead | kModeWrite | kModeAny | FNFileSystem::kModeSync |
                                   (temporary ? FNFileSystem::kModeNew : 0));
    const bool written = fresh->getArchiveStream() != nullptr;
    if (ok) {
        fresh->pathFilter = pathFilter;
        ok = copyEntries(fresh, getRoot(), progress);
        fresh->pathFilter = nullptr;
    }
    if (ok) {
        // The tree now carries the new offsets and sizes.
        fresh->setRoot(takeRoot());
        ok = fresh->writeDirectory();
        // Taken back before finishing, which closes the new file and would drop the tree.
        setRoot(fresh->takeRoot());
    }
    if (written && !fresh->finishFile()) ok = false;
    fresh->release();

    bool answer = ok;
    if (temporary && written) {
        // Renamed over the archive file, which stays until the new one has taken its place; an
        // incomplete new file is not kept.
        FPath* pending = newFile;
        pending->addRef();
        answer = FFileReplacement::finish(native(), ok, path, pending);
    } else if (!ok && written) {
        native()->remove(newFile);
    }
    newFile->release();

    if (progress) {
        progress->endProgress();
        progress->setCancelFlag(previousFlag);
    }
    if (!answer) {
        // File, stream and tree (local copies too) stay as they were: the rebuild can be retried.
        // What the stream still buffers (a created file's header) goes to the disk as a close
        // would have written it.
        restoreEntries(saved);
        getArchiveStream()->flush();
        return false;
    }
    close();
    return open();
}

bool FResourceArchive::copyEntries(FResourceArchive* into, FFileArchiveNode* folder, UProgressHook* progress) {
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->hasFlag(FFileArchiveNode::removed)) continue;
        if (progress && progress->isCancelRequested()) return false;
        FString name;
        child->getName(name);
        // A name the directory could not hold fails before anything is written for it.
        if (!isStorableName(name.str()) || !child->isKindOf("FResourceEntry")) return false;
        if (child->isFolder()) {
            if (!copyEntries(into, child, progress)) return false;
            continue;
        }
        auto* entry = static_cast<FResourceEntry*>(child);
        if (!entry->hasFlag(FFileArchiveNode::local) && entry->getSize() == 0) {
            // An empty entry has no bytes to open; it stays empty.
            entry->setOffset(into->getArchiveStream()->tell());
            entry->setUncompressedSize(0);
            entry->setKind(FResourceEntry::kFile);
            continue;
        }
        // Opened by the node, not by its path: names equal but for case name different entries.
        FStream* source = nullptr;
        if (entry->hasFlag(FFileArchiveNode::local)) {
            FPath entryPath;
            pathOfNode(entry, entryPath);
            if (FNPath* localPath = localPathFor(&entryPath, entry)) {
                if (isPlainFile(localPath)) source = native()->openRead(localPath, kModeRead | kModeAny, nullptr);
                localPath->release();
            }
        } else {
            source = entry->isCompressed() ? openCompressed(entry) : openEntryStream(entry);
        }
        if (!source) {
            bool stop = true;
            if (pathFilter) pathFilter->entryMissing(this, entry, &stop);
            if (stop) return false;
            // Left out of the new directory.
            entry->nodeFlags |= FFileArchiveNode::removed;
            continue;
        }
        if (progress) {
            char text[kMaxNameLength + 64];
            std::snprintf(text, sizeof text, kAddingFileText, name.str());
            progress->setText(text);
        }
        const bool stored = into->storeEntry(source, entry, nullptr);
        if (entry->hasFlag(FFileArchiveNode::local))
            native()->closeStream(source);
        else
            closeStream(source);
        if (progress) progress->advance(1);
        if (!stored) return false;
    }
    return true;
}
