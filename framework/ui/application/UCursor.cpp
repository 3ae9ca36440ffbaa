/*
 * Cursors come from resources, streams in the Windows cursor format, or a table of theme numbers,
 * and end up as either a shared 16x16 record or a theme number that is passed to the platform when
 * shown. Lookups by number or by resource id and file go through one process-wide cache, which
 * holds its own reference to each entry while every caller gets another to release. Registering a
 * cursor under a number replaces what later lookups return, and releasing the cache empties its
 * entries without invalidating cursors still held elsewhere.
 */
#include "framework/ui/application/UCursor.h"

#include "framework/ui/drawing/UResource.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FTerminator.h"
#include "framework/object/CmTArray.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32 kThemeTable[UCursor::kThemeCount] = {0, 5, 18, 0, 4, 17, 21, 5, 5, 0, 7, 1};

// The position is the cursor number, so reordering would change what names resolve to. The
// spelling is the lookup key and must match exactly.
constexpr const char* kCursorNames[UCursor::kStandardCount] = {
    "arrow",         "thin-cross",       "beam",           "cross", "pointhand", "movehand", "size-horizontal",
    "size-vertical", "split-horizontal", "split-vertical", "wait",  "pencil",    "erasor",   "scissor",
    "brush",         "magnifier",        "paint",          "mute",  "speaker"};

// Keyed by id and file together; file 0 is also used for the standard cursor numbers. A null
// cursor marks an entry that has been released.
struct UCachedCursor {
    int32 id = 0;
    int32 file = 0;
    UCursor* cursor = nullptr;
    bool operator==(const UCachedCursor& other) const {
        return id == other.id && file == other.file && cursor == other.cursor;
    }
};

// Freed with the cursors it still holds when the module or process ends (the terminator usually
// released them before). The array
// lives outside the object that frees it, so a look-up after that finds none instead of a freed
// one.
CmTArray<UCachedCursor>* cachedCursors = nullptr;
struct CursorCacheEnd {
    ~CursorCacheEnd() {
        UCursor::releaseCachedCursors();
        delete cachedCursors;
        cachedCursors = nullptr;
    }
};

CmTArray<UCachedCursor>& cache() {
    // Constructed on the first call, so its destructor, which frees the array, is registered only
    // once the cache is used.
    static CursorCacheEnd end;
    if (!cachedCursors) cachedCursors = new CmTArray<UCachedCursor>(0, 10);
    return *cachedCursors;
}

// A static hook, as the list holds it without owning it.
FTerminator cursorTerminator(&UCursor::releaseCachedCursors, "UCursor");

int32 findCached(int32 id, int32 file) {
    CmTArray<UCachedCursor>& entries = cache();
    for (int32 i = 0; i < entries.getCount(); i++)
        if (entries.at(i).cursor && entries.at(i).id == id && entries.at(i).file == file) return i;
    return -1;
}

// Reads byte by byte, so neither alignment nor host byte order matters: 02 00 gives 2.
std::uint32_t le16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

// High byte first, the opposite of the readers above: 0x1234 is stored as 12 34.
void putWord(std::uint8_t* p, std::uint16_t word) {
    p[0] = std::uint8_t(word >> 8);
    p[1] = std::uint8_t(word);
}

} // namespace

UCursor* UCursor::createThemeCursor(int32 themeIndex) {
    auto* cursor = new UCursor;
    // An index outside the table gives 0 instead of reading past it; index 2 gives 18, index -1
    // gives 0.
    cursor->theme = themeIndex >= 0 && themeIndex < kThemeCount ? kThemeTable[themeIndex] : 0;
    return cursor;
}

UCursor::UCursor(int32 id, int32 file) : resourceId(id), resourceFile(file) {
    UResource resource(UResource::kCursor, id, file);
    const plat::ResourceHandle& bytes = resource.getHandle();
    // A missing or short resource leaves the handle empty, and showNow then returns false. Bytes
    // beyond the record's size are ignored.
    if (bytes && bytes->size() >= sizeof(plat::CursorRecord)) {
        auto record = std::make_shared<plat::CursorRecord>();
        std::memcpy(record->bytes, bytes->data(), sizeof(record->bytes));
        handle = record;
    }
}

UCursor::UCursor(FStream& stream) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    int32 got = 0;
    // Cursor files are small; a bound keeps a runaway stream from filling memory.
    while (bytes.size() < (1u << 20) && stream.read(buffer, int32(sizeof(buffer)), &got) == kResultOk && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // Whatever arrived before the end or a read error is parsed; an empty stream yields no record.
    readFrom(bytes.data(), bytes.size());
}

// The copy shares the record with the original; the pixels are not duplicated.
UCursor::UCursor(const UCursor& other)
    : CmObject(other), handle(other.handle), resourceId(other.resourceId), resourceFile(other.resourceFile),
      theme(other.theme) {}

void UCursor::readFrom(const std::uint8_t* data, std::size_t size) {
    auto record = std::make_shared<plat::CursorRecord>();
    switch (readCursorFile(data, size, *record)) {
    case FileResult::Record:
        handle = record;
        break;
    case FileResult::Arrow:
        // A copy of the arrow's record: a skin may replace cursor 0 later.
        if (UCursor* arrow = getCursor(0)) {
            if (arrow->handle) handle = std::make_shared<plat::CursorRecord>(*arrow->handle);
            arrow->release();
        }
        break;
    case FileResult::NoCursor:
        break;
    }
}

// Only the first 32x32 entry is used, and a malformed one ends the search. Arrow means the header
// was valid but no entry had that size, which includes a count of zero.
UCursor::FileResult UCursor::readCursorFile(const std::uint8_t* data, std::size_t size, plat::CursorRecord& out) {
    // 48 is a 40-byte bitmap header plus two 4-byte palette entries; 128 is 32 rows of 4 bytes,
    // one bit per pixel. An image therefore needs at least 48 + 2 * 128 = 304 bytes.
    constexpr std::size_t kHeader = 6, kEntry = 16, kImageSkip = 48, kMaskBytes = 128;
    if (!data || size < kHeader) return FileResult::NoCursor;
    if (le16(data) != 0 || le16(data + 2) != 2) return FileResult::NoCursor;
    const std::size_t count = le16(data + 4);
    for (std::size_t i = 0; i < count; i++) {
        const std::size_t at = kHeader + i * kEntry;
        if (at + kEntry > size) return FileResult::NoCursor;
        const std::uint8_t* entry = data + at;
        if (entry[0] != 32 || entry[1] != 32) continue;
        const std::uint32_t hotX = le16(entry + 4), hotY = le16(entry + 6);
        // 64-bit, so that the sum of two large 32-bit values cannot wrap round and pass the bounds
        // check.
        const std::uint64_t imageSize = le32(entry + 8), offset = le32(entry + 12);
        // The image must lie in the file and be a 1-bit 32x32 bitmap with both masks.
        if (imageSize < kImageSkip + 2 * kMaskBytes || offset + imageSize > size) return FileResult::NoCursor;
        const std::uint8_t* info = data + offset;
        if (le32(info) < 40 || le32(info + 4) != 32 || le16(info + 14) != 1) return FileResult::NoCursor;
        const std::uint8_t* xorMask = info + kImageSkip;
        const std::uint8_t* andMask = xorMask + kMaskBytes;
        // Keeps the top left 16x16 pixels: row 0 is read at byte 124 and row 15 at byte 64, taking
        // two of each row's four bytes.
        for (int row = 0; row < 16; row++) {
            // Stored bottom row first.
            const std::size_t stored = std::size_t(31 - row) * 4;
            const std::uint16_t xorWord = std::uint16_t(xorMask[stored] << 8 | xorMask[stored + 1]);
            const std::uint16_t andWord = std::uint16_t(andMask[stored] << 8 | andMask[stored + 1]);
            // A set AND bit means transparent, while a set mask bit means opaque, hence the
            // inversion. The XOR with the mask then turns opaque black (0) into 1 and opaque white
            // (1) into 0: XOR word 0x0F00 with AND word 0x00FF gives mask 0xFF00 and data 0xF000.
            const std::uint16_t maskWord = std::uint16_t(~andWord);
            putWord(out.bytes + row * 2, std::uint16_t(xorWord ^ maskWord));
            putWord(out.bytes + 32 + row * 2, maskWord);
        }
        // The record holds the vertical coordinate first, the file the horizontal one.
        const std::int16_t v = std::int16_t(hotY), h = std::int16_t(hotX);
        std::memcpy(out.bytes + 64, &v, 2);
        std::memcpy(out.bytes + 66, &h, 2);
        return FileResult::Record;
    }
    return FileResult::Arrow;
}

UCursor* UCursor::loadFromFile(FPath* path) {
    if (!path) return nullptr;
    FNFileSystem& files = FNFileSystem::getNative();
    FStream* stream = files.openRead(path, 0, nullptr);
    if (!stream) return nullptr;
    // The constructor reads everything it needs, so the stream can be closed straight away.
    // Unusable content still returns a cursor, one without a record of its own.
    auto* cursor = new UCursor(*stream);
    files.closeStream(stream);
    return cursor;
}

UCursor* UCursor::getCursor(int32 n) {
    if (const int32 at = findCached(n, 0); at >= 0) {
        UCursor* cursor = cache().at(at).cursor;
        cursor->addRef();
        return cursor;
    }
    UCursor* cursor = createStandardCursor(n);
    // The creation reference goes to the caller and this second one to the cache; if the cache
    // refuses the entry, only the second is given back.
    cursor->addRef();
    if (!cache().add({n, 0, cursor})) cursor->release();
    return cursor;
}

UCursor* UCursor::getCursor(int32 id, int32 file) {
    if (const int32 at = findCached(id, file); at >= 0) {
        UCursor* cursor = cache().at(at).cursor;
        cursor->addRef();
        return cursor;
    }
    auto* cursor = new UCursor(id, file);
    cursor->addRef();
    if (!cache().add({id, file, cursor})) cursor->release();
    return cursor;
}

void UCursor::registerCursor(int32 n, UCursor* cursor) {
    if (const int32 at = findCached(n, 0); at >= 0) {
        UCursor* old = cache().at(at).cursor;
        // The entry goes before the reference does, so the cache never points at a cursor it no
        // longer holds. Passing null stops here, and the next getCursor builds the standard cursor
        // again.
        cache().removeAt(at);
        old->release();
    }
    if (!cursor) return;
    cursor->addRef();
    if (!cache().add({n, 0, cursor})) cursor->release();
}

int32 UCursor::findCursorIndex(const char* name) {
    if (!name) return -1;
    for (int32 i = 0; i < kStandardCount; i++)
        if (std::strcmp(kCursorNames[i], name) == 0) return i;
    return -1;
}

UCursor* UCursor::getCursorByName(const char* name) {
    const int32 n = findCursorIndex(name);
    // As with getCursor, the caller must release the result.
    return n < 0 ? nullptr : getCursor(n);
}

const char* UCursor::getCursorName(int32 n) {
    return n >= 0 && n < kStandardCount ? kCursorNames[n] : nullptr;
}

bool UCursor::releaseCachedCursors() {
    // Tests the pointer instead of calling cache(), which would create an array just to find it
    // empty.
    if (!cachedCursors) return true;
    CmTArray<UCachedCursor>& entries = *cachedCursors;
    for (int32 i = 0; i < entries.getCount(); i++)
        if (UCursor* cursor = entries.at(i).cursor) {
            // Cleared before the release, so a lookup made meanwhile cannot find the cursor. The
            // entry stays in the array, and a later getCursor adds a fresh one.
            entries.at(i).cursor = nullptr;
            cursor->release();
        }
    return true;
}

bool UCursor::showNow() const {
    // A theme number takes precedence over a record. With neither, the cursor on screen is left
    // unchanged.
    if (isThemeCursor()) {
        plat::setThemeCursor(uint32(theme));
        return true;
    }
    if (!handle) return false;
    plat::setCursorRecord(*handle);
    return true;
}
