#pragma once

// Render checks against golden PNGs the project rendered itself: at most 8 levels apart per
// channel on at most 0.5 % of the pixels. UPDATE_GOLDEN=1 rewrites the goldens; a failure
// leaves the actual, expected and diff PNGs in the temporary folder. Fonts are pinned to the
// DejaVu fixture before anything asks fontconfig.

#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

// A source file's path as the compiler named it (__FILE__). A compiler cache may name it relative
// to the build folder, so a relative name is looked for above the running test program.
inline std::filesystem::path sourcePath(const char* file) {
    const std::filesystem::path path(file);
    if (path.is_absolute()) return path;
    std::error_code error;
    for (auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path(); !error;
         folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / path)) return folder / path;
        if (folder == folder.root_path() || folder.empty()) break;
    }
    return path;
}

inline std::filesystem::path dataFolder() {
    return sourcePath(__FILE__).parent_path() / "data";
}

// Set before main, so the first font lookup reads the fixture.
inline const bool fontsPinned = [] {
    const std::string file = (dataFolder() / "fonts.conf").string();
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    return true;
}();

// The goldens of a test source: data/golden beside it (pass __FILE__).
inline std::filesystem::path goldenFolderBeside(const char* testFile) {
    return sourcePath(testFile).parent_path() / "data" / "golden";
}

// A text kept in the repository: text must equal the file's bytes. UPDATE_GOLDEN=1 writes it
// instead, which is no comparison.
inline ::testing::AssertionResult matchesTextRecord(const std::filesystem::path& file, const std::string& text) {
    if (const char* update = std::getenv("UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::create_directories(file.parent_path());
        if (!(std::ofstream(file, std::ios::binary) << text))
            return ::testing::AssertionFailure() << "cannot write " << file;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no record at " << file;
    std::stringstream kept;
    kept << in.rdbuf();
    if (kept.str() == text) return ::testing::AssertionSuccess();
    // The first line that differs is what a reader needs.
    std::istringstream a(kept.str()), b(text);
    std::string wanted, got;
    int line = 0;
    for (bool same = true; same;) {
        line++;
        if (!std::getline(a, wanted)) wanted = "(end)";
        if (!std::getline(b, got)) got = "(end)";
        same = wanted == got && wanted != "(end)";
    }
    return ::testing::AssertionFailure() << file << " differs at line " << line << "\nkept: " << wanted
                                         << "\nmade: " << got << "\nrun with UPDATE_GOLDEN=1 to write it";
}

constexpr int kChannelTolerance = 8;
constexpr double kPixelShare = 0.005;

// Premultiplied A,R,G,B pixels compared with data/golden/<name>.png.
inline ::testing::AssertionResult matchesGolden(const std::string& name, const std::uint8_t* bytes, std::int32_t width,
                                                std::int32_t height, std::int32_t rowBytes) {
    const auto goldenPath = dataFolder() / "golden" / (name + ".png");
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(goldenPath.parent_path());
        if (!plat::writePng(goldenPath.string(), bytes, width, height, rowBytes))
            return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        return ::testing::AssertionSuccess();
    }
    const auto failures = std::filesystem::temp_directory_path() / "golden-failures";
    std::filesystem::create_directories(failures);
    const auto actualPath = failures / (name + "-actual.png");
    std::vector<std::uint8_t> expected;
    std::int32_t ew = 0, eh = 0;
    if (!plat::readPng(goldenPath.string(), expected, ew, eh)) {
        plat::writePng(actualPath.string(), bytes, width, height, rowBytes);
        return ::testing::AssertionFailure() << "no golden " << goldenPath << "; actual in " << actualPath;
    }
    if (ew != width || eh != height) {
        plat::writePng(actualPath.string(), bytes, width, height, rowBytes);
        return ::testing::AssertionFailure() << "golden is " << ew << "x" << eh << ", render " << width << "x" << height
                                             << "; actual in " << actualPath;
    }
    // The golden went through PNG (straight alpha): compare the render after the same trip.
    std::vector<std::uint8_t> actual;
    std::int32_t aw = 0, ah = 0;
    if (!plat::writePng(actualPath.string(), bytes, width, height, rowBytes) ||
        !plat::readPng(actualPath.string(), actual, aw, ah))
        return ::testing::AssertionFailure() << "cannot write " << actualPath;
    std::vector<std::uint8_t> diff(actual.size(), 0);
    std::int64_t differing = 0;
    for (std::size_t i = 0; i < actual.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(actual[i + c]) - int(expected[i + c])));
        if (worst > kChannelTolerance) ++differing;
        diff[i] = 255;
        diff[i + 1] = std::uint8_t(std::min(255, worst * 8));
    }
    const auto allowed = std::int64_t(double(width) * height * kPixelShare);
    if (differing <= allowed) {
        std::filesystem::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    const auto expectedPath = failures / (name + "-expected.png");
    const auto diffPath = failures / (name + "-diff.png");
    plat::writePng(expectedPath.string(), expected.data(), width, height, width * 4);
    plat::writePng(diffPath.string(), diff.data(), width, height, width * 4);
    return ::testing::AssertionFailure() << differing << " pixels differ (allowed " << allowed << "); see "
                                         << actualPath << ", " << expectedPath << ", " << diffPath;
}

} // namespace golden
