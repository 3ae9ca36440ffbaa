/*
 * Checks how the category cache follows archives as they are mounted and unmounted. The fixture
 * attaches the cache to a file system, then builds an archive from a folder with two programs and
 * an index, and mounts it; lookups use archive URLs made from the mount's token. The tests vary
 * the index's version, the file times and the per-user copy on disk to see which source answers.
 */
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/tests/BaseFolders.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

std::string indexBytes(int32 version, const char* name, VsPatchCategory category) {
    VsPatchCategoryIndex index;
    index.addEntry(name, category);
    VstMemoryStream out;
    index.write(out);
    std::string bytes(reinterpret_cast<const char*>(out.getData()), size_t(out.getSize()));
    // Overwrites bytes 4 to 7 with the wanted version and leaves the rest of the index as it was
    // written.
    std::memcpy(&bytes[4], &version, 4);
    return bytes;
}

} // namespace

class CategoryCacheTest : public BaseFolders {
protected:
    void TearDown() override {
        // The cache lets go of the file system, and the global pointer is cleared, before the base
        // fixture is torn down.
        cache.attach(nullptr);
        IVstFileSystem::setGlobal(nullptr);
        BaseFolders::TearDown();
    }
    // An archive holding an index and two programs; the second program can be newer than the index.
    FString mount(const std::string& name, int32 version, bool newerProgram) {
        folder(name + "/Bass");
        touch(name + "/Bass/a.fxp", "a");
        touch(name + "/Bass/b.fxp", "b");
        VsPatchCategoryIndex index;
        index.addEntry("Bass/a.fxp", {3, 2});
        index.addEntry("Bass/b.fxp", {3, 3});
        std::string bytes = indexBytes(version, "Bass/a.fxp", {3, 2});
        // Version 1 carries both programs; another version keeps the one-entry index from
        // indexBytes.
        if (version == 1) {
            VstMemoryStream out;
            index.write(out);
            bytes.assign(reinterpret_cast<const char*>(out.getData()), size_t(out.getSize()));
        }
        touch(name + "/patchcategories.bin", bytes);
        if (newerProgram) {
            // The times are set before the archive is built from the folder, with b.fxp 10 seconds
            // after the index.
            const auto indexTime = std::filesystem::last_write_time(at(name + "/patchcategories.bin"));
            std::filesystem::last_write_time(at(name + "/Bass/b.fxp"), indexTime + std::chrono::seconds(10));
        }
        FNPath container(at(name + ".mrf").c_str(), FPath::kFile);
        FNPath source(at(name).c_str(), FPath::kFolder);
        {
            FResourceArchive archive(&container);
            EXPECT_TRUE(archive.build(&source, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
        }
        FString token;
        EXPECT_TRUE(fileSystem.mountArchive(container, token, false));
        return token;
    }
    bool lookup(const FString& token, const char* inside, VsPatchCategory& out) {
        const std::string url = std::string("archive://") + token.str() + "/" + inside;
        return cache.lookup(VstPath(url.c_str()), out);
    }
    void SetUp() override {
        BaseFolders::SetUp();
        IVstFileSystem::setGlobal(&fileSystem);
        // Attached before any mount, since the tests never hand an archive to the cache
        // themselves.
        cache.attach(&fileSystem);
    }
    FVstFileSystem fileSystem;
    VsPatchCategoryCache cache;
};

TEST_F(CategoryCacheTest, MountedArchivesAreIndexedUntilTheyAreUnmounted) {
    const FString token = mount("Cats", 1, true);
    VsPatchCategory category;
    ASSERT_TRUE(lookup(token, "Bass/a.fxp", category));
    EXPECT_EQ(category, (VsPatchCategory{3, 2}));
    // Re-saved after the index was written: read from the file itself.
    EXPECT_FALSE(lookup(token, "Bass/b.fxp", category));
    EXPECT_TRUE(std::filesystem::exists(at("prefs/Patch Categories/" + std::string(token.str()) + ".bin")));
    ASSERT_TRUE(fileSystem.unmountArchive(token.str()));
    EXPECT_FALSE(lookup(token, "Bass/a.fxp", category));
    EXPECT_FALSE(cache.hasIndex(token.str()));
}

TEST_F(CategoryCacheTest, AForeignIndexGivesNoneAndAStaleCopyIsRebuilt) {
    const FString refused = mount("Old", 2, false);
    EXPECT_FALSE(cache.hasIndex(refused.str()));

    // A per-user copy older than the archive's index, with other content.
    folder("prefs/Patch Categories");
    const std::string copy = at("prefs/Patch Categories/Fresh.bin");
    // The archive's index has no {9, 9}, so a lookup that gives {3, 2} did not take it from this
    // copy.
    touch("prefs/Patch Categories/Fresh.bin", indexBytes(1, "Bass/a.fxp", {9, 9}));
    // Set after the write, which would renew the time, and before the mount, so that the copy is
    // already stale then.
    std::filesystem::last_write_time(copy, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    const FString token = mount("Fresh", 1, false);
    // The planted copy takes part only if the token equals its file name.
    ASSERT_STREQ(token.str(), "Fresh");
    VsPatchCategory category;
    ASSERT_TRUE(lookup(token, "Bass/a.fxp", category));
    EXPECT_EQ(category, (VsPatchCategory{3, 2}));
    // Reads the copy from disk again: the answer above could come from memory, while this shows
    // that the file itself was rewritten.
    VsPatchCategoryIndex rebuilt;
    VstPath copyPath(copy.c_str());
    VstFileStream in(&copyPath);
    ASSERT_TRUE(in.open(VstFileStream::kModeRead));
    ASSERT_TRUE(rebuilt.read(in));
    ASSERT_TRUE(rebuilt.find("Bass/a.fxp", category));
    EXPECT_EQ(category, (VsPatchCategory{3, 2}));
}
