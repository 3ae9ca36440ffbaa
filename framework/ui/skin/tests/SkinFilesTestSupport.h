#pragma once

// Skin folders for the loading and resource tests: a temporary folder written with skin texts,
// PNG, BMP and cursor files, a resource file built from it, the window scheme and the standard
// cursors put back afterwards.

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIWizard.h"
#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace skintest {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A cursor file of one 32x32 1-bit entry with that hot spot; its top-left pixel is black.
inline Bytes cursorFile(int hotX, int hotY) {
    Bytes b;
    put16(b, 0);
    put16(b, 2);
    put16(b, 1);
    const std::uint32_t imageSize = 40 + 8 + 128 + 128;
    b.insert(b.end(), {32, 32, 2, 0});
    put16(b, std::uint32_t(hotX));
    put16(b, std::uint32_t(hotY));
    put32(b, imageSize);
    put32(b, 6 + 16);
    put32(b, 40);
    put32(b, 32);
    put32(b, 64);
    put16(b, 1);
    put16(b, 1);
    b.resize(b.size() + 24 + 8, 0);
    Bytes xorMask(128, 0), andMask(128, 0xFF);
    // Row 0 is stored last: its first pixel black (AND 0, XOR 0).
    andMask[124] = 0x7F;
    b.insert(b.end(), xorMask.begin(), xorMask.end());
    b.insert(b.end(), andMask.begin(), andMask.end());
    return b;
}

// A 24-bit bottom-up BMP whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
inline Bytes bmpFile(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    const std::uint32_t rowBytes = (std::uint32_t(width) * 3 + 3) & ~3u;
    Bytes b{'B', 'M'};
    put32(b, 54 + rowBytes * std::uint32_t(height));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, std::uint32_t(width));
    put32(b, std::uint32_t(height));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, rowBytes * std::uint32_t(height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
        }
        b.resize(start + rowBytes, 0);
    }
    return b;
}

// The pixel of a 32-bit bitmap as 0xAARRGGBB (premultiplied), 0 outside it or without pixels.
inline std::uint32_t pixelAt(UBitmap* bitmap, int x, int y) {
    auto* pixels = dynamic_cast<UDIBitmap*>(bitmap);
    if (!pixels || !pixels->getBuffer() || x < 0 || y < 0 || x >= pixels->getWidth() || y >= pixels->getHeight())
        return 0;
    const std::uint8_t* p = pixels->getBuffer() + size_t(y) * size_t(pixels->getRowBytes()) + size_t(x) * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Every pixel of two 32-bit bitmaps is the same.
inline bool samePixels(UBitmap* a, UBitmap* b) {
    if (!a || !b || a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight()) return false;
    for (int y = 0; y < a->getHeight(); ++y)
        for (int x = 0; x < a->getWidth(); ++x)
            if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
    return true;
}

// A temporary folder of skin files, removed with the fixture; the skin options, the window scheme
// (a fresh one for the test) and the standard cursors are put back.
class SkinFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        savedOptions = UIWizard::skinOptions;
        auto* scheme = new UScheme;
        UScheme::setApplicationScheme(scheme);
        scheme->release();
    }
    void TearDown() override {
        UIWizard::skinOptions = savedOptions;
        UIWizard::deleteInstance();
        UScheme::setApplicationScheme(nullptr);
        for (int32 i = 0; i < UCursor::kStandardCount; ++i)
            UCursor::registerCursor(i, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path at(const std::string& relative) const { return root / relative; }
    void write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(at(relative).parent_path());
        std::ofstream(at(relative), std::ios::binary) << bytes;
    }
    void writeBytes(const std::string& relative, const Bytes& bytes) const {
        write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // Opaque pixels of colour(x, y) as 0xRRGGBB.
    void writePng(const std::string& relative, int width, int height,
                  const std::function<std::uint32_t(int, int)>& colour) const {
        std::filesystem::create_directories(at(relative).parent_path());
        Bytes bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t c = colour(x, y);
                bytes.insert(bytes.end(), {0xFF, std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
            }
        ASSERT_TRUE(plat::writePng(at(relative).string(), bytes.data(), width, height, width * 4));
    }
    void writePng(const std::string& relative, int width, int height, std::uint32_t colour) const {
        writePng(relative, width, height, [colour](int, int) { return colour; });
    }
    FNPath file(const std::string& relative) const { return FNPath(at(relative).c_str(), FPath::kFile); }
    FNPath folder(const std::string& relative) const { return FNPath(at(relative).c_str(), FPath::kFolder); }
    // A resource file built from the folder, with its subfolders.
    bool buildArchive(const std::string& sourceFolder, const std::string& archive) const {
        FNPath archivePath = file(archive);
        FNPath source = folder(sourceFolder);
        auto* built = new FResourceArchive(&archivePath);
        const bool ok = built->build(&source, FResourceArchive::kIncludeSubFolders, nullptr, nullptr);
        built->close();
        built->release();
        return ok;
    }

    std::filesystem::path root;
    int32 savedOptions = 0;
};

} // namespace skintest
