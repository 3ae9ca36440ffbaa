/*
 * Tests reading and writing of BMP files in memory. BmpSpec builds a file from chosen header
 * fields, palette and rows, read passes it through a new UBitmapFileHandler, and pixel looks at
 * the decoded A, R, G, B bytes. Around these stand tests for error texts, cut files, type
 * registration and detection, a byte-for-byte comparison of written output, and the expanding of
 * compressed streams. Since BmpSpec does not check its fields, the same builder serves good and
 * broken files.
 */
#include "framework/ui/drawing/UBitmapFileHandler.h"

#include "framework/files/FCompressionStream.h"
#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/PZlibEngine.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

// BMP fields are little-endian, so the low byte goes first: 40 becomes 28 00.
void put16(Bytes& b, int32 v) {
    b.push_back(uint8(v));
    b.push_back(uint8(v >> 8));
}
void put32(Bytes& b, int64 v) {
    // The cast to unsigned keeps the two's complement bits, so a height of -2 is written as FE FF
    // FF FF.
    for (int i = 0; i < 4; ++i) b.push_back(uint8(uint64(v) >> (8 * i)));
}

// The suite's own small BMP writer: header fields as given, then palette and rows as given.
struct BmpSpec {
    int32 infoSize = 40;
    int32 width = 2;
    int32 height = 2;
    int32 bitCount = 24;
    int32 compression = 0;
    // Written as given and independent of the palette's real length, which lets a test make the
    // two disagree.
    int32 colorsUsed = 0;
    int32 xRes = 2835;
    int32 yRes = 2835;
    std::vector<uint32> palette; // 0xRRGGBB
    int64 pixelOffset = -1;      // -1: right after the palette
    // Filler between palette and rows; the computed offset counts it, so a reader has to follow
    // the offset to find the pixels.
    Bytes gap;
    // Taken as they are: the test supplies the row order and the padding to 4 bytes.
    Bytes rows;

    Bytes build() const {
        Bytes b{'B', 'M'};
        // The 12-byte header goes with palette entries of three bytes, without the fourth filler
        // byte.
        const int32 entrySize = infoSize == 12 ? 3 : 4;
        // The 14 is the file header. With the defaults and a 3-byte gap the rows start at 14 + 40
        // + 0 + 3 = 57.
        const int64 offset =
            pixelOffset >= 0 ? pixelOffset : int64(14 + infoSize + int64(palette.size()) * entrySize + gap.size());
        // The file size stays 0 here, as the image size does below, so the good files also show
        // that reading does not depend on either.
        put32(b, 0);
        put16(b, 0);
        put16(b, 0);
        put32(b, offset);
        put32(b, infoSize);
        // This header has 16-bit sizes and ends after the bit count, with no fields for
        // compression, resolution or colors used.
        if (infoSize == 12) {
            put16(b, width);
            put16(b, height);
            put16(b, 1);
            put16(b, bitCount);
        } else {
            put32(b, width);
            put32(b, height);
            put16(b, 1);
            put16(b, bitCount);
            put32(b, compression);
            put32(b, 0);
            put32(b, xRes);
            put32(b, yRes);
            put32(b, colorsUsed);
            put32(b, 0);
            // Pads longer headers with zeros up to their stated size. A size below 40 other than
            // 12 still gets the full 40 bytes, as the bad-size cases do.
            for (int32 i = 40; i < infoSize; ++i) b.push_back(0);
        }
        for (uint32 c : palette) {
            // Palette entries are stored blue first, so 0x102030 becomes 30 20 10.
            b.push_back(uint8(c));
            b.push_back(uint8(c >> 8));
            b.push_back(uint8(c >> 16));
            if (entrySize == 4) b.push_back(0);
        }
        b.insert(b.end(), gap.begin(), gap.end());
        b.insert(b.end(), rows.begin(), rows.end());
        return b;
    }
};

struct ReadResult {
    bool ok = false;
    std::string error;
};

ReadResult read(const Bytes& bytes, UDIBitmap& bitmap, int32 flags = 0, FIDValueList* holder = nullptr) {
    // The stream's constructor takes a pointer to writable bytes, hence the cast; bytes has to
    // outlive the stream, which ends with this call.
    FMemoryStream stream(const_cast<uint8*>(bytes.data()), int32(bytes.size()));
    // A new handler for every call, so the error text belongs to this read and not to an earlier
    // one.
    UBitmapFileHandler handler;
    ReadResult result;
    result.ok = handler.readBitmap(bitmap, stream, 0, flags, holder);
    result.error = handler.getErrorText();
    return result;
}

// Premultiplied A, R, G, B at (x, y).
std::vector<int> pixel(UDIBitmap& bitmap, int x, int y) {
    // Goes through the bitmap's own row size, which need not be width * 4. The bitmap must have a
    // buffer, and x and y must lie inside it.
    const uint8* p = bitmap.getBuffer() + y * bitmap.getRowBytes() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint32> greyPalette(int n) {
    std::vector<uint32> out;
    // Entry i has i in all three channels (7 gives 0x070707), so a decoded channel shows which
    // palette index was read.
    for (int i = 0; i < n; ++i) out.push_back(uint32(i * 0x010101));
    return out;
}

TEST(UBitmapFileHandlerTest, DepthsAndHeaders) {
    // 24 bits, width 1: rows of 4 bytes, bottom row first.
    {
        BmpSpec spec;
        spec.width = 1;
        // Two rows of one pixel, blue first, with one padding byte each.
        spec.rows = {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0};
        UDIBitmap bitmap;
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        EXPECT_EQ(bitmap.getWidth(), 1);
        // The first stored row is the lower one: 10 20 30 in the file is red 0x30, green 0x20,
        // blue 0x10 at y = 1.
        EXPECT_EQ(pixel(bitmap, 0, 1), (std::vector<int>{255, 0x30, 0x20, 0x10}));
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 0x60, 0x50, 0x40}));
        // A negative height stores the rows top-down.
        spec.height = -2;
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        // The sign gives just the row order; the bitmap reports 2.
        EXPECT_EQ(bitmap.getHeight(), 2);
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 0x30, 0x20, 0x10}));
        // The 64-byte header reads the same.
        spec.infoSize = 64;
        // Back to a positive height, so the first stored row is again at the bottom.
        spec.height = 2;
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 0x60, 0x50, 0x40}));
    }
    // 4 bits, width 3: high nibble first, one 4-byte row.
    {
        BmpSpec spec;
        spec.width = 3;
        spec.height = 1;
        spec.bitCount = 4;
        spec.palette = greyPalette(16);
        // The nibbles 1, 2 and 3 are the pixels; the F after them and the next two bytes are
        // padding, and would show as 15 if taken for pixels.
        spec.rows = {0x12, 0x3F, 0xFF, 0xFF};
        UDIBitmap bitmap;
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        EXPECT_EQ(pixel(bitmap, 0, 0)[1], 1);
        EXPECT_EQ(pixel(bitmap, 1, 0)[1], 2);
        EXPECT_EQ(pixel(bitmap, 2, 0)[1], 3);
    }
    // 8 bits, colours used 0: 256 entries; an index past a short palette is black.
    {
        BmpSpec spec;
        spec.width = 2;
        spec.height = 1;
        spec.bitCount = 8;
        spec.palette = greyPalette(256);
        spec.rows = {200, 7, 0, 0};
        UDIBitmap bitmap;
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 200, 200, 200}));
        spec.colorsUsed = 4;
        // The rows still hold 200 and 7, both past a palette of four entries.
        spec.palette = greyPalette(4);
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 0, 0, 0}));
        EXPECT_EQ(pixel(bitmap, 1, 0), (std::vector<int>{255, 0, 0, 0}));
    }
    // 8 bits under the 12-byte header: 256 entries of 3 bytes, 72 x 72.
    {
        BmpSpec spec;
        spec.infoSize = 12;
        spec.width = 1;
        spec.height = 1;
        spec.bitCount = 8;
        spec.palette = greyPalette(256);
        spec.rows = {9, 0, 0, 0};
        UDIBitmap bitmap;
        // Starts empty, so the handler has to put the format there itself.
        FIDValueList holder;
        ASSERT_TRUE(read(spec.build(), bitmap, 0, &holder).ok);
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 9, 9, 9}));
        auto* format = static_cast<UGraphicFormat*>(holder.getObject(UGraphicFormat::kAttributeKey));
        ASSERT_NE(format, nullptr);
        // This header carries no resolution, so the xRes and yRes of the spec are not in the file
        // and 72 is the fallback.
        EXPECT_EQ(format->horizontalResolution, 72);
        EXPECT_EQ(format->verticalResolution, 72);
        EXPECT_EQ(format->bitDepth, 8);
        // A palette picture gives 1; the 24-bit file in the next test gives 2.
        EXPECT_EQ(format->colorKind, 1);
    }
    // 32 bits: the fourth byte is alpha; alpha 0 is transparent, others premultiplied.
    {
        BmpSpec spec;
        spec.height = 1;
        spec.bitCount = 32;
        // White with alpha 0, then full red with alpha 0x80, in the order blue, green, red, alpha.
        spec.rows = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x80};
        UDIBitmap bitmap;
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        // With alpha 0 the white is gone too, as premultiplied pixels require.
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{0, 0, 0, 0}));
        // Red comes out one below the alpha, as 255 * 128 / 256 cut to a whole number gives 127.
        EXPECT_EQ(pixel(bitmap, 1, 0), (std::vector<int>{0x80, 0x7F, 0, 0}));
    }
    // 1 bit from the palette, 16 bits as 5-5-5.
    {
        BmpSpec spec;
        spec.width = 3;
        spec.height = 1;
        spec.bitCount = 1;
        spec.palette = {0x000000, 0xFFFFFF};
        // 0xA0 is 1010 0000: the highest bit is the leftmost pixel, so the first three are white,
        // black, white.
        spec.rows = {0xA0, 0, 0, 0};
        UDIBitmap bitmap;
        ASSERT_TRUE(read(spec.build(), bitmap).ok);
        EXPECT_EQ(pixel(bitmap, 0, 0)[1], 255);
        EXPECT_EQ(pixel(bitmap, 1, 0)[1], 0);
        EXPECT_EQ(pixel(bitmap, 2, 0)[1], 255);
        BmpSpec wide;
        wide.width = 1;
        wide.height = 1;
        wide.bitCount = 16;
        wide.rows = {0x1F, 0x7C, 0, 0}; // 0x7C1F: red and blue full
        ASSERT_TRUE(read(wide.build(), bitmap).ok);
        // Five bits all set widen to 255, not to 248 as a plain shift by three would give.
        EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 255, 0, 255}));
    }
}

TEST(UBitmapFileHandlerTest, PixelOffsetsHeaderOnlyAndEmptyPictures) {
    BmpSpec spec;
    spec.width = 1;
    spec.height = 1;
    // Were the offset ignored, the pixel would be read from these bytes and all three channels
    // would be 0xEE.
    spec.gap = {0xEE, 0xEE, 0xEE};
    spec.rows = {1, 2, 3, 0};
    UDIBitmap bitmap;
    ASSERT_TRUE(read(spec.build(), bitmap).ok);
    EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 3, 2, 1}));
    // An offset inside the palette is ignored.
    BmpSpec inside;
    inside.width = 1;
    inside.height = 1;
    inside.bitCount = 8;
    inside.colorsUsed = 2;
    inside.palette = {0x000000, 0x00FF00};
    // Even before the palette, which begins at 54 and ends at 14 + 40 + 2 * 4 = 62. The rows are
    // read from 62, where index 1 gives green.
    inside.pixelOffset = 20;
    inside.rows = {1, 0, 0, 0};
    ASSERT_TRUE(read(inside.build(), bitmap).ok);
    EXPECT_EQ(pixel(bitmap, 0, 0), (std::vector<int>{255, 0, 255, 0}));

    // Header only: the format is stored, the bitmap left as it was.
    UDIBitmap untouched;
    FIDValueList holder;
    // A format is already there this time, unlike in the 12-byte case; after the read the entry
    // must hold the file's values.
    holder.setObject(UGraphicFormat::kAttributeKey, new UGraphicFormat, 1);
    EXPECT_TRUE(read(spec.build(), untouched, UGraphicFileHandler::kHeaderOnly, &holder).ok);
    // No pixels were decoded, so no buffer was made.
    EXPECT_EQ(untouched.getBuffer(), nullptr);
    EXPECT_EQ(untouched.getWidth(), 1);
    auto* format = static_cast<UGraphicFormat*>(holder.getObject(UGraphicFormat::kAttributeKey));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->size, UPoint(1, 1));
    EXPECT_EQ(format->horizontalResolution, 2835);
    EXPECT_EQ(format->colorKind, 2);

    BmpSpec empty;
    // No rows at all is a valid picture and not an error, whereas a width of 0 is refused in the
    // next test.
    empty.height = 0;
    UDIBitmap none;
    EXPECT_TRUE(read(empty.build(), none).ok);
    EXPECT_EQ(none.getHeight(), 0);
}

TEST(UBitmapFileHandlerTest, FailuresGiveTheirTexts) {
    struct Case {
        const char* what;
        BmpSpec spec;
        const char* error;
    };
    // Starts from a complete 2 x 2 file, so the one change made by the case is what the read fails
    // on.
    auto with = [](auto change) {
        BmpSpec spec;
        spec.rows = Bytes(16, 0);
        change(spec);
        return spec;
    };
    // Width errors share the text of the bit depth. The size cases reach the int32 limits:
    // 0x80000000 has no positive counterpart, and 30000 x 30000 pixels of 4 bytes need
    // 3,600,000,000 bytes, more than an int32 holds.
    const Case cases[] = {
        {"info 0", with([](BmpSpec& s) { s.infoSize = 0; }), "Invalid info header size!"},
        {"info 39", with([](BmpSpec& s) { s.infoSize = 39; }), "Invalid info header size!"},
        {"info 124", with([](BmpSpec& s) { s.infoSize = 124; }), "Invalid info header size!"},
        {"rle", with([](BmpSpec& s) { s.compression = 1; }), "Bitmap decompression not supported!"},
        {"bitfields", with([](BmpSpec& s) { s.compression = 3; }), "Bitmap decompression not supported!"},
        {"width 0", with([](BmpSpec& s) { s.width = 0; }), "Bit depth not supported!"},
        {"width -3", with([](BmpSpec& s) { s.width = -3; }), "Bit depth not supported!"},
        {"bits 0", with([](BmpSpec& s) { s.bitCount = 0; }), "Bit depth not supported!"},
        {"bits 2", with([](BmpSpec& s) { s.bitCount = 2; }), "Bit depth not supported!"},
        {"bits 12", with([](BmpSpec& s) { s.bitCount = 12; }), "Bit depth not supported!"},
        {"bits 64", with([](BmpSpec& s) { s.bitCount = 64; }), "Bit depth not supported!"},
        {"huge width", with([](BmpSpec& s) { s.width = 0x7FFFFFFF; }), "Bitmap size not supported!"},
        {"huge height", with([](BmpSpec& s) { s.height = 0x7FFFFFFF; }), "Bitmap size not supported!"},
        {"lowest height", with([](BmpSpec& s) { s.height = int32(0x80000000); }), "Bitmap size not supported!"},
        {"product", with([](BmpSpec& s) { s.width = s.height = 30000; }), "Bitmap size not supported!"},
        {"palette too big", with([](BmpSpec& s) {
             s.bitCount = 8;
             // 8-bit pixels can address 256 entries, so 257 is the first count that is too big.
             s.colorsUsed = 257;
         }),
         "Invalid palette size!"},
    };
    for (const Case& c : cases) {
        UDIBitmap bitmap;
        const ReadResult result = read(c.spec.build(), bitmap);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
    }
    UDIBitmap bitmap;
    Bytes notBmp = BmpSpec().build();
    // The rest of the file stays valid, so the signature alone causes the failure.
    notBmp[1] = 'X';
    EXPECT_EQ(read(notBmp, bitmap).error, "'BM' signature not found!");

    // A valid file cut at every offset fails cleanly; only the error of the last failure stays.
    BmpSpec spec;
    spec.bitCount = 8;
    spec.colorsUsed = 2;
    spec.palette = {0x102030, 0x405060};
    spec.rows = {0, 1, 0, 0, 1, 0, 0, 0};
    const Bytes full = spec.build();
    // The file has 14 + 40 + 8 + 8 = 70 bytes, so cuts run from 0 to 69. The last one lacks just a
    // padding byte of the final row and must still fail.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        UDIBitmap part;
        EXPECT_FALSE(read(Bytes(full.begin(), full.begin() + long(cut)), part).ok) << cut;
    }
}

TEST(UBitmapFileHandlerTest, RegistrationAndDetector) {
    UBitmapFileHandler::registerBitmapType();
    // The second call must do no harm: the lookups below still have to find the type and its
    // handler.
    UBitmapFileHandler::registerBitmapType();
    FFileType& type = UBitmapFileHandler::getFileType();
    EXPECT_STREQ(type.getExtension().str(), "bmp");
    UGraphicFileHandler* handler = findGraphicHandler(&type);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->isTypeOf("UBitmapFileHandler"));
    EXPECT_TRUE(handler->canWrite());
    unsigned char head[] = {'B', 'M', 0, 0};
    // The two letters are enough for the detector; the zeros behind them are no valid header.
    EXPECT_EQ(UBitmapFileHandler::detectBitmapType(head, 4), &type);
    head[1] = 'A';
    EXPECT_EQ(UBitmapFileHandler::detectBitmapType(head, 4), nullptr);
    EXPECT_EQ(UBitmapFileHandler::detectBitmapType(head, 1), nullptr);
    BmpSpec spec;
    spec.rows = Bytes(16, 0);
    const Bytes bytes = spec.build();
    FMemoryStream stream(const_cast<uint8*>(bytes.data()), int32(bytes.size()));
    // Here the type is found through the general detection, which knows it because of the
    // registration above.
    EXPECT_EQ(FFileType::detect(&stream), &type);
}

Bytes written(UDIBitmap& bitmap) {
    FMemoryStream stream;
    // Set to a nonzero value first, so the check after writing shows that the handler leaves the
    // caller's byte order setting as it found it.
    stream.swap = 1;
    UBitmapFileHandler handler;
    EXPECT_TRUE(handler.writeBitmap(bitmap, stream, 0));
    EXPECT_EQ(stream.swap, 1);
    // Copied out, because the stream and its data end with this function.
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

TEST(UBitmapFileHandlerTest, WritingGoldenRoundTripAndFullDisk) {
    UDIBitmap bitmap(UPoint(2, 2), 32);
    const uint8 colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    for (int i = 0; i < 4; ++i) {
        uint8* p = bitmap.getBuffer() + (i / 2) * bitmap.getRowBytes() + (i % 2) * 4;
        // Fully opaque, so premultiplied and straight colors are equal and the round trip below
        // can be compared exactly.
        p[0] = 255;
        p[1] = colors[i][0];
        p[2] = colors[i][1];
        p[3] = colors[i][2];
    }
    const Bytes bytes = written(bitmap);
    // 14 + 40 bytes of headers and 2 * 2 pixels of 4 bytes.
    ASSERT_EQ(bytes.size(), 70u);
    // sourcePath also copes with a relative __FILE__, so the fixture is found from another working
    // folder.
    const auto fixture = golden::sourcePath(__FILE__).parent_path() / "data" / "bmp-2x2-32.bmp";
    std::ifstream in(fixture, std::ios::binary);
    ASSERT_TRUE(in) << fixture;
    const Bytes expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, expected);

    UDIBitmap back;
    ASSERT_TRUE(read(bytes, back).ok);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(back, i % 2, i / 2), (std::vector<int>{255, colors[i][0], colors[i][1], colors[i][2]})) << i;

    // On Linux this device opens normally but refuses writes for lack of space, so the failure has
    // to come from writing. Systems without it skip this part.
    FNPath full("/dev/full", FPath::kFile);
    if (std::filesystem::exists("/dev/full")) {
        FNFileSystem& files = FNFileSystem::getNative();
        FStream* stream = files.openWrite(&full, 0, nullptr);
        ASSERT_NE(stream, nullptr);
        UBitmapFileHandler handler;
        EXPECT_FALSE(handler.writeBitmap(bitmap, *stream, 0));
        files.closeStream(stream);
    }
}

TEST(UBitmapFileHandlerTest, ExpandStreamReadsACompressedStreamFully) {
    BmpSpec spec;
    spec.width = 40;
    spec.height = 40;
    // 40 pixels of 3 bytes make 120 per row, a multiple of 4, so no padding is needed and the
    // whole file has 4854 bytes.
    spec.rows = Bytes(size_t(40 * 120), 0x33);
    const Bytes bytes = spec.build();
    auto* engine = new PZlibEngine;
    auto* sink = new FMemoryStream;
    {
        auto* packer = new FCompressionStream(sink, engine);
        ASSERT_TRUE(packer->beginCompression(0.5f));
        EXPECT_EQ(packer->write(bytes.data(), int64(bytes.size())), int64(bytes.size()));
        // Compression is ended before the packer is released, so the sink holds the complete data
        // when it is rewound.
        EXPECT_TRUE(packer->endCompression());
        packer->release();
    }
    // Writing left the sink at its end; decompression has to start at the first byte.
    sink->rewind();
    auto* unpacker = new FCompressionStream(sink, engine);
    ASSERT_TRUE(unpacker->beginDecompression(int64(bytes.size())));
    FStream* expanded = UBitmapFileHandler::expandStream(unpacker);
    ASSERT_NE(expanded, nullptr);
    ASSERT_TRUE(expanded->isKindOf("FMemoryStream"));
    // The whole content is there before any of it is asked for, which a stream that unpacks on
    // demand would not show.
    EXPECT_EQ(static_cast<FMemoryStream*>(expanded)->getSize(), int64(bytes.size()));
    UDIBitmap bitmap;
    UBitmapFileHandler handler;
    EXPECT_TRUE(handler.readBitmap(bitmap, *expanded, 0, 0, nullptr));
    // The corner farthest from the start, so the read went across the full width and height.
    EXPECT_EQ(pixel(bitmap, 39, 39), (std::vector<int>{255, 0x33, 0x33, 0x33}));
    expanded->release();
    unpacker->release();
    sink->release();
    engine->release();

    FMemoryStream plain;
    // A stream that needs no expanding comes back itself. The caller releases the result in both
    // cases, so it carries a reference of its own; plain lives on the stack and must not be ended
    // by that release.
    FStream* same = UBitmapFileHandler::expandStream(&plain);
    EXPECT_EQ(same, &plain);
    same->release();
    EXPECT_EQ(UBitmapFileHandler::expandStream(nullptr), nullptr);
}

} // namespace
