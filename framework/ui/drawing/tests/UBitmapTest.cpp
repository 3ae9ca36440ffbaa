/*
 * Checks how a bitmap creates and drops its pixels, applies its transparent colour, and is scaled,
 * blended, tiled and fitted when drawn. Pixels come into being on demand, so tests that write them
 * call getImage() first. Results are judged in two ways: by reading bytes from a UDIBitmap that a
 * UOffscreen draws into, or by looking at the calls a DrawTrace recorded. Recorded rectangles are
 * x, y, width and height, while URect takes left, top, right and bottom.
 */
#include "framework/ui/drawing/UBitmap.h"

#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads into packed rows of width * 4 bytes, so callers can index the result without knowing the
// image's own row length. The caller still has to release the image.
std::vector<uint8> imagePixels(plat::Image* image) {
    std::vector<uint8> bytes(size_t(image->width()) * size_t(image->height()) * 4);
    image->readPixels(bytes.data(), image->width() * 4);
    return bytes;
}

// Sets pixel (x, y) of a plain bitmap to straight A,R,G,B bytes.
void setPixel(UBitmap& bitmap, int x, int y, uint8 a, uint8 r, uint8 g, uint8 b) {
    // Rows are taken to be packed, and neither the coordinates nor the buffer is checked, so
    // getImage() must have been called before.
    uint8* p = bitmap.getPixels() + (y * bitmap.getSize().x + x) * 4;
    p[0] = a;
    p[1] = r;
    p[2] = g;
    p[3] = b;
}

// Steps by getRowBytes() because the rows of this kind may be longer than their pixels. The
// pointer leads into the bitmap's own buffer.
const uint8* pixelAt(UDIBitmap& bitmap, int x, int y) {
    return bitmap.getBuffer() + y * bitmap.getRowBytes() + x * 4;
}

TEST(UBitmapTest, PixelsAreMadeWhenTheSizeIsAsked) {
    UBitmap bitmap(UPoint(4, 3));
    // getPixels() reports what is there without creating it, so this has to be checked before
    // getWidth().
    EXPECT_EQ(bitmap.getPixels(), nullptr);
    EXPECT_EQ(bitmap.getWidth(), 4);
    EXPECT_NE(bitmap.getPixels(), nullptr);
    EXPECT_EQ(bitmap.getHeight(), 3);
    EXPECT_EQ(bitmap.getBitDepth(), 32);
}

TEST(UBitmapTest, RefusedSizesHaveNoImageAndDrawAFrame) {
    UBitmap empty(UPoint(0, 0));
    UBitmap huge(UPoint(70000, 70000));
    // Here the sides look harmless, but 30000 * 30000 * 4 is 3,600,000,000 bytes, more than a
    // signed 32-bit number holds. For 70000 the pixel count of 4,900,000,000 is already beyond an
    // unsigned one.
    UBitmap tall(UPoint(30000, 30000));
    for (UBitmap* bitmap : {&empty, &huge, &tall}) {
        EXPECT_EQ(bitmap->getImage(), nullptr);
        EXPECT_EQ(bitmap->getWidth(), 0);
        URect bounds(1, 1, 1, 1);
        EXPECT_EQ(bitmap->getBounds(bounds), URect());
        EXPECT_EQ(bitmap->getSection(URect(0, 0, 2, 2)), nullptr);
    }
    UDIBitmap target(UPoint(20, 20), 32);
    UOffscreen device(&target);
    DrawTrace trace;
    huge.draw(&device, URect(0, 0, 10, 10), URect(2, 2, 12, 12), 4);
    // The destination is 10 wide and high, but the frame is stroked as 9 by 9 so that a line one
    // pixel thick ends inside it.
    EXPECT_EQ(trace.last("strokeRect"), (std::vector<double>{2, 2, 9, 9}));
    EXPECT_EQ(device.getPen().color, UColor(0));
}

TEST(UBitmapTest, TransparentColourReusesItsHeapColourAndMarksTheImageDirty) {
    UBitmap bitmap(UPoint(2, 2));
    bitmap.getImage();
    bitmap.setTransparentColor(UColor(0xFF00FFu));
    UColor* first = bitmap.getTransparentColor();
    bitmap.setTransparentColor(UColor(0x00FF00u));
    // The second colour is written into the existing object, so a pointer obtained earlier stays
    // good but now shows the new value.
    EXPECT_EQ(bitmap.getTransparentColor(), first);

    plat::Image* a = bitmap.getCGImage();
    plat::Image* b = bitmap.getCGImage();
    // While nothing has changed, both calls return the same image. Each still hands out its own
    // reference, hence two releases.
    EXPECT_EQ(a, b);
    a->release();
    b->release();
    bitmap.clearTransparentColor();
    EXPECT_EQ(bitmap.getTransparentColor(), nullptr);
    // Clearing the key does not rebuild the image; it marks it dirty, and the next getCGImage()
    // rebuilds it and resets the mark.
    EXPECT_TRUE(bitmap.isDirty());
    plat::Image* c = bitmap.getCGImage();
    EXPECT_FALSE(bitmap.isDirty());
    c->release();
}

TEST(UBitmapTest, OnlyTheHighBytesOfTheKeyCount) {
    // The second key has 16-bit components. The high byte of 0xFF80 is 0xFF, so both keys must
    // match the same pixel.
    for (const UColor& key : {UColor(0xFF00FFu), UColor(0xFF80, 0, 0xFF80)}) {
        UBitmap bitmap(UPoint(2, 1));
        bitmap.getImage();
        // The alpha of 0x7F shows that matching ignores alpha. The next pixel misses the key by
        // one step of red and must survive.
        setPixel(bitmap, 0, 0, 0x7F, 0xFF, 0x00, 0xFF);
        setPixel(bitmap, 1, 0, 0xFF, 0xFE, 0x00, 0xFF);
        bitmap.setTransparentColor(key);
        plat::Image* image = bitmap.getCGImage();
        const auto bytes = imagePixels(image);
        image->release();
        EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
        EXPECT_EQ(bytes[4], 0xFF);
        EXPECT_EQ(bytes[5], 0xFE);
    }
}

TEST(UBitmapTest, SourceRectIsScaledOntoTheDestinationAndClipped) {
    UBitmap source(UPoint(30, 30));
    source.getImage();
    // The colours encode the position, red for x and green for y. The largest value, 29 * 8 = 232,
    // still fits a byte.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            setPixel(source, x, y, 255, uint8(x * 8), uint8(y * 8), 0);
    UDIBitmap target(UPoint(200, 200), 32);
    {
        UOffscreen device(&target);
        device.drawBitmapRect(&source, URect(10, 10, 20, 20), URect(100, 100, 120, 120), 4);
    }
    const uint8* corner = pixelAt(target, 100, 100);
    // Ten source pixels cover twenty, so each fills a 2 x 2 block. Columns 100 and 101 show source
    // column 10 (red 80), 102 shows 11 (88) and 119 shows 19 (152). The exact values also rule out
    // smoothing between neighbours.
    EXPECT_EQ(corner[1], 80);
    EXPECT_EQ(corner[2], 80);
    EXPECT_EQ(pixelAt(target, 101, 101)[1], 80);
    EXPECT_EQ(pixelAt(target, 102, 100)[1], 88);
    EXPECT_EQ(pixelAt(target, 119, 119)[1], 152);
    EXPECT_EQ(pixelAt(target, 120, 120)[0], 0);
    EXPECT_EQ(pixelAt(target, 99, 99)[0], 0);
}

TEST(UBitmapTest, AlphaZeroAndModeThreeLeaveTheBitmapAsItWas) {
    UBitmap source(UPoint(2, 1));
    source.getImage();
    setPixel(source, 0, 0, 255, 255, 255, 255);
    setPixel(source, 1, 0, 255, 10, 20, 30);
    UDIBitmap target(UPoint(2, 1), 32);
    UOffscreen device(&target);
    DrawTrace trace;
    // Drawing with alpha 0 counts as success but issues no drawing call.
    EXPECT_TRUE(source.drawBlended(&device, URect(0, 0, 2, 1), URect(0, 0, 2, 1), 0, 4));
    EXPECT_EQ(trace.count("drawImage"), 0);
    source.draw(&device, URect(0, 0, 2, 1), URect(0, 0, 2, 1), UBitmap::kModeWhiteKey);
    // The white key applies to that one draw and must not remain on the source.
    EXPECT_FALSE(source.hasTransparentColor());
    // The device is still alive, so its drawing has to be completed before the target bytes are
    // read.
    device.getContext()->synchronize();
    EXPECT_EQ(pixelAt(target, 0, 0)[0], 0);
    EXPECT_EQ(pixelAt(target, 1, 0)[3], 30);
    // Source rects outside the bitmap draw nothing of it.
    source.draw(&device, URect(50, 50, 60, 60), URect(0, 0, 2, 1), 4);
    source.draw(&device, URect(0, 0, 0, 0), URect(0, 0, 2, 1), 4);
}

TEST(UBitmapTest, DisabledLookGreysAndFades) {
    UDIBitmap source(UPoint(1, 1), 32);
    uint8* p = source.getBuffer();
    p[0] = 255;
    p[1] = 90;
    p[2] = 120;
    p[3] = 150;
    UDIBitmap target(UPoint(1, 1), 32);
    {
        UOffscreen device(&target);
        device.drawBitmapRect(&source, URect(0, 0, 1, 1), URect(0, 0, 1, 1), UBitmap::kModeDisabled);
    }
    const uint8* q = target.getBuffer();
    // Alpha drops to a third, 255 / 3 = 85, and the different colour values 90, 120 and 150 come
    // out equal, which makes the pixel grey.
    EXPECT_EQ(q[0], 85);
    EXPECT_EQ(q[1], 32);
    EXPECT_EQ(q[2], 32);
    EXPECT_EQ(q[3], 32);
}

TEST(UBitmapTest, SectionCopiesThePartAndItsKey) {
    UBitmap bitmap(UPoint(8, 8));
    bitmap.getImage();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            setPixel(bitmap, x, y, 255, uint8(x * 30), uint8(y * 30), 7);
    bitmap.setTransparentColor(UColor(0x010203u));
    UBitmap* section = bitmap.getSection(URect(2, 3, 6, 7));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getWidth(), 4);
    const uint8* first = section->getPixels();
    // The section's first pixel is (2, 3) of the source, so red is 2 * 30 = 60 and green 3 * 30 =
    // 90.
    EXPECT_EQ(first[1], 60);
    EXPECT_EQ(first[2], 90);
    ASSERT_NE(section->getTransparentColor(), nullptr);
    EXPECT_EQ(section->getTransparentColor()->getRGB(), 0x010203u);
    section->release();
    // A rectangle without width gives no section at all, not an empty bitmap.
    EXPECT_EQ(bitmap.getSection(URect(5, 5, 5, 9)), nullptr);
}

TEST(UBitmapTest, CopyAndCloneHoldTheSourcePixels) {
    UBitmap bitmap(UPoint(3, 2));
    bitmap.getImage();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            setPixel(bitmap, x, y, 255, 40, uint8(x * 50), uint8(y * 50));
    auto* copy = static_cast<UBitmap*>(bitmap.clone());
    EXPECT_EQ(copy->getWidth(), 3);
    // The 24 bytes are 3 * 2 pixels of four bytes.
    EXPECT_EQ(std::vector<uint8>(copy->getPixels(), copy->getPixels() + 24),
              std::vector<uint8>(bitmap.getPixels(), bitmap.getPixels() + 24));
    // Other bitmaps may be listed too, so the test compares the change and not a fixed number.
    const int32 listed = UBitmap::countBitmapList();
    copy->release();
    EXPECT_EQ(UBitmap::countBitmapList(), listed - 1);
}

TEST(UBitmapTest, RebuildingTheColourSpaceDropsEveryImage) {
    UBitmap bitmap(UPoint(2, 2));
    bitmap.getImage();
    plat::Image* image = bitmap.getCGImage();
    image->release();
    UBitmap::rebuildColorSpace();
    EXPECT_EQ(bitmap.getPixels(), nullptr);
    ASSERT_NE(UColorSpace::getGlobal(), nullptr);
    // The dropped pixels are made anew by the size query, so the bitmap stays usable.
    EXPECT_EQ(bitmap.getWidth(), 2);
    UColorSpace::getGlobal()->release();
}

TEST(UBitmapTest, RebuildingTheColourSpaceKeepsPixelsAnOffscreenDrawsInto) {
    UBitmap bitmap(UPoint(4, 4));
    bitmap.getImage();
    {
        UOffscreen offscreen(&bitmap);
        UBitmap::rebuildColorSpace();
        // The offscreen draws straight into this buffer, so a rebuild must leave it alone while
        // the offscreen exists. Once the scope has ended, the same call drops it.
        ASSERT_NE(bitmap.getPixels(), nullptr);
        offscreen.setBrush(UBrush(UColor(uint32(0xFF00FF00))));
        offscreen.fillRect(URect(0, 0, 4, 4));
    }
    UBitmap::rebuildColorSpace();
    EXPECT_EQ(bitmap.getPixels(), nullptr);
}

// Records where a port draws bitmaps.
struct PortFixture : ::testing::Test {
    // The order of these members matters: the device is built on the canvas and the port on the
    // device, and they are destroyed in reverse.
    UDIBitmap canvas{UPoint(100, 100), 32};
    UOffscreen device{&canvas};
    UDrawPort port{&device, UPoint(0, 0)};
    DrawTrace trace;

    void SetUp() override {
        // Applying the clip first and clearing the trace afterwards keeps the fixture's own calls
        // out of what the tests count.
        device.applyClip();
        trace.clear();
    }
};

using UBitmapHelpersTest = PortFixture;

TEST_F(UBitmapHelpersTest, TilingDrawsWholeCopiesAndTheRemainder) {
    UDIBitmap tile(UPoint(10, 10), 32);
    drawBitmapTiledHorizontally(port, &tile, URect(0, 0, 25, 10), URect(0, 0, 100, 100));
    const auto draws = trace.all("clipToRect");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], (std::vector<double>{0, 0, 10, 10}));
    EXPECT_EQ(draws[1], (std::vector<double>{10, 0, 10, 10}));
    // Two whole tiles cover 20 of the 25, and the last one is clipped to the remaining 5.
    EXPECT_EQ(draws[2], (std::vector<double>{20, 0, 5, 10}));

    trace.clear();
    drawBitmapTiled(port, &tile, URect(0, 0, 25, 25), URect(0, 0, 12, 100));
    // Copies right of the update rect are skipped: two columns of three rows.
    EXPECT_EQ(trace.count("drawImage"), 6);

    trace.clear();
    drawBitmapTiledVertically(port, &tile, URect(0, 0, 10, 25), URect(0, 0, 100, 100));
    EXPECT_EQ(trace.last("clipToRect"), (std::vector<double>{0, 20, 10, 5}));
}

TEST_F(UBitmapHelpersTest, FittingKeepsTheAspect) {
    UDIBitmap wide(UPoint(100, 50), 32);
    drawBitmapFitted(port, &wide, URect(0, 0, 40, 40), false);
    // Fitting 100 x 50 into 40 x 40 scales by 0.4 to 40 x 20, and the spare height is split into
    // 10 above and below.
    EXPECT_EQ(trace.last("clipToRect"), (std::vector<double>{0, 10, 40, 20}));

    UDIBitmap small(UPoint(10, 6), 32);
    drawBitmapFitted(port, &small, URect(0, 0, 40, 40), false);
    // With false a smaller bitmap keeps its size and is just centred: (40 - 10) / 2 = 15 and (40 -
    // 6) / 2 = 17.
    EXPECT_EQ(trace.last("clipToRect"), (std::vector<double>{15, 17, 10, 6}));

    // Without an image nothing is scaled or divided.
    trace.clear();
    UBitmap missing(UPoint(0, 0));
    drawBitmapFitted(port, &missing, URect(0, 0, 40, 40), true);
    EXPECT_EQ(trace.count("drawImage"), 0);
}

} // namespace
