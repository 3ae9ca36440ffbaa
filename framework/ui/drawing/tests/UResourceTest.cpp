/*
 * Runs UResource against a real folder tree, covering resources found by number in an opened map
 * and resources found by name below a bundle folder. The fixture writes one file of each kind, and
 * the tests open maps through the platform layer, then compare handles, sizes, streams and paths.
 * The current resource file is process-wide state, so the tests check that lookups leave it
 * unchanged, and the one that switches it sets it back.
 */
#include "framework/ui/drawing/UResource.h"

#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "platform/PlatResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class UResourceTest : public ::testing::Test {
protected:
    // A numbered resource is a file named by its id inside a folder named by its type, under rsrc;
    // a named one sits relative to the bundle folder itself.
    UResourceTest() {
        std::filesystem::create_directories(folder / "rsrc" / "DATA");
        write(folder / "rsrc" / "DATA" / "5", "numbered");
        write(folder / "notes.txt", "named text");
    }
    ~UResourceTest() override { std::filesystem::remove_all(folder); }
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readAll(FStream* stream) {
        std::string text;
        char buffer[64];
        int64 got = 0;
        // The buffer takes 64 bytes a turn; a count of 0 or less ends the loop, so an error looks
        // like the end of the text here.
        while ((got = stream->read(buffer, int64(sizeof(buffer)))) > 0)
            text.append(buffer, size_t(got));
        return text;
    }

    // The process id keeps test processes running at the same time out of each other's files. As a
    // member initializer this runs before the constructor body, which already needs the path.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("uresource-" + std::to_string(::getpid()));
};

TEST_F(UResourceTest, NumberedResourcesComeFromTheirMapAndLeaveTheCurrentFileAsItWas) {
    EXPECT_EQ(plat::openResourceMap((folder / "none").string()), -1);
    const int16 map = plat::openResourceMap(folder.string());
    ASSERT_GT(map, 0);
    EXPECT_EQ(plat::openResourceMap(folder.string()), map) << "one map per folder";
    // Taken after the maps are opened, so a later difference could come only from the lookup
    // itself.
    const int16 before = plat::currentResourceFile();

    UResource data(UResource::kData, 5, map);
    ASSERT_NE(data.getHandle(), nullptr);
    EXPECT_EQ(std::string(data.getHandle()->begin(), data.getHandle()->end()), "numbered");
    EXPECT_EQ(plat::currentResourceFile(), before);
    FStream* stream = data.openStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream), "numbered");
    stream->release();
    data.release();

    UResource missing(UResource::kData, 6, map);
    EXPECT_EQ(missing.getHandle(), nullptr);
    EXPECT_EQ(missing.openStream(), nullptr);
    // Id 5 exists in this map, so the null handle is due to the type alone.
    UResource badType(7, 5, map);
    EXPECT_EQ(badType.getHandle(), nullptr);
}

TEST_F(UResourceTest, SizesAreCachedAndReleaseTheResourceWhileStreamsKeepItLoaded) {
    const int16 map = plat::openResourceMap(folder.string());
    UResource sized(UResource::kData, 5, map);
    // Asking for the size gives 8, the length of "numbered", and leaves the resource unloaded
    // afterwards.
    EXPECT_EQ(sized.getSize(), 8);
    EXPECT_FALSE(sized.isLoaded());
    // With the file gone, a second answer of 8 can come only from the remembered size.
    std::filesystem::remove(folder / "rsrc" / "DATA" / "5");
    EXPECT_EQ(sized.getSize(), 8) << "the known size, without touching the file";
    // Restored because the next object has no remembered size and must read the file.
    write(folder / "rsrc" / "DATA" / "5", "numbered");

    UResource streamed(UResource::kData, 5, map);
    FStream* stream = streamed.openStream();
    ASSERT_NE(stream, nullptr);
    // Unlike the size query above, an open stream keeps the resource loaded.
    EXPECT_TRUE(streamed.isLoaded());
    EXPECT_EQ(streamed.getSize(), 8);
    stream->release();

    UResource missing(UResource::kData, 99, map);
    EXPECT_EQ(missing.getSize(), 0);
    EXPECT_EQ(missing.getPath(), nullptr) << "numbered resources have no path";
}

TEST_F(UResourceTest, NumberedResourcesAreLookedUpOnlyInTheirOwnFile) {
    // A sibling of the fixture's folder, not a child, so the fixture's destructor does not remove
    // it and the test must.
    const std::filesystem::path other = folder.string() + "-other";
    std::filesystem::create_directories(other / "rsrc" / "CURS");
    write(other / "rsrc" / "CURS" / "128", "cursor");
    const int16 own = plat::openResourceMap(folder.string());
    const int16 cursors = plat::openResourceMap(other.string());
    ASSERT_GT(cursors, 0);
    // Makes the map that does hold cursor 128 the current one. A lookup that strayed from its own
    // map to the current file would then succeed and be noticed.
    plat::useResourceFile(cursors);
    UResource elsewhere(UResource::kCursor, 128, own);
    EXPECT_EQ(elsewhere.getHandle(), nullptr) << "the current file is not searched";
    EXPECT_EQ(plat::currentResourceFile(), cursors);
    UResource found(UResource::kCursor, 128, cursors);
    ASSERT_NE(found.getHandle(), nullptr);
    EXPECT_EQ(found.getHandle()->size(), 6u);
    // Undone before the folder goes, so later tests do not start with a current file whose folder
    // was deleted.
    plat::useResourceFile(0);
    std::filesystem::remove_all(other);
}

TEST_F(UResourceTest, NamedResourcesFindTheirFolderPart) {
    std::filesystem::create_directories(folder / "skins" / "dark");
    write(folder / "skins" / "dark" / "knob.png", "knob!");
    UResource named(UResource::kData, "skins/dark/knob.png", folder.string().c_str());
    EXPECT_EQ(named.getId(), -1);
    FNPath* path = named.getPath();
    ASSERT_NE(path, nullptr);
    char native[FNPath::kMaxNativePath];
    ASSERT_TRUE(path->getNativePath(native));
    EXPECT_EQ(std::filesystem::path(native), folder / "skins" / "dark" / "knob.png");
    // The path is handed over with a reference that the caller has to release.
    path->release();
    EXPECT_EQ(named.getSize(), 5);
    EXPECT_FALSE(named.isLoaded());
    // The file exists one level deeper, under dark; a name must give its full folder part, as
    // subfolders are not searched.
    UResource wrongFolder(UResource::kData, "skins/knob.png", folder.string().c_str());
    EXPECT_EQ(wrongFolder.getPath(), nullptr);
}

TEST_F(UResourceTest, NamedResourcesAreFilesOfTheBundleOnly) {
    UResource notes(UResource::kText, "notes.txt", folder.string().c_str());
    // A named resource has no handle, yet its size and stream work straight from the file: "named
    // text" is 10 bytes.
    EXPECT_EQ(notes.getHandle(), nullptr);
    EXPECT_EQ(notes.getSize(), 10);
    FStream* stream = notes.openStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream), "named text");
    stream->release();

    // From a bundle one folder down: names that climb to the notes above it, and an absolute name
    // of a file the bundle holds.
    const std::string inner = (folder / "rsrc").string();
    // The climbing names reach an existing file: from rsrc, DATA/../../notes.txt resolves to the
    // notes in the parent. Likewise /DATA/5 would match if its leading slash were dropped. The
    // null results therefore show a refusal, not just an absent file.
    for (const char* name : {"missing.txt", "../notes.txt", "DATA/../../notes.txt", "/DATA/5", ""}) {
        UResource outside(UResource::kText, name, inner.c_str());
        EXPECT_EQ(outside.getSize(), 0) << name;
        EXPECT_EQ(outside.openStream(), nullptr) << name;
        EXPECT_EQ(outside.getPath(), nullptr) << name;
    }
}

} // namespace
