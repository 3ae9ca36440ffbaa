/*
 * Looks up special folders with the environment variables pointed into a temporary folder, which
 * the fixture creates before a test and removes after it. The application support folder comes
 * from its own variable first, then from XDG_DATA_HOME, then from HOME. Asking for creation also
 * makes the missing directories, and a failure is answered with an empty path.
 */
#include "platform/PlatSpecialFolders.h"

#include "platform/PlatFolders.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

class PlatSpecialFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so it needs a string it can
        // modify.
        std::string pattern = (std::filesystem::temp_directory_path() / "platspecial-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
};

TEST_F(PlatSpecialFoldersTest, ApplicationSupportFollowsItsVariables) {
    // The two stronger variables are cleared first, or settings of the machine running the test
    // would win over HOME.
    ScopedEnvironment override(plat::kApplicationSupportFolderVariable, nullptr);
    ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", (root + "/home/").c_str());
    EXPECT_EQ(plat::getSpecialFolder(plat::kApplicationSupportFolder, false), root + "/home/.local/share");
    {
        // A relative path is ignored and the lookup falls through to HOME. The setting ends with
        // this block.
        ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(plat::getSpecialFolder(plat::kApplicationSupportFolder, false), root + "/home/.local/share");
    }
    // Trailing slashes are dropped, so "/xdg//" is answered as "/xdg".
    ScopedEnvironment xdg("XDG_DATA_HOME", (root + "/xdg//").c_str());
    EXPECT_EQ(plat::getSpecialFolder(plat::kApplicationSupportFolder, false), root + "/xdg");
    ScopedEnvironment set(plat::kApplicationSupportFolderVariable, (root + "/support").c_str());
    EXPECT_EQ(plat::getSpecialFolder(plat::kApplicationSupportFolder, false), root + "/support");
    // Without the create flag the path is only worked out, and nothing appears on disk.
    EXPECT_FALSE(std::filesystem::exists(root + "/support"));
    EXPECT_EQ(plat::getSpecialFolder(99, false), "");
}

TEST_F(PlatSpecialFoldersTest, CreateMakesTheMissingFolders) {
    ScopedEnvironment set(plat::kApplicationSupportFolderVariable, (root + "/a/b/c").c_str());
    EXPECT_EQ(plat::getSpecialFolder(plat::kApplicationSupportFolder, true), root + "/a/b/c");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b/c"));
    struct stat status {};
    ASSERT_EQ(stat((root + "/a/b/c").c_str(), &status), 0);
    // The mask picks the bits of group and others: mode 0700 passes, while 0755 would leave 0055.
    EXPECT_EQ(status.st_mode & 0077, 0u);

    // A file in the way cannot become a folder.
    std::filesystem::create_directories(root + "/x");
    std::FILE* file = std::fopen((root + "/x/file").c_str(), "w");
    std::fclose(file);
    // The parent of "sub" is a regular file, so no directory can be made below it and the call
    // fails.
    ScopedEnvironment blocked(plat::kApplicationSupportFolderVariable, (root + "/x/file/sub").c_str());
    EXPECT_EQ(plat::getSpecialFolder(plat::kApplicationSupportFolder, true), "");
}

TEST_F(PlatSpecialFoldersTest, PreferencesAreTheApplicationsBaseFolder) {
    ScopedEnvironment set(plat::kPreferencesFolderVariable, (root + "/prefs").c_str());
    EXPECT_EQ(plat::getSpecialFolder(plat::kPreferencesSpecialFolder, false), root + "/prefs");
    EXPECT_EQ(plat::getSpecialFolder(plat::kPreferencesSpecialFolder, false),
              plat::getBaseFolder(plat::kPreferencesFolder));
}

} // namespace
