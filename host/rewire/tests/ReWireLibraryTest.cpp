/*
 * Lays out library bundles under a temporary root and checks which one ReWireLibrary loads, which
 * it refuses and what remains after a close or a failed open. The library's state is static and
 * outlives a test, so each test closes the interfaces it opened; otherwise the next open would
 * report that one is already open.
 */
#include "host/rewire/ReWireLibrary.h"

#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Library bundles in a folder of their own, found through SAMPLER_REWIRE_DIR.
class LibraryFolder : public ::testing::Test {
protected:
    // Removes the links to the modules, not the modules they point to.
    ~LibraryFolder() override { std::filesystem::remove_all(root); }

    // The link's name has to match CFBundleExecutable in the plist, and the version goes in as
    // CFBundleVersion, which decides whether the bundle is accepted. Creating a link that exists
    // throws, so a bundle must be removed before it is added again under the same name.
    void addBundle(const char* name, const char* version, const char* module = SAMPLER_REWIRE_MODULE) {
        const std::string code = root + "/" + name + "/Contents/x86_64-linux";
        std::filesystem::create_directories(code);
        std::filesystem::create_symlink(module, code + "/ReWire");
        std::ofstream(root + "/" + name + "/Contents/Info.plist")
            << "<plist><dict><key>CFBundleExecutable</key><string>ReWire</string>"
               "<key>CFBundleVersion</key><string>"
            << version << "</string></dict></plist>";
    }

    // Must stay declared before the two environment members, which are built from it.
    std::string root = (std::filesystem::temp_directory_path() / ("rwlib-" + std::to_string(getpid()))).string();
    ScopedEnvironment folder{"SAMPLER_REWIRE_DIR", root.c_str()};
    // Nothing creates this folder; it keeps a library in the user's own data folder from being
    // found.
    ScopedEnvironment data{"XDG_DATA_HOME", (root + "/data").c_str()};
};

} // namespace

TEST_F(LibraryFolder, NothingInstalledGivesNineAndPanelOpensOnce) {
    EXPECT_EQ(ReWireLibrary::openPanelInterface(), kReWireNotFound);
    EXPECT_FALSE(ReWireLibrary::isLoaded());
    addBundle("ReWire.bundle", "1.0.0");
    ASSERT_EQ(ReWireLibrary::openPanelInterface(), kReWireSuccess);
    EXPECT_NE(ReWireLibrary::panel().connect, nullptr);
    // The refused second open does not disturb the first, which still closes with success.
    EXPECT_EQ(ReWireLibrary::openPanelInterface(), kReWireAlreadyOpen);
    EXPECT_EQ(ReWireLibrary::closePanelInterface(), kReWireSuccess);
    // Closing also clears the entry points, so no pointer into the unloaded module is left.
    EXPECT_EQ(ReWireLibrary::panel().connect, nullptr);
    EXPECT_FALSE(ReWireLibrary::isLoaded());
    // The device side resolves its own entries and is refused a second open alike.
    ASSERT_EQ(ReWireLibrary::openDeviceInterface(), kReWireSuccess);
    EXPECT_EQ(ReWireLibrary::openDeviceInterface(), kReWireAlreadyOpen);
    EXPECT_EQ(ReWireLibrary::closeDeviceInterface(), kReWireSuccess);
}

TEST_F(LibraryFolder, TheTestingBundleWinsAndItsVersionDecides) {
    addBundle("ReWire.bundle", "1.0.0");
    addBundle("ReWire Testing.bundle", "2.0");
    // The testing bundle is the one taken, and another major version is refused, not kept.
    EXPECT_EQ(ReWireLibrary::openPanelInterface(), kReWireNotFound);
    EXPECT_FALSE(ReWireLibrary::isLoaded());
    // The old bundle goes first because its link is in the way. Version 1.2 is then accepted where
    // 2.0 was not, so the minor number does not matter.
    std::filesystem::remove_all(root + "/ReWire Testing.bundle");
    addBundle("ReWire Testing.bundle", "1.2");
    EXPECT_EQ(ReWireLibrary::findBundle("ReWire Testing.bundle"), root + "/ReWire Testing.bundle");
    ASSERT_EQ(ReWireLibrary::openPanelInterface(), kReWireSuccess);
    EXPECT_EQ(ReWireLibrary::closePanelInterface(), kReWireSuccess);
}

TEST_F(LibraryFolder, AMissingEntryPointGivesOneHundredOne) {
    addBundle("ReWire.bundle", "1.0.0", SAMPLER_REWIRE_PARTIAL_MODULE);
    EXPECT_EQ(ReWireLibrary::openPanelInterface(), kReWireMissingEntry);
    EXPECT_FALSE(ReWireLibrary::isLoaded());
    // A failed open leaves no half-filled table: the entry points are null again, as after a
    // close.
    EXPECT_EQ(ReWireLibrary::panel().open, nullptr);
    // The device side needs no unregister call.
    ASSERT_EQ(ReWireLibrary::openDeviceInterface(), kReWireSuccess);
    EXPECT_EQ(ReWireLibrary::closeDeviceInterface(), kReWireSuccess);
}
