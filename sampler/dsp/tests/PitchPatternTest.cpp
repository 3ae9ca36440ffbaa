/*
 * Checks PitchPattern in two respects: the record it stores and the way it transposes notes. The
 * storage tests pass bytes through a VstMemoryStream in both byte orders and check that a refused
 * record leaves the stream where it was. The playing tests choose a row by its key, then send
 * notes through mapNoteOn and mapNoteOff, whose results depend on the notes already held. A row's
 * start and end are positions into the offsets of all four patterns, so one row can play offsets
 * stored with another.
 */
#include "sampler/dsp/PitchPattern.h"

#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The byte order must be set before save, because it decides how the multi-byte header fields are
// laid down.
std::vector<uint8> saved(PitchPattern& pattern, bool swap = false) {
    VstMemoryStream stream;
    stream.setByteSwap(swap);
    EXPECT_TRUE(pattern.save(stream));
    return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

} // namespace

TEST(PitchPatternTest, StoredRecordOfAFreshPattern) {
    PitchPattern pattern;
    // Four rows of offset, key, start and end. Each value is a single byte, so the same sequence
    // follows the header in either byte order.
    const std::vector<uint8> patterns = {0, 24, 0, 1, 0, 25, 0, 0, 0, 26, 1, 1, 0, 27, 1, 0};
    // The header is a 32-bit 1 and a 16-bit enabled flag: 6 bytes, and with 4 rows of 4 bytes the
    // record takes 22.
    std::vector<uint8> little = {1, 0, 0, 0, 0, 0};
    little.insert(little.end(), patterns.begin(), patterns.end());
    std::vector<uint8> big = {0, 0, 0, 1, 0, 0};
    big.insert(big.end(), patterns.begin(), patterns.end());
    EXPECT_EQ(saved(pattern), little);
    EXPECT_EQ(saved(pattern, true), big);
    EXPECT_EQ(little.size(), size_t(PitchPattern::kStoredSize));
}

TEST(PitchPatternTest, RoundTrip) {
    for (bool swap : {false, true}) {
        PitchPattern source;
        source.setEnabled(true);
        for (int i = 0; i < PitchPattern::kPatternCount; i++) {
            // Negative offsets and end values show that the sign survives storage as a single
            // byte.
            source.setOffset(i, int8(-i));
            source.setKey(i, int8(60 + i));
            source.setStartValue(i, int8(10 * i));
            source.setEndValue(i, int8(-10 * i));
        }
        const std::vector<uint8> bytes = saved(source, swap);
        VstMemoryStream stream(bytes.data(), int64(bytes.size()));
        stream.setByteSwap(swap);
        PitchPattern copy;
        ASSERT_TRUE(copy.load(stream));
        EXPECT_EQ(stream.tell(), PitchPattern::kStoredSize);
        EXPECT_TRUE(copy.isEnabled());
        for (int i = 0; i < PitchPattern::kPatternCount; i++) {
            EXPECT_EQ(copy.getOffset(i), -i);
            EXPECT_EQ(copy.getKey(i), 60 + i);
            EXPECT_EQ(copy.getStartValue(i), 10 * i);
            EXPECT_EQ(copy.getEndValue(i), -10 * i);
        }
        // Pattern 0 stays current and is recomputed from the loaded values.
        EXPECT_EQ(copy.getCurrentIndex(), 0);
        EXPECT_EQ(copy.getCurrentValue(), 0);
        // A fresh pattern 0 runs from 0 to 1 and has direction 1. The loaded one has start and end
        // 0, so a direction of 0 proves the recomputation.
        EXPECT_EQ(copy.getDirection(), 0);
    }
}

// A failed load does three things at once: it turns the pattern off, returns the stream to where
// the record began and keeps the row values it had.
TEST(PitchPatternTest, InvalidRecordsAreRefusedAndTheStreamPutBack) {
    PitchPattern fresh;
    const std::vector<uint8> good = saved(fresh);
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
    } cases[] = {
        {"count 0", {0, 0, 0, 0, 0, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"flag 2", {1, 0, 0, 0, 2, 0}},
        {"flag 0x100", {1, 0, 0, 0, 0, 1}},
        {"flag cut short", {1, 0, 0, 0, 1}},
        {"patterns cut short", std::vector<uint8>(good.begin(), good.end() - 1)},
        {"empty", {}},
    };
    for (Case& c : cases) {
        // Cases that give just the 6-byte header receive valid rows, so the bad header is the sole
        // reason for refusal. The cut-short cases have other sizes and stay as they are.
        if (c.bytes.size() == 6) c.bytes.insert(c.bytes.end(), good.begin() + 6, good.end());
        std::vector<uint8> bytes = {0xAA, 0xBB, 0xCC}; // the record starts after a prefix
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        VstMemoryStream stream(bytes.data(), int64(bytes.size()));
        stream.seek(3, 0);
        PitchPattern pattern;
        // Enabled and key 99 differ from a fresh pattern, so the checks below can tell a cleared
        // flag and a kept key from defaults.
        pattern.setEnabled(true);
        pattern.setKey(0, 99);
        EXPECT_FALSE(pattern.load(stream)) << c.what;
        EXPECT_FALSE(pattern.isEnabled()) << c.what;
        EXPECT_EQ(stream.tell(), 3) << c.what;
        EXPECT_EQ(pattern.getKey(0), 99) << c.what;
    }
}

// The direction is the sign of end minus start after wrapping to 8 bits. From -128 to 127 the
// difference is 255, which wraps to -1, so the row walks downwards; from -100 to 20 it is 120 and
// stays positive.
TEST(PitchPatternTest, DirectionFollowsStartAndEnd) {
    struct Case {
        int8 start, end, direction;
    } cases[] = {
        {1, 0, -1}, {0, 100, 1},   {5, 5, 0},       {0, -1, -1},
        {3, 4, 1},  {-100, 20, 1}, {-128, 127, -1}, // the difference is taken in 8 bits
    };
    for (const Case& c : cases) {
        PitchPattern pattern;
        pattern.setStartValue(0, c.start);
        pattern.setEndValue(0, c.end);
        EXPECT_EQ(pattern.getDirection(), c.direction) << int(c.start) << " " << int(c.end);
        EXPECT_EQ(pattern.getCurrentValue(), c.start);
    }
}

TEST(PitchPatternTest, SelectByKey) {
    PitchPattern pattern;
    // The rows of a fresh pattern answer to keys 24 to 27, so 60 matches none and the current row
    // stays as it was.
    EXPECT_FALSE(pattern.selectByKey(60));
    EXPECT_EQ(pattern.getCurrentIndex(), 0);
    EXPECT_EQ(pattern.getCurrentValue(), 0);
    EXPECT_EQ(pattern.getDirection(), 1);

    EXPECT_TRUE(pattern.selectByKey(26));
    EXPECT_EQ(pattern.getCurrentIndex(), 2);
    EXPECT_EQ(pattern.getCurrentValue(), 1);
    EXPECT_EQ(pattern.getDirection(), 0);

    EXPECT_TRUE(pattern.selectByKey(27));
    EXPECT_EQ(pattern.getDirection(), -1);
    EXPECT_TRUE(pattern.selectByKey(27));
    EXPECT_EQ(pattern.getCurrentIndex(), 3);
    EXPECT_EQ(pattern.getCurrentValue(), 1);
    EXPECT_EQ(pattern.getDirection(), -1);

    // A changed key leaves the current pattern; the first pattern with a key wins.
    pattern.setKey(0, 27);
    // Row 3 was chosen by key 27 and stays current although row 0 now has that key too; the search
    // happens in selectByKey, not in setKey.
    EXPECT_EQ(pattern.getCurrentIndex(), 3);
    pattern.setKey(3, 40);
    EXPECT_TRUE(pattern.selectByKey(27));
    EXPECT_EQ(pattern.getCurrentIndex(), 0);

    // Indices outside the four patterns are ignored.
    pattern.setKey(4, 1);
    pattern.setStartValue(-1, 5);
    EXPECT_EQ(pattern.getKey(4), 0);
    EXPECT_EQ(pattern.getCurrentIndex(), 0);
}

// Offset i belongs to position i whichever row is playing. With 12 and -12 at positions 0 and 1,
// note 60 becomes 72 or 48.
TEST(PitchPatternTest, RowsWalkTheirPositionsAndTransposeHeldKeys) {
    PitchPattern pattern;
    pattern.setOffset(0, 12);
    pattern.setOffset(1, -12);
    // Row 0 alternates positions 0 and 1; row 1 stays at 0; row 3 alternates 1 and 0.
    struct Row {
        int8 rowKey;
        std::vector<int> mapped;
    } rows[] = {{24, {72, 48, 72, 48}}, {25, {72, 72, 72}}, {26, {48, 48}}, {27, {48, 72, 48}}};
    for (const Row& row : rows) {
        ASSERT_TRUE(pattern.selectByKey(row.rowKey));
        std::vector<int> got;
        for (size_t i = 0; i < row.mapped.size(); i++) {
            got.push_back(pattern.mapNoteOn(60));
            // The note-off must return the key its note-on produced, even though the row has
            // already moved to its next position.
            EXPECT_EQ(pattern.mapNoteOff(60), got.back());
        }
        EXPECT_EQ(got, row.mapped) << int(row.rowKey);
    }
    EXPECT_EQ(pattern.getHeldCount(), 0);
    // Bounded to the key range; unknown note-offs come back as they are.
    pattern.selectByKey(24);
    pattern.setOffset(0, 100);
    // 60 + 100 = 160 is held at 127; the next position gives 10 - 100 = -90, which is held at 0.
    EXPECT_EQ(pattern.mapNoteOn(60), 127);
    pattern.setOffset(1, -100);
    EXPECT_EQ(pattern.mapNoteOn(10), 0);
    EXPECT_EQ(pattern.getHeldCount(), 2);
    EXPECT_EQ(pattern.mapNoteOff(99), 99);
    EXPECT_EQ(pattern.getHeldCount(), 2);
    pattern.reset();
    EXPECT_EQ(pattern.getHeldCount(), 0);
    EXPECT_EQ(pattern.getOffset(0), 0);
    EXPECT_EQ(pattern.mapNoteOff(60), 60);
}

// Every note-on takes a place in the held list, even a repeat of the same key, so 128 times note
// 60 fills it.
TEST(PitchPatternTest, OnlyOneHundredTwentyEightKeysAreRemembered) {
    PitchPattern pattern;
    pattern.setOffset(0, 1);
    pattern.setOffset(1, 1);
    for (int i = 0; i < 128; i++)
        EXPECT_EQ(pattern.mapNoteOn(60), 61);
    EXPECT_EQ(pattern.getHeldCount(), 128);
    // With the list full a note is still transposed, but its note-off finds no entry and returns
    // 62 unchanged.
    EXPECT_EQ(pattern.mapNoteOn(62), 63);
    EXPECT_EQ(pattern.getHeldCount(), 128);
    EXPECT_EQ(pattern.mapNoteOff(62), 62);
    EXPECT_EQ(pattern.mapNoteOff(60), 61);
}

TEST(PitchPatternTest, StoredPositionsOutsideTheFourOffsetsStayOnThem) {
    // A record whose row 0 runs from 100 to 120: positions past the four offsets read the last.
    std::vector<uint8> bytes = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < PitchPattern::kPatternCount; i++) {
        const std::vector<uint8> row = {uint8(i == 3 ? 7 : 0), uint8(24 + i), uint8(i == 0 ? 100 : 0),
                                        uint8(i == 0 ? 120 : 0)};
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    VstMemoryStream stream(bytes.data(), int64(bytes.size()));
    PitchPattern pattern;
    ASSERT_TRUE(pattern.load(stream));
    pattern.begin();
    // Only the last offset is 7, so each result must be 60 + 7. The 300 notes walk the 21
    // positions from 100 to 120 many times and also run past the 128 held keys.
    for (int i = 0; i < 300; i++)
        EXPECT_EQ(pattern.mapNoteOn(60), 67) << i;
}
