/*
 * Draws into small pixel buffers, loads images from memory, PNG files and callbacks, and compares
 * single bytes of the result. Pixels are four bytes with alpha first, then red, green and blue,
 * and rows start at the top, so pixel (x, y) begins at (y * width + x) * 4 in an unpadded buffer.
 * Drawing is read back only after the context has been destroyed or synchronize() has been called.
 * Images are counted objects that the tests release themselves.
 */
#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

TEST(PlatGraphicsTest, BitmapContextsWriteBackInTheirLayout) {
    for (auto alpha : {plat::AlphaInfo::kPremultipliedFirst, plat::AlphaInfo::kFirst}) {
        std::vector<uint8_t> pixels(4 * 2 * 4, 0);
        {
            // The inner block ends the context before the bytes are checked, so its drawing has
            // arrived in the buffer.
            auto context = plat::Context::createBitmap(pixels.data(), 4, 2, 16, alpha);
            ASSERT_TRUE(context);
            context->setRGBFillColor(1, 0, 0, 0.5);
            context->fillRect({0, 0, 4, 2});
        }
        EXPECT_NEAR(pixels[0], 128, 1);
        // Red at half alpha is stored as 255 in the straight layout and as about 255 * 0.5 = 128
        // in the premultiplied one.
        EXPECT_NEAR(pixels[1], alpha == plat::AlphaInfo::kFirst ? 255 : 128, 1);
    }
    std::vector<uint8_t> few(8);
    // Four pixels need 16 bytes a row, so 8 are refused, as is a width of zero.
    EXPECT_FALSE(plat::Context::createBitmap(few.data(), 4, 2, 8, plat::AlphaInfo::kFirst));
    EXPECT_FALSE(plat::Context::createBitmap(few.data(), 0, 2, 8, plat::AlphaInfo::kFirst));
}

TEST(PlatGraphicsTest, ImagesKeyTheirColourAndPremultiply) {
    // The first pixel is premultiplied: red 200 * 128 / 255 gives about 100. The second has
    // exactly the key colour 1, 2, 3 and becomes fully clear, alpha included.
    const uint8_t straight[] = {128, 200, 100, 50, 255, 1, 2, 3};
    const uint8_t key[] = {1, 2, 3};
    plat::Image* image = plat::Image::create(2, 1, 8, plat::AlphaInfo::kFirst, straight, key);
    ASSERT_NE(image, nullptr);
    uint8_t out[8];
    image->readPixels(out, 8);
    image->release();
    EXPECT_EQ(out[0], 128);
    EXPECT_NEAR(out[1], 100, 1);
    EXPECT_EQ(out[4] | out[5] | out[6] | out[7], 0);
    // The row length matches the width, 70000 * 4 = 280000, so it is the size that is refused. The
    // array holds just 8 bytes, so this must happen before pixels are read.
    EXPECT_EQ(plat::Image::create(70000, 1, 280000, plat::AlphaInfo::kFirst, straight), nullptr);
}

TEST(PlatGraphicsTest, PngRoundTripAndBadFiles) {
    const auto path = std::filesystem::temp_directory_path() / "plat-graphics-test.png";
    const uint8_t pixels[] = {255, 10, 20, 30, 128, 64, 0, 128, 0, 0, 0, 0};
    ASSERT_TRUE(plat::writePng(path.string(), pixels, 3, 1, 12));
    std::vector<uint8_t> read;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(plat::readPng(path.string(), read, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 4), (std::vector<uint8_t>{255, 10, 20, 30}));
    // PNG stores colour unpremultiplied, so the half-transparent pixel is converted on the way out
    // and back and may be off by one.
    EXPECT_NEAR(read[5], 64, 1);
    std::filesystem::remove(path);

    // Begins like a PNG but breaks off before the eight-byte signature is complete.
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(plat::decodePng(garbage, sizeof garbage, read, w, h));
    EXPECT_FALSE(plat::decodePng(nullptr, 0, read, w, h));
    EXPECT_FALSE(plat::readPng("/nonexistent/file.png", read, w, h));
}

TEST(PlatGraphicsTest, FarCoordinatesAndNoNumbersKeepTheContextWorking) {
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    auto context = plat::Context::createBitmap(pixels.data(), 8, 8, 32, plat::AlphaInfo::kPremultipliedFirst);
    const double nan = std::nan("");
    context->setLineWidth(nan);
    context->setAlpha(nan);
    // A zero scale would make the matrix impossible to invert. Neither this nor the NaN
    // translation may spoil the drawing that follows.
    context->scaleCTM(0, 1);
    context->translateCTM(nan, nan);
    context->setRGBFillColor(0, nan, 1, nan);
    // Covers the whole buffer from far outside it. Pixel (3, 3) must come out with full alpha and
    // blue, although both the context alpha and the fill alpha were given as NaN.
    context->fillRect({-2147483648.0, -2147483648.0, 4294967295.0, 4294967295.0});
    context->synchronize();
    EXPECT_EQ(pixels[(3 * 8 + 3) * 4], 255);
    EXPECT_EQ(pixels[(3 * 8 + 3) * 4 + 3], 255);
}

TEST(PlatGraphicsTest, ShadowOffsetsPointUpwards) {
    std::vector<uint8_t> pixels(20 * 20 * 4, 0);
    {
        auto context = plat::Context::createBitmap(pixels.data(), 20, 20, 80, plat::AlphaInfo::kPremultipliedFirst);
        const float black[] = {0, 0, 0, 1};
        context->setShadowWithColor(0, 5, 0, black);
        context->setRGBFillColor(1, 1, 1, 1);
        // The rect covers rows 10 to 14. A positive offset of 5 moves the shadow up to rows 5 to
        // 9, so row 6 is black and row 12 still white.
        context->fillRect({5, 10, 5, 5});
    }
    // Lifted by 5: the shadow lies above the rect.
    EXPECT_EQ(pixels[(6 * 20 + 7) * 4], 255);
    EXPECT_EQ(pixels[(6 * 20 + 7) * 4 + 1], 0);
    EXPECT_EQ(pixels[(12 * 20 + 7) * 4 + 1], 255);
}

} // namespace

namespace {

// Hands out bytes 0, 1, 2, ... and counts what it is asked.
struct CountingSource {
    std::size_t limit = 0;
    // Never exceeds limit, which keeps the subtraction in getBytes from wrapping around.
    std::size_t given = 0;
    int rewinds = 0;
    int releases = 0;

    // Gives fewer bytes than asked once the limit is near and 0 when it is reached, which is how a
    // source that runs dry shows itself.
    static std::size_t getBytes(void* info, void* buffer, std::size_t count) {
        auto* source = static_cast<CountingSource*>(info);
        const std::size_t n = std::min(count, source->limit - source->given);
        for (std::size_t i = 0; i < n; ++i)
            static_cast<std::uint8_t*>(buffer)[i] = std::uint8_t(source->given + i);
        source->given += n;
        return n;
    }
    static std::size_t skipBytes(void*, std::size_t count) { return count; }
    static void rewind(void* info) { ++static_cast<CountingSource*>(info)->rewinds; }
    static void releaseInfo(void* info) { ++static_cast<CountingSource*>(info)->releases; }
};

// The callbacks hold no state of their own; the info pointer passed along with this table selects
// the CountingSource they act on.
constexpr plat::Image::PixelSource kCounting = {CountingSource::getBytes, CountingSource::skipBytes,
                                                CountingSource::rewind, CountingSource::releaseInfo};

TEST(PlatGraphicsSourceTest, ImagesPullExactlyTheirBytesAndEndTheSourceOnce) {
    CountingSource exact;
    exact.limit = 1000;
    plat::Image* image = plat::Image::createFromSource(3, 2, 16, plat::AlphaInfo::kNoneSkipFirst, kCounting, &exact);
    ASSERT_NE(image, nullptr);
    // Two rows of 16 bytes make 32, so the 4 padding bytes after the 3 pixels of each row are
    // pulled too.
    EXPECT_EQ(exact.given, 32u) << "height x row bytes, never more";
    EXPECT_EQ(exact.rewinds, 1);
    // Checked while the image is still alive: the source is released during creation, not together
    // with the image.
    EXPECT_EQ(exact.releases, 1);
    image->release();

    CountingSource shortSource;
    // 20 bytes cannot fill the 32 needed. Creation fails, yet the source is still released exactly
    // once, as it is for a refused size.
    shortSource.limit = 20;
    EXPECT_EQ(plat::Image::createFromSource(3, 2, 16, plat::AlphaInfo::kFirst, kCounting, &shortSource), nullptr);
    EXPECT_EQ(shortSource.releases, 1);
    CountingSource refused;
    EXPECT_EQ(plat::Image::createFromSource(0, 2, 16, plat::AlphaInfo::kFirst, kCounting, &refused), nullptr);
    EXPECT_EQ(refused.releases, 1);
    EXPECT_EQ(refused.given, 0u);
}

TEST(PlatGraphicsSourceTest, TheOptionalImageInRectCutsAPart) {
    plat::resetOptionalFunctions();
    auto cut = reinterpret_cast<plat::ImageInRectFunction>(
        plat::lookupFunction("com.apple.CoreGraphics", "CGImageCreateWithImageInRect"));
    ASSERT_NE(cut, nullptr);
    std::vector<std::uint8_t> bytes(4 * 4 * 4, 0);
    // Each pixel carries its own index in red, so a cut can be recognised by its values: column 1
    // of row 2 is 2 * 4 + 1 = 9.
    for (int i = 0; i < 16; ++i) {
        bytes[size_t(i) * 4] = 255;
        bytes[size_t(i) * 4 + 1] = std::uint8_t(i);
    }
    plat::Image* whole = plat::Image::create(4, 4, 16, plat::AlphaInfo::kFirst, bytes.data());
    plat::Image* part = cut(whole, {1, 2, 2, 2});
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->width(), 2);
    std::vector<std::uint8_t> out(16);
    part->readPixels(out.data(), 8);
    EXPECT_EQ(out[1], 9) << "pixel (1, 2)";
    // A rect wholly outside the image yields null, not an empty image.
    EXPECT_EQ(cut(whole, {5, 5, 2, 2}), nullptr);
    part->release();
    whole->release();
}

} // namespace
