#include "platform/PlatLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

double (*const kCosine)(double) = &::cos;

// The math library this program is linked with: loaded already, and found by a function in it.
std::string mathLibrary() {
    std::string path;
    return getModuleFile(reinterpret_cast<const void*>(kCosine), path) ? path : std::string();
}

void ownFunction() {}

// A temporary folder removed with everything in it.
class PlatLibraryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "platlibrary-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        math = mathLibrary();
        ASSERT_FALSE(math.empty());
    }
    void TearDown() override { fs::remove_all(root); }

    std::string root;
    std::string math;
};

} // namespace

TEST_F(PlatLibraryFolder, OpensFilePathsOnly) {
    void* library = openLibrary(math.c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(findSymbol(library, "cos"), reinterpret_cast<void*>(kCosine));
    EXPECT_TRUE(closeLibrary(library));
    // Still held by the program itself.
    EXPECT_TRUE(isLibraryLoaded(math.c_str()));

    // A bare name is a file in the current folder, never a search of the system's paths.
    std::string name = fs::path(math).filename().string();
    EXPECT_EQ(openLibrary(name.c_str()), nullptr);
    EXPECT_FALSE(isLibraryLoaded(name.c_str()));
    EXPECT_EQ(openLibrary(nullptr), nullptr);
    EXPECT_EQ(openLibrary(""), nullptr);
    EXPECT_EQ(openLibrary(root.c_str()), nullptr);
    EXPECT_EQ(openLibrary((root + "/absent.so").c_str()), nullptr);
    EXPECT_FALSE(isLibraryLoaded((root + "/absent.so").c_str()));
    EXPECT_FALSE(isLibraryLoaded(nullptr));
    EXPECT_FALSE(closeLibrary(nullptr));
}

TEST_F(PlatLibraryFolder, OwnSymbolsLeaveOutThoseOfDependencies) {
    void* library = openLibrary(math.c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(findOwnSymbol(library, "cos"), reinterpret_cast<void*>(kCosine));
    // The math library depends on the C library, which defines malloc.
    EXPECT_NE(findSymbol(library, "malloc"), nullptr);
    EXPECT_EQ(findOwnSymbol(library, "malloc"), nullptr);
    for (const char* name : {"sampler_no_such_symbol", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(findSymbol(library, name), nullptr);
        EXPECT_EQ(findOwnSymbol(library, name), nullptr);
    }
    EXPECT_EQ(findSymbol(nullptr, "cos"), nullptr);
    EXPECT_EQ(findOwnSymbol(nullptr, "cos"), nullptr);
    EXPECT_TRUE(closeLibrary(library));
}

TEST(PlatLibraryTest, BundleExecutableLiesInsideTheFolder) {
    struct Case {
        const char* bundle;
        const char* executable;
    };
    const Case cases[] = {
        {"/a/Foo.bundle", "/a/Foo.bundle/Contents/x86_64-linux/Foo"},
        {"/a/Foo.bundle//", "/a/Foo.bundle/Contents/x86_64-linux/Foo"},
        {"Foo.bundle", "Foo.bundle/Contents/x86_64-linux/Foo"},
        {"/a/Foo", "/a/Foo/Contents/x86_64-linux/Foo"},
        {"/a/x.y.bundle", "/a/x.y.bundle/Contents/x86_64-linux/x.y"},
        {"/a/.hidden", "/a/.hidden/Contents/x86_64-linux/.hidden"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getBundleExecutable(c.bundle), c.executable) << c.bundle;
    EXPECT_EQ(getBundleExecutable(nullptr), "");
}

TEST_F(PlatLibraryFolder, OpensTheCodeOfABundleFolder) {
    std::string bundle = root + "/Math.bundle";
    // A folder without code, a plain file and a missing folder are no bundles.
    fs::create_directories(bundle);
    EXPECT_EQ(openBundle(bundle.c_str()), nullptr);
    EXPECT_EQ(openBundle(math.c_str()), nullptr);
    EXPECT_EQ(openBundle((root + "/Absent.bundle").c_str()), nullptr);
    EXPECT_EQ(openBundle(nullptr), nullptr);

    // The loaded math library seen through a link, so no second copy is mapped.
    fs::create_directories(bundle + "/Contents/x86_64-linux");
    fs::create_symlink(math, bundle + "/Contents/x86_64-linux/Math");
    void* library = openBundle((bundle + "/").c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(findSymbol(library, "cos"), reinterpret_cast<void*>(kCosine));
    EXPECT_TRUE(closeLibrary(library));
}

TEST_F(PlatLibraryFolder, BundleExecutableIsNamedByInfoPlistElseTheOnlyExecutable) {
    const std::string bundle = root + "/Tool.app";
    const std::string code = bundle + "/Contents/x86_64-linux";
    fs::create_directories(code);
    auto touch = [](const std::string& path, bool executable) {
        std::ofstream(path) << "x";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    };
    // No code yet: the folder's name.
    EXPECT_EQ(getBundleExecutable(bundle.c_str()), code + "/Tool");
    touch(code + "/notes.txt", false);
    touch(code + "/runner", true);
    EXPECT_EQ(getBundleExecutable(bundle.c_str()), code + "/runner");
    // Two executables and no Info.plist: no choice, the folder's name again.
    touch(code + "/helper", true);
    EXPECT_EQ(getBundleExecutable(bundle.c_str()), code + "/Tool");
    std::ofstream(bundle + "/Contents/Info.plist")
        << "<plist><dict><key>CFBundleName</key><string>T</string>"
           "<key>CFBundleExecutable</key><string>helper</string></dict></plist>";
    EXPECT_EQ(getBundleExecutable(bundle.c_str()), code + "/helper");
    // A name that would leave the folder is not taken.
    std::ofstream(bundle + "/Contents/Info.plist")
        << "<plist><dict><key>CFBundleExecutable</key><string>../../x</string></dict></plist>";
    EXPECT_EQ(getBundleExecutable(bundle.c_str()), code + "/Tool");
}

TEST(PlatLibraryTest, ModuleFileOfAnAddress) {
    std::string file;
    ASSERT_TRUE(getModuleFile(reinterpret_cast<const void*>(&ownFunction), file));
    EXPECT_TRUE(fs::equivalent(file, fs::read_symlink("/proc/self/exe")));

    std::string math = mathLibrary();
    ASSERT_EQ(math.substr(0, 1), "/");
    EXPECT_TRUE(isLibraryLoaded(math.c_str()));

    int local = 0;
    auto heap = std::make_unique<int>(0);
    file = "unchanged";
    EXPECT_FALSE(getModuleFile(nullptr, file));
    EXPECT_FALSE(getModuleFile(&local, file));
    EXPECT_FALSE(getModuleFile(heap.get(), file));
    EXPECT_EQ(file, "unchanged");
}
