/*
 * Checks which icon is chosen for system types, file types and paths. SAMPLER_HEADLESS decides
 * between the two tests: set, the icons are built in and have a fixed size; unset, a PNG from the
 * icon theme below the XDG data folders is preferred and the built-in icon fills the gaps. The
 * icons handed out are released by the caller.
 */
#include "platform/PlatIcons.h"

#include "platform/PlatGraphics.h"
#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Packs four characters into a number with the first in the highest byte, so "fldr" becomes
// 0x666C6472. The text must have at least four characters.
std::uint32_t code(const char* text) {
    return std::uint32_t(text[0]) << 24 | std::uint32_t(text[1]) << 16 | std::uint32_t(text[2]) << 8 |
           std::uint32_t(text[3]);
}

TEST(PlatIconsTest, HeadlessIconsAreBuiltInAndTheSameEveryTime) {
    ScopedEnvironment headless("SAMPLER_HEADLESS", "1");
    struct Case {
        const char* type;
        const char* name;
    };
    for (const Case& c : {Case{"fldr", "folder"}, Case{"ofld", "folder.open"}, Case{"hdsk", "volume.2"},
                          Case{"flpy", "volume.4"}, Case{"cddr", "volume.8"}, Case{"srvr", "volume.32"}}) {
        plat::Icon* icon = plat::getSystemIcon(code(c.type));
        ASSERT_NE(icon, nullptr) << c.type;
        EXPECT_EQ(icon->name(), c.name);
        EXPECT_EQ(icon->width(), plat::Icon::kBuiltInSize);
        icon->release();
    }
    EXPECT_EQ(plat::getSystemIcon(code("zzzz")), nullptr);
    // With a type code of 0 the extension decides, and its case does not matter. With a null
    // extension the code decides and keeps its case in the name.
    plat::Icon* wav = plat::getFileTypeIcon(0, "WAV");
    plat::Icon* again = plat::getFileTypeIcon(0, "wav");
    plat::Icon* aiff = plat::getFileTypeIcon(code("AIFF"), nullptr);
    EXPECT_EQ(wav->name(), "document.wav");
    EXPECT_EQ(wav->pixels(), again->pixels());
    EXPECT_EQ(aiff->name(), "document.AIFF");
    EXPECT_NE(wav->pixels(), aiff->pixels()) << "types differ in their colour";
    for (plat::Icon* icon : {wav, again, aiff})
        icon->release();
    // Neither a code nor an extension leaves nothing to choose by.
    EXPECT_EQ(plat::getFileTypeIcon(0, ""), nullptr);
    EXPECT_EQ(plat::getIconForPath("/nonexistent/file"), nullptr);
    EXPECT_EQ(plat::getIconForPath(nullptr), nullptr);
}

TEST(PlatIconsTest, UsersGetTheIconThemesPng) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto data = std::filesystem::temp_directory_path() / ("plat-icons-" + std::to_string(::getpid()));
    const auto places = data / "icons" / "hicolor" / "48x48" / "places";
    std::filesystem::create_directories(places);
    std::vector<std::uint8_t> pixels(48 * 48 * 4, 255);
    ASSERT_TRUE(plat::writePng((places / "folder.png").string(), pixels.data(), 48, 48, 48 * 4));
    ScopedEnvironment desktop("SAMPLER_HEADLESS", nullptr);
    // Both variables point to the test's folder, so themes installed on the machine do not
    // influence the result.
    ScopedEnvironment home("XDG_DATA_HOME", data.c_str());
    ScopedEnvironment dirs("XDG_DATA_DIRS", data.c_str());
    plat::Icon* folder = plat::getSystemIcon(code("fldr"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->width(), 48);
    folder->release();
    // The theme holds only folder.png, so the open folder has to fall back.
    plat::Icon* open = plat::getSystemIcon(code("ofld"));
    EXPECT_EQ(open->width(), plat::Icon::kBuiltInSize) << "not in the theme: built in";
    open->release();
    std::filesystem::remove_all(data);
}

} // namespace
