/*
 * Reads and writes uncompressed BMP files. Registration ties a file type, a detector for the "BM"
 * signature and a handler object together. For reading, readHeader() checks the headers, loads any
 * palette and leaves the stream at the first stored row; readBitmap() then turns each row into
 * 32-bit A,R,G,B pixels. writeBitmap() produces a 40-byte info header and bottom-up rows of at
 * most 24 bits per pixel. Rejected headers leave their reason in errorText through fail().
 */
#include "framework/ui/drawing/UBitmapFileHandler.h"

#include "framework/files/FCompressionStream.h"
#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FStream.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDibPalette.h"
#include "platform/PlatModuleEnd.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32 kFileHeaderSize = 14;
// Bounds how much a compressed stream may expand to. It is tested before each chunk, so the total
// can pass it by less than one chunk.
constexpr int64 kMaxExpandedSize = int64(1) << 30;

constexpr const char* kNoSignature = "'BM' signature not found!";
constexpr const char* kBadInfoSize = "Invalid info header size!";
constexpr const char* kCompressed = "Bitmap decompression not supported!";
constexpr const char* kBadDepth = "Bit depth not supported!";
constexpr const char* kTooLarge = "Bitmap size not supported!";
constexpr const char* kBadPalette = "Invalid palette size!";

// The result is unsigned in range, 0 to 65535: the bytes 0x34 0x12 give 0x1234.
int32 le16(const uint8* p) {
    return int32(p[0] | (p[1] << 8));
}

// Assembled unsigned so that the top byte is not shifted into a sign bit; the final cast makes FF
// FF FF FF come out as -1, which is how a negative height is recognised.
int32 le32(const uint8* p) {
    return int32(uint32(p[0]) | (uint32(p[1]) << 8) | (uint32(p[2]) << 16) | (uint32(p[3]) << 24));
}

// A short read counts as failure; a count of zero or less succeeds without touching the stream.
bool readExact(FStream& stream, void* buffer, int64 count) {
    return count <= 0 || stream.read(buffer, count) == count;
}

// Bytes of one stored row, rounded up to 4; 0 for widths or depths that give none.
int64 rowLength(int64 width, int32 bitCount) {
    if (width <= 0) return 0;
    int64 bytes = 0;
    if (bitCount == 1)
        bytes = (width + 7) / 8;
    else if (bitCount == 4)
        bytes = (width + 1) / 2;
    else
        bytes = width * (bitCount / 8);
    // Five pixels at 24 bits take 15 bytes and are stored in 16; ten pixels at 1 bit take 2 and
    // are stored in 4.
    return (bytes + 3) / 4 * 4;
}

bool isDecoded(int32 bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

} // namespace

// What readHeader() learns and readBitmap() needs. palette stays null above 8 bits per pixel,
// height is never negative because the direction is kept in topDown, and row is a buffer for one
// stored row, padding included.
struct UBitmapFileHandler::Header {
    int32 width = 0;
    int32 height = 0;
    bool topDown = false;
    int32 bitCount = 0;
    int32 horizontalResolution = 0;
    int32 verticalResolution = 0;
    std::unique_ptr<UDibPalette, void (*)(UDibPalette*)> palette{nullptr, [](UDibPalette* p) { p->release(); }};
    int64 rowLength = 0;
    std::vector<uint8> row;
};

// Made on first use and shared afterwards; callers get a reference to the one object and do not
// release it.
FFileType& UBitmapFileHandler::getFileType() {
    static std::atomic<FFileType*> type{nullptr};
    return plat::moduleSingleton(
        type, [] { return new FFileType("Bitmap File", "BMP", "bmp", "bmp", "image/bitmap"); }, [](CmObject* gone) { gone->release(); });
}

// Needs just two bytes of data; null or shorter input is answered with null, like any other
// signature.
FFileType* UBitmapFileHandler::detectBitmapType(unsigned char* data, long count) {
    return data && count >= 2 && data[0] == 'B' && data[1] == 'M' ? &getFileType() : nullptr;
}

// Repeated calls do nothing. The flag is set before the work, so a call arriving during
// registration returns at once as well.
void UBitmapFileHandler::registerBitmapType() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    static UTranslatableString description{"Bitmap File", false};
    FFileType& type = getFileType();
    type.setDescription(description.getText());
    FFileType::registerFileType(&type);
    FFileType::registerDetector(detectBitmapType);
    registerGraphicHandler(type, new UBitmapFileHandler);
}

// The caller receives a reference to release in either case: an added one on the same stream, or
// the only one on a new memory stream. Null gives null.
FStream* UBitmapFileHandler::expandStream(FStream* stream) {
    if (!stream || !stream->isKindOf("FCompressionStream")) {
        if (stream) stream->addRef();
        return stream;
    }
    auto* expanded = new FMemoryStream;
    const int64 expected = static_cast<FCompressionStream*>(stream)->getExpectedSize();
    // The announced size only prepares the memory stream. If it is missing or above the limit it
    // is ignored, and the loop below reads whatever actually arrives.
    if (expected > 0 && expected <= kMaxExpandedSize) {
        expanded->setSize(expected);
        expanded->setSize(0);
    }
    uint8 chunk[16384];
    for (int64 total = 0; total < kMaxExpandedSize;) {
        const int64 got = stream->read(chunk, int64(sizeof(chunk)));
        // The end of the data, a read error and a failed write all end the loop alike. What was
        // expanded so far is returned, and a file cut short shows up later when readExact() misses
        // bytes.
        if (got <= 0 || expanded->write(chunk, got) != got) break;
        total += got;
    }
    expanded->rewind();
    return expanded;
}

bool UBitmapFileHandler::fail(const char* text) {
    errorText.assign(text);
    return false;
}

bool UBitmapFileHandler::readHeader(FStream& stream, Header& header) {
    uint8 file[kFileHeaderSize];
    if (!readExact(stream, file, kFileHeaderSize) || file[0] != 'B' || file[1] != 'M') return fail(kNoSignature);
    // Taken as unsigned and widened, so an offset above 2 GB does not turn negative in the gap
    // computed below.
    const int64 pixelOffset = uint32(le32(file + 10));
    uint8 info[64];
    if (!readExact(stream, info, 4)) return fail(kBadInfoSize);
    const int32 infoSize = le32(info);
    // The size selects the header layout, and this check must come before the rest is read: info
    // has room for 64 bytes, the largest size accepted.
    if (infoSize != 12 && infoSize != 40 && infoSize != 64) return fail(kBadInfoSize);
    if (!readExact(stream, info + 4, infoSize - 4)) return fail(kBadInfoSize);

    int64 colorsUsed = 0;
    // The short header has 16-bit sides and neither compression, resolution nor colour count, so
    // 72 is assumed for the resolution and the palette is full length.
    if (infoSize == 12) {
        header.width = le16(info + 4);
        header.height = le16(info + 6);
        header.bitCount = le16(info + 10);
        header.horizontalResolution = header.verticalResolution = 72;
    } else {
        header.width = le32(info + 4);
        // Held in 64 bits so that negating the smallest 32-bit value does not overflow; it is
        // narrowed only after the check against kMaxSide.
        const int64 height = le32(info + 8);
        header.bitCount = le16(info + 14);
        if (le32(info + 16) != 0) return fail(kCompressed);
        header.horizontalResolution = le32(info + 24);
        header.verticalResolution = le32(info + 28);
        colorsUsed = le32(info + 32);
        // A negative height stores the rows top-down.
        header.topDown = height < 0;
        const int64 rows = header.topDown ? -height : height;
        if (rows > UBitmap::kMaxSide) return fail(kTooLarge);
        header.height = int32(rows);
    }
    // An unsupported depth and a width of zero or less both end up as 0 here and are refused
    // together.
    header.rowLength = isDecoded(header.bitCount) ? rowLength(header.width, header.bitCount) : 0;
    if (header.rowLength == 0) return fail(kBadDepth);
    // A height of 0 is let through on purpose: readBitmap() accepts it as an empty bitmap. The
    // check precedes the row allocation, which it keeps small.
    if (header.width > UBitmap::kMaxSide || (header.height > 0 && UBitmap::bufferSize(header.width, header.height, 4) <= 0))
        return fail(kTooLarge);
    header.row.assign(size_t(header.rowLength), 0);

    int64 paletteBytes = 0;
    if (header.bitCount <= 8) {
        const int64 full = int64(1) << header.bitCount;
        // A count of zero or less means a full palette: 2, 16 or 256 entries for depths 1, 4 and
        // 8. More than that is refused, fewer is allowed.
        int64 entries = infoSize == 12 || colorsUsed <= 0 ? full : colorsUsed;
        if (entries > full) return fail(kBadPalette);
        const int32 entrySize = infoSize == 12 ? 3 : 4;
        header.palette.reset(new UDibPalette(int32(entries)));
        std::vector<uint8> bytes(size_t(entries * entrySize));
        if (!readExact(stream, bytes.data(), int64(bytes.size()))) return fail(kBadPalette);
        for (int32 i = 0; i < int32(entries); ++i) {
            const uint8* e = bytes.data() + size_t(i) * size_t(entrySize);
            // Entries are stored blue, green, red, so the bytes 10 20 30 (hex) become 0x302010.
            // The fourth byte of the longer entries is ignored.
            header.palette->set(i, int32((uint32(e[2]) << 16) | (uint32(e[1]) << 8) | e[0]));
        }
        paletteBytes = int64(bytes.size());
    }
    // Bytes between the palette and the pixels. With a 40-byte header and 256 four-byte entries,
    // 14 + 40 + 1024 = 1078 have been read, so an offset of 1078 gives 0 and 1100 skips 22. A
    // smaller offset does not move the stream back.
    const int64 gap = pixelOffset - kFileHeaderSize - infoSize - paletteBytes;
    if (gap > 0 && stream.seek(gap, 1) < 0) return false;
    return true;
}

// The format goes into holder before the flags are tested, so a header-only call delivers it
// without touching the bitmap. A file that ends early gives false, with the rows decoded so far
// left in the bitmap.
bool UBitmapFileHandler::readBitmap(UDIBitmap& bitmap, FStream& stream, int32, int32 flags, FIDValueList* holder) {
    Header header;
    if (!readHeader(stream, header)) return false;
    if (holder) {
        auto* format = new UGraphicFormat;
        format->size = UPoint(header.width, header.height);
        format->horizontalResolution = header.horizontalResolution;
        format->verticalResolution = header.verticalResolution;
        format->bitDepth = header.bitCount;
        format->colorKind = header.bitCount <= 23 ? 1 : 2;
        holder->setObject(UGraphicFormat::kAttributeKey, format, 1);
    }
    if (flags & kHeaderOnly) return true;

    bitmap.setSize(header.width, header.height);
    if (header.height == 0) return true;
    if (!bitmap.allocate(32)) return false;
    const int32 rowBytes = bitmap.getRowBytes();
    UDibPalette* palette = header.palette.get();
    auto fromPalette = [palette](uint8* out, int32 index) {
        // A palette may be shorter than the depth allows, so an index past its end becomes opaque
        // black instead of reading outside it.
        const int32 color = palette && index < palette->getCount() ? palette->getEntry(index) : 0;
        out[0] = 255;
        out[1] = uint8(color >> 16);
        out[2] = uint8(color >> 8);
        out[3] = uint8(color);
    };
    for (int32 i = 0; i < header.height; ++i) {
        if (!readExact(stream, header.row.data(), header.rowLength)) return false;
        // Of three bottom-up rows, the first one read goes to y = 2 and the last to y = 0.
        const int32 y = header.topDown ? i : header.height - 1 - i;
        uint8* out = bitmap.getBuffer() + size_t(y) * size_t(rowBytes);
        const uint8* in = header.row.data();
        for (int32 x = 0; x < header.width; ++x, out += 4) {
            switch (header.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 reads byte 1 shifted by 6.
                fromPalette(out, (in[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // Even columns are in the high half of the byte, odd ones in the low half.
                fromPalette(out, x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2] & 15);
                break;
            case 8:
                fromPalette(out, in[x]);
                break;
            case 16: {
                const int32 v = le16(in + 2 * x);
                // Repeats the top bits in the low ones so that the full range is reached: 31
                // becomes 255 and 16 becomes 132. The sixteenth bit of the pixel is ignored.
                auto expand = [](int32 c) { return uint8((c << 3) | (c >> 2)); };
                out[0] = 255;
                out[1] = expand((v >> 10) & 31);
                out[2] = expand((v >> 5) & 31);
                out[3] = expand(v & 31);
                break;
            }
            case 24:
                out[0] = 255;
                // Files store blue first and the buffer red first, so the order is reversed.
                out[1] = in[3 * x + 2];
                out[2] = in[3 * x + 1];
                out[3] = in[3 * x];
                break;
            default:
                out[0] = in[4 * x + 3];
                out[1] = in[4 * x + 2];
                out[2] = in[4 * x + 1];
                out[3] = in[4 * x];
                break;
            }
        }
    }
    bitmap.premultiplyAlpha();
    return true;
}

// 32-bit bitmaps are written with 24 bits and lose their alpha; smaller depths keep theirs.
bool UBitmapFileHandler::writeBitmap(UDIBitmap& bitmap, FStream& stream, int32) {
    const int32 depth = bitmap.getBitDepth();
    const int32 bitCount = std::min(depth, 24);
    const int32 width = bitmap.getWidth();
    const int32 height = bitmap.getHeight();
    const int64 length = rowLength(width, bitCount);
    const int64 imageSize = length * height;
    const int32 paletteCount = bitmap.getPaletteCount();
    // The size fields of the file are 32 bits wide, so anything larger is refused before a byte is
    // written. 54 is the 14-byte file header plus the 40-byte info header.
    if (width <= 0 || height < 0 || !bitmap.getBuffer() || imageSize + 54 + 4 * int64(paletteCount) > 0xFFFFFFFFll)
        return false;

    // The caller's swap setting is cleared while the file is written. No path returns before it is
    // restored below, not even after a failed write.
    const int16 savedSwap = stream.swap;
    stream.swap = 0;
    // The chain stops at the first failed write, and ok then keeps the row loop from starting.
    bool ok = stream.writeInt8('B') && stream.writeInt8('M') &&
              stream.writeInt32u(uint32(imageSize + 4 * paletteCount + 54)) && stream.writeInt16u(0) &&
              stream.writeInt16u(0) && stream.writeInt32u(uint32(4 * paletteCount + 54)) && stream.writeInt32u(40) &&
              stream.writeInt32(width) && stream.writeInt32(height) && stream.writeInt16u(1) &&
              stream.writeInt16u(uint16(bitCount)) && stream.writeInt32u(0) && stream.writeInt32u(uint32(imageSize)) &&
              stream.writeInt32(0) && stream.writeInt32(0) && stream.writeInt32u(uint32(paletteCount)) &&
              stream.writeInt32u(0);

    // Starts zeroed and the loops fill only the pixel bytes, so the padding at the end of each row
    // is written as zeros.
    std::vector<uint8> row(size_t(length), 0);
    const int32 rowBytes = bitmap.getRowBytes();
    // The height was written as a positive number, which means bottom-up, so the last row goes
    // first.
    for (int32 y = height - 1; ok && y >= 0; --y) {
        const uint8* in = bitmap.getBuffer() + size_t(y) * size_t(rowBytes);
        if (depth == 32) {
            for (int32 x = 0; x < width; ++x) {
                row[size_t(3 * x)] = in[4 * x + 3];
                row[size_t(3 * x + 1)] = in[4 * x + 2];
                row[size_t(3 * x + 2)] = in[4 * x + 1];
            }
        } else if (depth == 24) {
            for (int32 x = 0; x < width; ++x) {
                row[size_t(3 * x)] = in[3 * x + 2];
                row[size_t(3 * x + 1)] = in[3 * x + 1];
                row[size_t(3 * x + 2)] = in[3 * x];
            }
        } else {
            // Rows of lower depths are already in packed form. The smaller of the two lengths is
            // copied, so neither buffer is overrun when their padding differs.
            std::memcpy(row.data(), in, size_t(std::min<int64>(length, rowBytes)));
        }
        ok = stream.write(row.data(), length) == length;
    }
    stream.swap = savedSwap;
    // A full disk shows when the buffered bytes go out.
    stream.flush();
    return ok && !stream.hasError();
}
