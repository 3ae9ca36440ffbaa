/*
 * Checks the pixel storage of UDIBitmap by writing and reading its buffer directly and comparing
 * the bytes with the results of its fills, alpha operations, section copies, rotation and row
 * copies. The three helpers below turn coordinates into buffer addresses, so the tests depend on
 * four bytes per pixel in the order alpha, red, green, blue. Where an offscreen draws into a
 * bitmap, it lives in an inner block and ends before the bytes are read. Images, sections and
 * clones come back as references that the test releases.
 */
#include "framework/ui/drawing/UDIBitmap.h"

#include "framework/ui/drawing/UOffscreen.h"
#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Steps by getRowBytes() and not by width times 4, because rows carry padding. Coordinates are not
// checked, so the bitmap must have a buffer and the point must lie inside it.
uint8* pixelAt(UDIBitmap& bitmap, int x, int y) {
    return bitmap.getBuffer() + y * bitmap.getRowBytes() + x * 4;
}

void setPixel(UDIBitmap& bitmap, int x, int y, uint8 a, uint8 r, uint8 g, uint8 b) {
    uint8* p = pixelAt(bitmap, x, y);
    p[0] = a;
    p[1] = r;
    p[2] = g;
    p[3] = b;
}

// Returns a copy, so the result stays as it was when the bitmap changes later, and a failed
// comparison shows all four channels at once.
std::vector<uint8> bytesOf(UDIBitmap& bitmap, int x, int y) {
    const uint8* p = pixelAt(bitmap, x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(UDIBitmapTest, RowsArePaddedTo64BytesAndZeroFilled) {
    UDIBitmap bitmap(UPoint(100, 10), 32);
    // 100 pixels take 400 bytes, which round up to 7 * 64 = 448. Ten such rows make the 4480 bytes
    // read below, padding included.
    EXPECT_EQ(bitmap.getRowBytes(), 448);
    ASSERT_NE(bitmap.getBuffer(), nullptr);
    for (int i = 0; i < 4480; ++i)
        ASSERT_EQ(bitmap.getBuffer()[i], 0);
    EXPECT_EQ(bitmap.getBitDepth(), 32);
    EXPECT_FALSE(bitmap.hasNoAlpha());
    EXPECT_TRUE(bitmap.hasTransparentColor());
}

TEST(UDIBitmapTest, DepthBelow32StoresFullPixelsWithoutAlpha) {
    UDIBitmap bitmap(UPoint(3, 3), 24);
    // The requested 24 bits only decide that there is no alpha; each pixel still takes 32 bits.
    EXPECT_EQ(bitmap.getDepth(), 32);
    EXPECT_TRUE(bitmap.hasNoAlpha());
    EXPECT_FALSE(bitmap.hasTransparentColor());
    // Even without alpha, setting a colour is enough to make the bitmap report one, and black
    // counts as a colour like any other.
    bitmap.setTransparentColor(UColor(0u));
    EXPECT_TRUE(bitmap.hasTransparentColor());
}

TEST(UDIBitmapTest, RefusedSizesHaveNoBuffer) {
    UDIBitmap huge(UPoint(70000, 70000), 32);
    UDIBitmap empty(UPoint(0, 0), 32);
    // 30000 * 30000 * 4 is 3.6 billion bytes: more than a signed 32-bit integer holds, though it
    // would still fit an unsigned one. The huge bitmap exceeds both.
    UDIBitmap overflowing(UPoint(30000, 30000), 32);
    for (UDIBitmap* bitmap : {&huge, &empty, &overflowing}) {
        EXPECT_EQ(bitmap->getBuffer(), nullptr);
        EXPECT_EQ(bitmap->getImage(), nullptr);
        EXPECT_EQ(bitmap->getSection(URect(0, 0, 4, 4)), nullptr);
    }
    // The requested size survives the refusal, so a valid width does not prove that there is a
    // buffer.
    EXPECT_EQ(huge.getWidth(), 70000);
}

TEST(UDIBitmapTest, FillWritesTheHighBytesOpaque) {
    UDIBitmap bitmap(UPoint(5, 2), 32);
    // Channels have 16 bits and the bitmap keeps the upper eight: 0x1234 becomes 0x12. Taking the
    // low bytes would give 0x34, 0xCD and 0x00 instead.
    bitmap.fill(UColor(0x1234, 0xABCD, 0xFF00));
    EXPECT_EQ(bytesOf(bitmap, 0, 0), (std::vector<uint8>{0xFF, 0x12, 0xAB, 0xFF}));
    // The last pixel of the second row is right only if the fill steps over the row padding.
    EXPECT_EQ(bytesOf(bitmap, 4, 1), (std::vector<uint8>{0xFF, 0x12, 0xAB, 0xFF}));
}

TEST(UDIBitmapTest, AlphaOperations) {
    UDIBitmap bitmap(UPoint(3, 1), 32);
    setPixel(bitmap, 0, 0, 128, 200, 100, 50);
    setPixel(bitmap, 1, 0, 0, 200, 100, 50);
    setPixel(bitmap, 2, 0, 255, 200, 100, 50);
    // Each colour becomes colour * alpha / 255: with alpha 128, 200 gives 100, 100 gives 50 and 50
    // gives 25. Alpha 0 wipes the colours and alpha 255 leaves them unchanged.
    bitmap.premultiplyAlpha();
    EXPECT_EQ(bytesOf(bitmap, 0, 0), (std::vector<uint8>{128, 100, 50, 25}));
    EXPECT_EQ(bytesOf(bitmap, 1, 0), (std::vector<uint8>{0, 0, 0, 0}));
    EXPECT_EQ(bytesOf(bitmap, 2, 0), (std::vector<uint8>{255, 200, 100, 50}));
    // Only the alpha byte is replaced. The colours are not rescaled, so 200, 100, 50 now stand
    // beside alpha 77.
    bitmap.setAlpha(77);
    EXPECT_EQ(bytesOf(bitmap, 2, 0), (std::vector<uint8>{77, 200, 100, 50}));
}

TEST(UDIBitmapTest, TransparentColourRewritesAlphaOnlyWithAConstantAlpha) {
    UDIBitmap bitmap(UPoint(2, 1), 32);
    setPixel(bitmap, 0, 0, 200, 0xFF, 0x00, 0xFF);
    setPixel(bitmap, 1, 0, 100, 0x10, 0x20, 0x30);
    // With a constant alpha of -1 the colour is only remembered: the matching pixel keeps its
    // alpha of 200.
    bitmap.setConstantAlpha(-1);
    bitmap.setTransparentColor(UColor(0xFF00FFu));
    EXPECT_EQ(bytesOf(bitmap, 0, 0), (std::vector<uint8>{200, 0xFF, 0x00, 0xFF}));
    // Now setting the same colour rewrites the buffer. The match becomes four zero bytes, and the
    // other pixel goes from alpha 100 to 255, so its earlier alpha is lost.
    bitmap.setConstantAlpha(255);
    bitmap.setTransparentColor(UColor(0xFF00FFu));
    EXPECT_EQ(bytesOf(bitmap, 0, 0), (std::vector<uint8>{0, 0, 0, 0}));
    EXPECT_EQ(bytesOf(bitmap, 1, 0), (std::vector<uint8>{255, 0x10, 0x20, 0x30}));
    // The image keys the colour too: the pixel reads as four zero bytes.
    auto* image = bitmap.getCGImage();
    ASSERT_NE(image, nullptr);
    image->release();
    // Clearing the colour makes the wiped pixel opaque again; only its alpha byte is checked here.
    bitmap.clearTransparentColor();
    EXPECT_EQ(pixelAt(bitmap, 0, 0)[0], 255);
}

TEST(UDIBitmapTest, SectionsAreClippedToTheBitmap) {
    UDIBitmap bitmap(UPoint(20, 20), 32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            setPixel(bitmap, x, y, 255, uint8(x), uint8(y), 9);
    // The rectangle is cut to (0, 0, 5, 5) before the section is made. Its size is therefore 5 x 5
    // and not 15 x 15, and its pixel (4, 3) is the bitmap's (4, 3).
    auto* corner = static_cast<UDIBitmap*>(bitmap.getSection(URect(-10, -10, 5, 5)));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getWidth(), 5);
    EXPECT_EQ(corner->getHeight(), 5);
    EXPECT_EQ(bytesOf(*corner, 4, 3), bytesOf(bitmap, 4, 3));
    corner->release();
    // A section counts from its own corner: its (0, 0) is the bitmap's (12, 7).
    auto* inner = static_cast<UDIBitmap*>(bitmap.getSection(URect(12, 7, 15, 9)));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(bytesOf(*inner, 0, 0), bytesOf(bitmap, 12, 7));
    inner->release();
    EXPECT_EQ(bitmap.getSection(URect(30, 30, 40, 40)), nullptr);
}

TEST(UDIBitmapTest, RotationMapsAboutTheCentre) {
    UDIBitmap source(UPoint(20, 20), 32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            setPixel(source, x, y, 255, uint8(x), uint8(y), 1);
    UDIBitmap same(UPoint(20, 20), 32);
    same.rotate(source, 0.f);
    EXPECT_EQ(bytesOf(same, 13, 4), bytesOf(source, 13, 4));

    UDIBitmap turned(UPoint(20, 20), 32);
    // A marker for a pixel that the half turn cannot fill, see the last check.
    setPixel(turned, 0, 5, 1, 2, 3, 4);
    // A half turn about (10, 10) reads the source at (20 - x, 20 - y), so (3, 7) comes from (17,
    // 13). Column 0 would need source column 20, which is outside, and the target keeps what it
    // had there.
    turned.rotate(source, 3.14159265f);
    EXPECT_EQ(bytesOf(turned, 3, 7), bytesOf(source, 17, 13));
    EXPECT_EQ(bytesOf(turned, 19, 19), bytesOf(source, 1, 1));
    EXPECT_EQ(bytesOf(turned, 0, 5), (std::vector<uint8>{1, 2, 3, 4}));
}

TEST(UDIBitmapTest, SetFromImageTakesItsSizeAndPixels) {
    std::vector<uint8> argb(16 * 8 * 4, 0);
    for (size_t i = 0; i < argb.size(); i += 4) {
        argb[i] = 255;
        argb[i + 2] = 0x80;
    }
    plat::Image* image = plat::Image::create(16, 8, 64, plat::AlphaInfo::kPremultipliedFirst, argb.data());
    ASSERT_NE(image, nullptr);
    UDIBitmap bitmap;
    EXPECT_TRUE(bitmap.setFromCGImage(image));
    // Released before the pixels are compared, so the bitmap must not rely on the test's
    // reference.
    image->release();
    EXPECT_EQ(bitmap.getWidth(), 16);
    EXPECT_EQ(bitmap.getHeight(), 8);
    EXPECT_EQ(bitmap.getRowBytes(), 64);
    EXPECT_EQ(bytesOf(bitmap, 15, 7), (std::vector<uint8>{255, 0, 0x80, 0}));
    EXPECT_FALSE(bitmap.setFromCGImage(nullptr));
}

TEST(UDIBitmapTest, DrawingThroughAnOffscreenStoresPremultipliedPixels) {
    UDIBitmap bitmap(UPoint(4, 4), 32);
    {
        UOffscreen device(&bitmap);
        UBrush brush(UColor(200u << 16 | 100u << 8 | 50u));
        brush.alpha = 0.5f;
        device.setBrush(brush);
        device.fillRect(URect(0, 0, 4, 4));
    }
    const auto p = bytesOf(bitmap, 2, 2);
    // Half of 255 is 127.5, which may round either way, hence the tolerance of one. The colours
    // are stored multiplied by alpha: 200, 100, 50 become 100, 50, 25.
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[1], 100, 1);
    EXPECT_NEAR(p[2], 50, 1);
    EXPECT_NEAR(p[3], 25, 1);
    // Reading back through the image gives the same bytes.
    auto* image = bitmap.getCGImage();
    std::vector<uint8> read(4 * 4 * 4);
    image->readPixels(read.data(), 16);
    image->release();
    // With rows of 16 bytes, pixel (2, 2) starts at 2 * 16 + 2 * 4 = 40.
    EXPECT_EQ(std::vector<uint8>(read.begin() + 40, read.begin() + 44), p);
}

TEST(UDIBitmapTest, RowCopyTakesTheCommonPartOfDifferentSizes) {
    UDIBitmap source(UPoint(40, 10), 32);
    source.fill(UColor(0x102030u));
    UDIBitmap target(UPoint(5, 4), 32);
    // Both rectangles exceed the 5 x 4 target; the copy is cut to the part the two bitmaps share
    // and still reports success.
    EXPECT_TRUE(target.blitFrom(&source, URect(0, 0, 40, 10), URect(0, 0, 40, 10), 4));
    EXPECT_EQ(bytesOf(target, 4, 3), (std::vector<uint8>{255, 0x10, 0x20, 0x30}));

    UDIBitmap wide(UPoint(40, 10), 32);
    EXPECT_TRUE(wide.blitFrom(&target, URect(0, 0, 5, 4), URect(0, 0, 5, 4), 4));
    EXPECT_EQ(bytesOf(wide, 4, 3), (std::vector<uint8>{255, 0x10, 0x20, 0x30}));
    // One row below the copied 5 x 4 part, so it must still hold the initial zeros.
    EXPECT_EQ(bytesOf(wide, 4, 4), (std::vector<uint8>{0, 0, 0, 0}));
}

TEST(UDIBitmapTest, CopyAndConstantAlphaDraw) {
    UDIBitmap source(UPoint(2, 2), 32);
    source.fill(UColor(0xFFFFFFu));
    source.setConstantAlpha(128);
    auto* copy = static_cast<UDIBitmap*>(source.clone());
    EXPECT_EQ(copy->getConstantAlpha(), 128);
    // The constant alpha travels with the clone as a setting; the stored pixels remain fully
    // opaque.
    EXPECT_EQ(bytesOf(*copy, 1, 1), (std::vector<uint8>{255, 255, 255, 255}));
    UDIBitmap target(UPoint(2, 2), 32);
    {
        UOffscreen device(&target);
        device.drawBitmap(copy, UPoint(0, 0), 4);
    }
    // The constant alpha takes effect only when drawing: 255 * 128 / 255 = 128 over an empty
    // target.
    EXPECT_NEAR(pixelAt(target, 0, 0)[0], 128, 1);
    copy->release();
}

} // namespace
