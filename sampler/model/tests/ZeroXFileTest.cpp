/*
 * Builds grid files byte by byte, has ZeroXFile read them back from disk and checks the markers,
 * names, wave path and extra value that result. Grid writes the header when it is constructed and
 * appends one section per call, so the order of the calls is the order of the sections in the
 * file. The fixture's read stores the bytes as groove.zgr in a temporary folder. That name and
 * folder matter to the tests: unnamed markers are named after the file, and a wave file that has
 * moved is looked for beside it.
 */
#include "sampler/model/ZeroXFile.h"

#include "framework/files/FNPath.h"
#include "framework/ui/application/UAlert.h"
#include "sampler/files/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace audiotest;

namespace {

constexpr uint32 kKey = 0x1234567u;
// Unsigned multiplication keeps the low 32 bits, so the square wraps to 3673862001. Positions are
// stored XORed with this value, and a second XOR restores them.
constexpr uint32 kMask = kKey * kKey;

// Gives up one reference through releaseObject instead of using delete, because paths are
// reference counted and may have other holders.
struct PathRelease {
    void operator()(CmObject* object) const { releaseObject(object); }
};
using PathPtr = std::unique_ptr<FNPath, PathRelease>;

// The bytes of a grid file, section by section.
class Grid {
public:
    // The leading 51 counts the bytes after itself: 11 of text, 32 zeros, the key and a closing
    // zero word (11 + 32 + 4 + 4).
    explicit Grid(uint32 key = kKey) { b.u32(51).text("Zero-X Grid", 11).zeros(32).u32(key).u32(0); }
    // A negative count writes the real number of frames; any other value is written as it is, so a
    // test can announce more than it stores. As an int64, 0xFFFFFFF0 stays positive here and
    // reaches the file with its bits unchanged. The frames are masked with kMask whatever key the
    // constructor was given.
    Grid& positions(std::initializer_list<uint32> frames, int64 count = -1) {
        b.text("Positions", 9).u32(uint32(count < 0 ? int64(frames.size()) : count));
        for (uint32 frame : frames)
            b.u32(frame ^ kMask);
        return *this;
    }
    Grid& names(std::initializer_list<const char*> texts) {
        b.text("Names", 5).u32(uint32(texts.size()));
        for (const char* text : texts)
            string(text);
        return *this;
    }
    // The announced count and the entries written are separate, so the two can be made to
    // disagree.
    Grid& peaks(uint32 count, uint32 stored) {
        b.text("Peaks", 5).u32(count);
        for (uint32 i = 0; i < stored; ++i)
            b.u32(i * 3);
        return *this;
    }
    Grid& wavPath(const std::string& path) {
        b.text("Wav Path", 8);
        return string(path.c_str());
    }
    // The default length of 44 covers the 4 bytes of the value and the 40 zeros after it.
    Grid& extras(int32 value, uint32 length = 44) {
        b.text("Extras 1", 8).u32(length).u32(uint32(value)).zeros(40);
        return *this;
    }
    // The length leaves out the terminating zero, which is not stored either; an empty text is a
    // length of 0 and nothing more.
    Grid& string(const char* text) {
        b.u32(uint32(std::strlen(text))).text(text, std::strlen(text));
        return *this;
    }
    Grid& u32(uint32 value) {
        b.u32(value);
        return *this;
    }
    Bytes bytes() const { return b.bytes; }

private:
    Builder b{false};
};

class ZeroXFileTest : public ::testing::Test {
protected:
    // Shown messages outlive a test, so those of an earlier one would spoil the counts checked
    // here.
    void SetUp() override { UAlert::clearShownMessages(); }

    std::string gridPath() const { return folder.file("groove.zgr"); }
    // Each call overwrites the same file, which stays on disk for a later findWaveFile. The path
    // is a local that ends with the call, so the grid must not depend on it afterwards.
    bool read(ZeroXFile& grid, const Bytes& bytes) {
        writeFile(gridPath(), bytes);
        FNPath path(gridPath().c_str(), FPath::kFile);
        return grid.read(&path);
    }
    static std::string name(ZeroXFile& grid, int32 index) { return grid.getMarker(index)->name.str(); }

    TempFolder folder;
};

TEST_F(ZeroXFileTest, ReadsMarkersInReverseOrderAndNamesTheUnnamed) {
    ZeroXFile grid;
    EXPECT_EQ(grid.getExtra(), -1);
    ASSERT_TRUE(read(grid, Grid().positions({0, 1000, 2500, 4000}).names({"Kick", ""}).bytes()));
    ASSERT_EQ(grid.getMarkerCount(), 4);
    const int32 expected[] = {4000, 2500, 1000, 0};
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(grid.getMarker(i)->position, expected[i]);
    // Stored names go to the markers in their reversed order, so "Kick" belongs to position 4000.
    // An empty or absent name becomes the file name without its extension plus the index counted
    // from 1, except for the last marker, which stays unnamed.
    EXPECT_EQ(name(grid, 0), "Kick");
    EXPECT_EQ(name(grid, 1), "groove 2");
    EXPECT_EQ(name(grid, 2), "groove 3");
    EXPECT_EQ(name(grid, 3), "");
    EXPECT_EQ(grid.getWavePath(), nullptr);
    EXPECT_EQ(grid.getExtra(), -1);
    ASSERT_NE(grid.getFile(), nullptr);
    EXPECT_STREQ(grid.getFile()->getName().str(), "groove.zgr");

    // A second grid goes in front of the markers already there.
    ASSERT_TRUE(read(grid, Grid().positions({7}).names({"Snare"}).bytes()));
    ASSERT_EQ(grid.getMarkerCount(), 5);
    EXPECT_EQ(grid.getMarker(0)->position, 7);
    EXPECT_EQ(name(grid, 0), "Snare");
    EXPECT_EQ(grid.getMarker(1)->position, 4000);
}

// Long grids keep the reverse order across every read step.
TEST_F(ZeroXFileTest, ReadsLongGridsInReverseOrder) {
    // The positions are written by hand because an initializer list cannot be filled by a loop.
    Builder b(false);
    b.raw(Grid().bytes()).text("Positions", 9).u32(3000);
    for (uint32 i = 0; i < 3000; ++i)
        b.u32((i * 10) ^ kMask);
    b.text("Names", 5).u32(0);
    ZeroXFile grid;
    ASSERT_TRUE(read(grid, b.bytes));
    ASSERT_EQ(grid.getMarkerCount(), 3000);
    for (int32 i = 0; i < 3000; ++i)
        ASSERT_EQ(grid.getMarker(i)->position, (2999 - i) * 10) << i;
    // Index 2998 is the last but one of 3000, the highest that still gets a generated name.
    EXPECT_EQ(name(grid, 2998), "groove 2999");
}

TEST_F(ZeroXFileTest, ReadsTheOptionalSections) {
    ZeroXFile grid;
    // Three names for two markers: the surplus one must be read past, so that the sections behind
    // it are still found, and must not create a marker.
    ASSERT_TRUE(read(grid, Grid()
                               .positions({10, 20})
                               .names({"a", "b", "surplus"})
                               .peaks(3, 3)
                               .wavPath("/loops/beat.wav")
                               .extras(-77)
                               .bytes()));
    ASSERT_EQ(grid.getMarkerCount(), 2);
    EXPECT_EQ(name(grid, 0), "a");
    EXPECT_EQ(name(grid, 1), "b");
    ASSERT_NE(grid.getWavePath(), nullptr);
    FString full;
    grid.getWavePath()->getFullPath(full);
    EXPECT_STREQ(full.str(), "/loops/beat.wav");
    EXPECT_EQ(grid.getExtra(), -77);

    // Sections are found in their order only; one that is missing is passed over.
    ZeroXFile extrasOnly;
    ASSERT_TRUE(read(extrasOnly, Grid().positions({5}).names({}).extras(9).bytes()));
    EXPECT_EQ(extrasOnly.getWavePath(), nullptr);
    EXPECT_EQ(extrasOnly.getExtra(), 9);
    // A single marker is also the last one, so it gets no generated name.
    EXPECT_EQ(name(extrasOnly, 0), "");
}

TEST_F(ZeroXFileTest, APositionEqualToTheKeySquaredIsZero) {
    ZeroXFile grid;
    Builder b(false);
    // Stored as kMask, the first position decodes to 0; stored as 0, the second decodes to kMask.
    // Reversal puts the second at index 0, where the value exceeds the int32 range and appears as
    // -621105295.
    b.raw(Grid().bytes()).text("Positions", 9).u32(2).u32(kMask).u32(0).text("Names", 5).u32(0);
    ASSERT_TRUE(read(grid, b.bytes));
    EXPECT_EQ(grid.getMarker(1)->position, 0);
    EXPECT_EQ(grid.getMarker(0)->position, int32(kMask));
}

// Damaged grids are refused without making anything of counts the file cannot back.
TEST_F(ZeroXFileTest, RefusesDamagedFilesInBoundedMemory) {
    // Starts from a grid that is whole and changes one thing, so a refusal can only come from that
    // change. Offsets in the header are written as 4 + n, the 4 being the length word in front.
    auto withHeader = [](std::function<void(Bytes&)> change) {
        Bytes b = Grid().positions({1, 2}).names({"x"}).bytes();
        change(b);
        return b;
    };
    const Bytes header = Grid().bytes();
    // One marker, then a "Names" section of the given bytes.
    auto names = [](const Bytes& section) {
        Bytes b = Grid().positions({1}).bytes();
        Builder tail(false);
        tail.text("Names", 5).raw(section);
        b.insert(b.end(), tail.bytes.begin(), tail.bytes.end());
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        // Positions are taken over before the names are read, so a failure in the names leaves the
        // markers in place, while one in the header or the positions leaves none.
        int32 markersLeft;
    };
    const Case cases[] = {
        {"empty", Bytes(), 0},
        {"short header", Bytes(header.begin(), header.begin() + 30), 0},
        {"header length", withHeader([](Bytes& b) { b[0] = 50; }), 0},
        {"grid text", withHeader([](Bytes& b) { b[4 + 10] = 'x'; }), 0},
        {"zero key", Grid(0).positions({1}).names({}).bytes(), 0},
        {"non-zero tail", withHeader([](Bytes& b) { b[4 + 49] = 1; }), 0},
        {"no positions", Grid().names({"x"}).bytes(), 0},
        {"lying position count", Grid().positions({1, 2, 3}, 1000).names({}).bytes(), 0},
        {"huge position count", Grid().positions({1}, 0x7FFFFFFF).bytes(), 0},
        {"negative position count", Grid().positions({}, 0xFFFFFFF0u).names({}).bytes(), 0},
        {"no names", Grid().positions({1, 2}).bytes(), 2},
        {"lying name count", names(Builder(false).u32(400).u32(1).text("a", 1).bytes), 1},
        {"huge name count", names(Builder(false).u32(0x7FFFFFFF).bytes), 1},
        {"huge string", names(Builder(false).u32(1).u32(0x7FFFFFF0u).text("abc", 3).bytes), 1},
        {"string past the end", names(Builder(false).u32(1).u32(10).text("abc", 3).bytes), 1},
        {"negative string length", names(Builder(false).u32(1).u32(0xFFFFFFFFu).text("abc", 3).bytes), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes& bytes = c.bytes;
        ZeroXFile grid;
        EXPECT_FALSE(read(grid, bytes));
        EXPECT_EQ(grid.getMarkerCount(), c.markersLeft);
        // The file path is set only by a read that succeeds, even where markers were kept.
        EXPECT_EQ(grid.getFile(), nullptr);
    }
    ZeroXFile grid;
    FNPath missing(folder.file("none.zgr").c_str(), FPath::kFile);
    EXPECT_FALSE(grid.read(&missing));
    EXPECT_FALSE(grid.read(nullptr));
}

// Optional sections that are not whole leave their fields as they were.
TEST_F(ZeroXFileTest, DamagedOptionalSectionsLeaveTheirFields) {
    const Bytes base = Grid().positions({1}).names({"x"}).bytes();
    auto with = [&](const Bytes& tail) {
        Bytes b = base;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    Builder hugePeaks(false), shortPath(false), wrongExtras(false);
    // At 4 bytes an entry, 0x40000000 peaks take 0x100000000 bytes, which is 0 in 32 bits; a
    // wrapped size would make the section look empty. The wave path behind it is whole, yet must
    // not be picked up once the peaks have failed.
    hugePeaks.text("Peaks", 5).u32(0x40000000).u32(1).text("Wav Path", 8).u32(2).text("/a", 2);
    shortPath.text("Wav Path", 8).u32(100).text("/a", 2);
    // The section holds 44 bytes as usual but announces 40, and the value 5 must then be ignored.
    wrongExtras.text("Extras 1", 8).u32(40).u32(5).zeros(40);
    for (const Bytes& bytes : {with(hugePeaks.bytes), with(shortPath.bytes), with(wrongExtras.bytes)}) {
        ZeroXFile grid;
        // The required sections are whole, so the read as a whole still succeeds.
        EXPECT_TRUE(read(grid, bytes));
        EXPECT_EQ(grid.getWavePath(), nullptr);
        EXPECT_EQ(grid.getExtra(), -1);
    }
}

TEST_F(ZeroXFileTest, FindsTheWaveFileOrTellsWhyNot) {
    // One byte is enough, since the search asks for the file's presence and not for audio in it.
    writeFile(folder.file("beat.wav"), Bytes{1});
    ZeroXFile stored;
    ASSERT_TRUE(read(stored, Grid().positions({1}).names({}).wavPath(folder.file("beat.wav")).bytes()));
    PathPtr found(stored.findWaveFile(true));
    ASSERT_NE(found, nullptr);
    // The result is an object of its own that the caller must release, hence PathPtr.
    EXPECT_NE(found.get(), stored.getWavePath());
    char native[FNPath::kMaxNativePath];
    ASSERT_TRUE(found->getNativePath(native));
    EXPECT_EQ(std::string(native), folder.file("beat.wav"));

    // A stored path that has moved: the same name beside the grid file.
    ZeroXFile moved;
    ASSERT_TRUE(read(moved, Grid().positions({1}).names({}).wavPath("/nowhere/at/all/beat.wav").bytes()));
    found.reset(moved.findWaveFile(true));
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->getNativePath(native));
    EXPECT_EQ(std::string(native), folder.file("beat.wav"));
    EXPECT_TRUE(UAlert::getShownMessages().empty());

    ZeroXFile lost;
    ASSERT_TRUE(read(lost, Grid().positions({1}).names({}).wavPath("/nowhere/at/all/gone.wav").bytes()));
    // The argument decides whether a failure is shown to the user; the result is null either way.
    EXPECT_EQ(lost.findWaveFile(false), nullptr);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    EXPECT_EQ(lost.findWaveFile(true), nullptr);
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    // The message names the last place tried, beside the grid file, and not the stored path.
    EXPECT_EQ(UAlert::getShownMessages()[0], "The file " + folder.file("gone.wav") + " was not found!");

    // Without this the message of the lost file would still be counted below.
    UAlert::clearShownMessages();
    ZeroXFile none;
    ASSERT_TRUE(read(none, Grid().positions({1}).names({}).bytes()));
    EXPECT_EQ(none.findWaveFile(false), nullptr);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    EXPECT_EQ(none.findWaveFile(true), nullptr);
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "The Zero-X Groove file does not contain a reference to a wave file.");
}

TEST_F(ZeroXFileTest, ACopySharesThePathsAndCopiesTheMarkers) {
    // Held by pointer so that the original can be destroyed while the copy lives on.
    auto grid = std::make_unique<ZeroXFile>();
    ASSERT_TRUE(read(*grid, Grid().positions({3, 4}).names({"a"}).wavPath("/x/y.wav").extras(12).bytes()));
    ZeroXFile copy(*grid);
    EXPECT_EQ(copy.getFile(), grid->getFile());
    EXPECT_EQ(copy.getWavePath(), grid->getWavePath());
    // One reference for each of the two grids; destroying the original brings it back to 1 and
    // must leave the copy's paths usable.
    EXPECT_EQ(copy.getWavePath()->getRefCount(), 2);
    EXPECT_EQ(copy.getExtra(), 12);
    ASSERT_EQ(copy.getMarkerCount(), 2);
    EXPECT_NE(copy.getMarker(0), grid->getMarker(0));
    EXPECT_EQ(copy.getMarker(0)->position, 4);
    EXPECT_EQ(name(copy, 0), "a");
    grid.reset();
    EXPECT_EQ(copy.getWavePath()->getRefCount(), 1);
    EXPECT_STREQ(copy.getFile()->getName().str(), "groove.zgr");
}

} // namespace
