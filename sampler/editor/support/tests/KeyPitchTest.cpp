/*
 * Checks how KeyPitch turns a scroll position and a zoom into a scale and a first key, and how it
 * converts between key numbers and x positions in both directions. Two layouts run side by side
 * over octaves 280 wide at scale 1: lanes, and piano keys where white keys lie 40 apart. Both are
 * measured from the first key's piano position, so each test calls setView before it asks for
 * positions.
 */
#include "sampler/editor/support/KeyPitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Key 61 lies 25 keys above first key 36, which is two octaves and one key, so both layouts give 2
// * 280 + 26 = 586. Keys below the first one get negative positions.
TEST(KeyPitchTest, PositionsOfKeysAtScaleOne) {
    KeyPitch pitch;
    pitch.setView(36.0 / 128.0, 1.0, true);
    ASSERT_EQ(pitch.getFirstKey(), 36);
    struct Case {
        int key;
        double lane, piano;
    } cases[] = {{36, 0, 0},     {37, 26, 26},     {38, 48, 40},  {47, 255, 240},
                 {48, 280, 280}, {24, -280, -280}, {61, 586, 586}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(pitch.laneX(c.key), c.lane) << c.key;
        EXPECT_DOUBLE_EQ(pitch.pianoKeyX(c.key), c.piano) << c.key;
    }
    // Lanes start from the first key's piano position: with E first, C's lane lies left of 0.
    pitch.setView(40.0 / 128.0, 1.0, true);
    ASSERT_EQ(pitch.getFirstKey(), 40);
    // Within its octave E's lane starts at 94 but its piano key at 80, so its own lane begins 14
    // right of the view's edge.
    EXPECT_DOUBLE_EQ(pitch.laneX(40), 94 - 80);
    EXPECT_DOUBLE_EQ(pitch.laneX(36), -80);
}

// The highest first key falls with the scale: 101 at 1.0, 75 at 0.5 and 20 at 0.25.
TEST(KeyPitchTest, ViewSteps) {
    struct Case {
        double x, z;
        bool stepped;
        double scale;
        int firstKey;
    } cases[] = {
        {1.0, 0.2, true, 0.25, 20},
        {1.0, 0.9, true, 1.0, 101},
        {0.3, 0.5, true, 0.5, 38},
        {0.3, 0.33333, true, 1.0, 38},
        {1.0, 0.666666, true, 1.0, 101},
        {1.0, 0.5, true, 0.5, 75},
        {0.0, 0.5, true, 0.5, 0},
        {-3.0, 0.5, true, 0.5, 0},
        {0.3, 0.4, false, 0.4, 38},
        // Unstepped zoom 0 keeps the smallest scale, so every octave keeps a width.
        {0.3, 0.0, false, KeyPitch::kSmallestScale, 20},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), false,
         KeyPitch::kSmallestScale, 0},
        {1e30, 0.9, true, 1.0, 101},
    };
    for (const Case& c : cases) {
        KeyPitch pitch;
        pitch.setView(c.x, c.z, c.stepped);
        EXPECT_DOUBLE_EQ(pitch.getScale(), c.scale) << c.x << " " << c.z;
        EXPECT_DOUBLE_EQ(pitch.getOctaveWidth(), 280 * c.scale) << c.x << " " << c.z;
        EXPECT_EQ(pitch.getFirstKey(), c.firstKey) << c.x << " " << c.z;
    }
    KeyPitch pitch;
    pitch.setView(0.3, 0.4, false);
    // Stepping 0.4 afterwards gives 0.5 and keeps first key 38.
    pitch.reapplyStepped();
    EXPECT_DOUBLE_EQ(pitch.getScale(), 0.5);
    EXPECT_EQ(pitch.getFirstKey(), 38);
}

TEST(KeyPitchTest, KeysAtPositions) {
    KeyPitch pitch;
    pitch.setView(36.0 / 128.0, 1.0, true);
    // From 40 to 47.9 the layouts disagree: lane 37 runs from 26 up to 48, while piano key 38
    // already starts at 40. Positions beyond either end give key 0 or 127.
    struct Case {
        double x;
        int lane, piano;
    } cases[] = {
        {0, 36, 36},    {25.9, 36, 36}, {26, 37, 37},     {39.9, 37, 37},   {40, 37, 38},
        {47.9, 37, 38}, {48, 38, 38},   {279.9, 47, 47},  {280, 48, 48},    {-1, 35, 35},
        {-10080, 0, 0}, {-1e30, 0, 0},  {1e30, 127, 127}, {2520, 127, 127},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pitch.keyAtLaneX(c.x), c.lane) << c.x;
        EXPECT_EQ(pitch.keyAtPianoX(c.x), c.piano) << c.x;
    }
    EXPECT_EQ(pitch.keyAtLaneX(std::nan("")), 0);
    // Every lane maps back to its key, at every zoom step.
    for (double z : {0.1, 0.5, 1.0}) {
        pitch.setView(0.0, z, true);
        for (int key = 0; key < 128; ++key) {
            EXPECT_EQ(pitch.keyAtLaneX(pitch.laneX(key)), key) << z;
            EXPECT_EQ(pitch.keyAtPianoX(pitch.pianoKeyX(key)), key) << z;
        }
    }
    // A zoom of 0 unstepped still maps positions to keys.
    pitch.setView(0.0, 0.0, false);
    // The added 0.1 moves the position off the lane's exact edge.
    EXPECT_EQ(pitch.keyAtLaneX(pitch.laneX(60) + 0.1), 60);
}

TEST(KeyPitchTest, BlackKeys) {
    for (int key = 0; key < 128; ++key) {
        const int place = key % 12;
        // Key 0 is a C, so place 1 is C sharp: key 61 gives 61 % 12 = 1 and is black.
        EXPECT_EQ(KeyPitch::isBlackKey(key), place == 1 || place == 3 || place == 6 || place == 8 || place == 10)
            << key;
    }
}
