/*
 * Checks how a library object finds, opens, queries and unloads native code, using copies of one
 * test library whose samplerTestAnswer returns 42. The fixture gives each test a temporary folder,
 * and its helpers place copies there as plain shared objects or inside bundle folders. Since each
 * copy is a separate module to the loader, a test learns which copy was opened by asking for the
 * file behind a returned function pointer. Load state is read straight from the object's fields,
 * and unloading is judged by asking the platform layer whether the file is still mapped.
 */
#include "framework/foundation/FSharedLibrary.h"

#include "framework/foundation/FTypesString.h"
#include "platform/PlatLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Answer = int (*)();
using Add = int (*)(int, int);

const std::string kLibrary = SAMPLER_TEST_LIBRARY;

// The file that holds a function the loader handed out.
std::string fileOf(void* function) {
    // A failed lookup gives an empty path, which names no file and so cannot pass for one of the
    // copies.
    std::string file;
    return plat::getModuleFile(function, file) ? file : std::string();
}

// Answers -1 when the function cannot be found, which cannot be confused with the library's 42.
// That lets the path length test use one comparison for loaded and refused libraries alike.
int callAnswer(FSharedLibrary& library) {
    auto answer = reinterpret_cast<Answer>(library.getFunction("samplerTestAnswer"));
    return answer ? answer() : -1;
}

// Runs the test in the current folder given, and goes back afterwards.
class ScopedCurrentFolder {
public:
    // The old folder is saved in the initializer, before the change. The current folder belongs to
    // the whole process, so the destructor must put it back before TearDown deletes the temporary
    // folder; a local object in the test body does that.
    explicit ScopedCurrentFolder(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCurrentFolder() { fs::current_path(previous); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    fs::path previous;
};

// A fresh temporary folder into which copies of the test library are placed; every copy is a
// module of its own to the loader.
class FSharedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and root may
        // take the text only after the call.
        std::string pattern = (fs::temp_directory_path() / "sharedlibrary-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates the missing parent folders first, since copy_file does not. copy_file also throws
    // when the target exists, so a test can use each relative name once.
    std::string copyTo(const std::string& relative) const {
        fs::path target = fs::path(root) / relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(kLibrary, target);
        return target.string();
    }
    // A bundle folder "<name>.bundle" holding a copy of the library as its code.
    std::string makeBundle(const std::string& name) const {
        // For "Plugin" this is Plugin.bundle/Contents/x86_64-linux/Plugin below root. The returned
        // path is the code file inside the bundle, not the bundle folder, so it can be compared
        // with fileOf or passed to isLibraryLoaded.
        return copyTo(name + ".bundle/Contents/x86_64-linux/" + name);
    }

    std::string root;
};

} // namespace

TEST_F(FSharedLibraryTest, LoadsByPathAndFindsFunctionsByName) {
    FSharedLibrary library(kLibrary.c_str(), false);
    ASSERT_TRUE(library.loaded);
    EXPECT_NE(library.handle, nullptr);
    EXPECT_FALSE(library.isBundle);
    // Loading alone sets no symbol; the field is filled by the first lookup that succeeds.
    EXPECT_EQ(library.firstSymbol, nullptr);

    void* answer = library.getFunction("samplerTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(reinterpret_cast<Answer>(answer)(), 42);
    auto add = reinterpret_cast<Add>(library.getFunction("samplerTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    // The first symbol found is the one kept.
    EXPECT_EQ(library.firstSymbol, answer);
    // Compares the identity of the files and not the spelling of their paths, so a link or a
    // differently written path still matches.
    EXPECT_TRUE(fs::equivalent(fileOf(answer), kLibrary));
}

TEST_F(FSharedLibraryTest, NamesTheModuleLacksGiveNull) {
    // Built by hand because makeBundle returns the path of the inner code file, while the loader
    // is given the folder.
    std::string bundle = root + "/Missing.bundle";
    makeBundle("Missing");
    FSharedLibrary plain(kLibrary.c_str(), false);
    FSharedLibrary bundled(bundle.c_str(), false);
    ASSERT_TRUE(plain.loaded);
    ASSERT_TRUE(bundled.loaded && bundled.isBundle);
    // Near misses of a real name: one letter short, and one with a leading underscore. Names must
    // match exactly, and an empty name finds nothing.
    for (const char* name : {"samplerTestMissing", "", "samplerTestAnswe", "_samplerTestAnswer"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(plain.getFunction(name), nullptr);
        EXPECT_EQ(bundled.getFunction(name), nullptr);
    }
    EXPECT_EQ(plain.getFunction(nullptr), nullptr);
    EXPECT_EQ(bundled.getFunction(nullptr), nullptr);
    // Failed lookups must not count as the first symbol.
    EXPECT_EQ(plain.firstSymbol, nullptr);
    // A plain shared object answers only for its own definitions, not for those of the libraries
    // it depends on.
    EXPECT_EQ(plain.getFunction("malloc"), nullptr);
    bundled.unload();
}

TEST_F(FSharedLibraryTest, MissingLibraryLoadsNothing) {
    // This file exists but is no shared object. The case root + "/notcode" reaches it only with
    // the extension added; without it, the path names nothing.
    std::ofstream(root + "/notcode.so") << "not a shared object";
    // Covers absolute and bare names, an empty path, and root itself, which exists but is a folder
    // without bundle contents.
    const std::string cases[] = {root + "/absent", root + "/absent.so", "sampler-absent-library", "", root,
                                 root + "/notcode"};
    for (const std::string& path : cases) {
        for (bool addExtension : {false, true}) {
            SCOPED_TRACE(path + (addExtension ? " with extension" : ""));
            FSharedLibrary library(path.c_str(), addExtension);
            EXPECT_FALSE(library.loaded);
            EXPECT_EQ(library.handle, nullptr);
            EXPECT_FALSE(library.isBundle);
            EXPECT_EQ(library.getFunction("samplerTestAnswer"), nullptr);
            // Unloading an object that never loaded anything has to be harmless.
            library.unload();
        }
    }
    FSharedLibrary none(nullptr, true);
    EXPECT_FALSE(none.loaded);
    EXPECT_EQ(none.getFunction("samplerTestAnswer"), nullptr);
}

TEST_F(FSharedLibraryTest, BundleIsTriedBeforeTheSharedObject) {
    // Both Plugin.bundle and Plugin.so now exist, so the request for "Plugin" with an extension
    // has two candidates and the order of the search decides.
    std::string bundleCode = makeBundle("Plugin");
    std::string plainCode = copyTo("Plugin.so");
    {
        FSharedLibrary library((root + "/Plugin").c_str(), true);
        ASSERT_TRUE(library.loaded);
        EXPECT_TRUE(library.isBundle);
        EXPECT_EQ(callAnswer(library), 42);
        // The flag alone would not prove which copy was opened, so the file behind the function is
        // checked too.
        EXPECT_TRUE(fs::equivalent(fileOf(library.getFunction("samplerTestAnswer")), bundleCode));
        library.unload();
    }
    {
        // Relative bundles are taken from the current folder.
        ScopedCurrentFolder current(root);
        FSharedLibrary library("Plugin", true);
        ASSERT_TRUE(library.loaded);
        EXPECT_TRUE(library.isBundle);
        library.unload();
    }
    {
        // Without an added extension the path itself is the bundle, and a plain file is no bundle.
        FSharedLibrary bundle((root + "/Plugin.bundle").c_str(), false);
        EXPECT_TRUE(bundle.loaded && bundle.isBundle);
        bundle.unload();
        FSharedLibrary plain(plainCode.c_str(), false);
        EXPECT_TRUE(plain.loaded);
        EXPECT_FALSE(plain.isBundle);
    }
    // With the bundle gone, the same request as at the start falls through to Plugin.so.
    fs::remove_all(root + "/Plugin.bundle");
    FSharedLibrary library((root + "/Plugin").c_str(), true);
    ASSERT_TRUE(library.loaded);
    EXPECT_FALSE(library.isBundle);
    EXPECT_TRUE(fs::equivalent(fileOf(library.getFunction("samplerTestAnswer")), plainCode));
}

TEST_F(FSharedLibraryTest, RelativeSharedObjectIsLookedForBesideTheModuleFirst) {
    FTypes::String module;
    ASSERT_TRUE(FSharedLibrary::getModulePath(module));
    fs::path library(kLibrary);
    // The search beside the module can find the test library only if both were built into one
    // folder; otherwise the expectations below would not apply.
    if (!fs::equivalent(fs::path(module.str()).parent_path(), library.parent_path()))
        GTEST_SKIP() << "the test library is not built beside the test program";
    std::string stem = library.stem().string();
    // A copy of the same name in the current folder loses to the one beside the module.
    std::string copy = copyTo(library.filename().string());
    // This name exists in the current folder alone, so loading it shows that the search goes on
    // there when nothing lies beside the module.
    std::string onlyHere = copyTo("OnlyHere.so");
    ScopedCurrentFolder current(root);

    FSharedLibrary beside(stem.c_str(), true);
    ASSERT_TRUE(beside.loaded);
    EXPECT_FALSE(beside.isBundle);
    EXPECT_TRUE(fs::equivalent(fileOf(beside.getFunction("samplerTestAnswer")), kLibrary));

    // A complete file name without an added extension follows the same search order.
    FSharedLibrary named(library.filename().c_str(), false);
    ASSERT_TRUE(named.loaded);
    EXPECT_TRUE(fs::equivalent(fileOf(named.getFunction("samplerTestAnswer")), kLibrary));

    FSharedLibrary here("OnlyHere", true);
    ASSERT_TRUE(here.loaded);
    EXPECT_TRUE(fs::equivalent(fileOf(here.getFunction("samplerTestAnswer")), onlyHere));
}

TEST_F(FSharedLibraryTest, UnloadingABundleUnmapsItsCodeOnceNoOneHoldsIt) {
    std::string code = makeBundle("Held");
    std::string bundle = root + "/Held";
    FSharedLibrary first(bundle.c_str(), true);
    // Both objects open the same bundle, so its code must stay mapped until the second one lets go
    // as well.
    FSharedLibrary second(bundle.c_str(), true);
    ASSERT_TRUE(first.loaded && first.isBundle);
    ASSERT_TRUE(second.loaded && second.isBundle);
    EXPECT_TRUE(plat::isLibraryLoaded(code.c_str()));

    first.unload();
    EXPECT_EQ(first.handle, nullptr);
    // The flag records that loading succeeded, not that the code is still held. After unload it
    // stays true while the handle is null and lookups find nothing.
    EXPECT_TRUE(first.loaded);
    EXPECT_EQ(first.getFunction("samplerTestAnswer"), nullptr);
    EXPECT_TRUE(plat::isLibraryLoaded(code.c_str()));
    EXPECT_EQ(callAnswer(second), 42);

    second.unload();
    EXPECT_FALSE(plat::isLibraryLoaded(code.c_str()));
    // A second unload has nothing left to give up.
    second.unload();
    EXPECT_FALSE(plat::isLibraryLoaded(code.c_str()));
}

TEST_F(FSharedLibraryTest, UnloadingASharedObjectKeepsItMapped) {
    std::string code = copyTo("Kept.so");
    FSharedLibrary library(code.c_str(), false);
    ASSERT_TRUE(library.loaded);
    auto answer = reinterpret_cast<Answer>(library.getFunction("samplerTestAnswer"));
    ASSERT_NE(answer, nullptr);

    // Unlike a bundle, a plain shared object stays mapped after its handle is given up. Function
    // pointers taken earlier therefore remain callable, as the last line shows.
    library.unload();
    EXPECT_EQ(library.handle, nullptr);
    EXPECT_EQ(library.getFunction("samplerTestAnswer"), nullptr);
    EXPECT_TRUE(plat::isLibraryLoaded(code.c_str()));
    EXPECT_EQ(answer(), 42);
}

TEST_F(FSharedLibraryTest, PathsThatDoNotFitTheBufferAreRefused) {
    // The library's own path stretched with extra '/' to an exact length; the system would open
    // every one of them.
    fs::path library(kLibrary);
    std::string folder = library.parent_path().string();
    // Pads with '/' between folder and name, because repeated slashes count as one in a path. With
    // a folder of 20 characters, a name of 10 and a length of 2047, it inserts 2017 slashes. The
    // length must not be below folder plus name, or the unsigned subtraction wraps.
    auto stretched = [&](const std::string& name, size_t length) {
        return folder + std::string(length - folder.size() - name.size(), '/') + name;
    };
    std::string file = library.filename().string();
    std::string stem = library.stem().string();
    // The shortest length in the table is 2044, so this bound keeps the number of slashes positive
    // for each case.
    if (folder.size() + file.size() + 8 > 2040) GTEST_SKIP() << "the build folder's path is too long";

    struct Case {
        size_t length;
        bool addExtension;
        bool loads;
    };
    // The limit is 2047 characters, or 2048 bytes with the terminator, and it includes an added
    // extension. With ".so", 2044 becomes 2047 and loads, while 2045 becomes 2048 and is refused.
    // Longer paths must be refused outright, not cut to fit.
    const Case cases[] = {
        {2047, false, true},    {2048, false, false}, {2049, false, false}, {4000, false, false},
        {100000, false, false}, {2044, true, true},   {2045, true, false},  {2048, true, false},
    };
    for (const Case& c : cases) {
        std::string path = stretched(c.addExtension ? stem : file, c.length);
        ASSERT_EQ(path.size(), c.length);
        SCOPED_TRACE(std::to_string(c.length) + (c.addExtension ? " with extension" : ""));
        FSharedLibrary loader(path.c_str(), c.addExtension);
        EXPECT_EQ(loader.loaded, c.loads);
        EXPECT_EQ(loader.handle != nullptr, c.loads);
        EXPECT_EQ(callAnswer(loader), c.loads ? 42 : -1);
    }
}

TEST_F(FSharedLibraryTest, ModulePathIsTheFileOfThisProgram) {
    FTypes::String path;
    ASSERT_TRUE(FSharedLibrary::getModulePath(path));
    ASSERT_EQ(path[0], '/');
    // On Linux /proc/self/exe links to the running program, which gives an independent answer to
    // compare with.
    EXPECT_TRUE(fs::equivalent(path.str(), fs::read_symlink("/proc/self/exe")));
}
