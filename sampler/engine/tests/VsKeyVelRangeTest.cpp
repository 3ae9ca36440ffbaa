/*
 * Checks a range of keys and velocities: its defaults, overlap, transposition by mode and velocity
 * shift.
 */
#include "sampler/engine/VsKeyVelRange.h"

#include <gtest/gtest.h>

TEST(VsKeyVelRangeTest, DefaultHasNoKeyAndAllVelocities) {
    VsKeyVelRange range;
    EXPECT_EQ(range.loKey, -1);
    EXPECT_EQ(range.hiKey, -1);
    EXPECT_EQ(range.loVel, 0);
    EXPECT_EQ(range.hiVel, 127);
}

TEST(VsKeyVelRangeTest, OverlapNeedsAKeyAndAVelocityInCommon) {
    struct Case {
        VsKeyVelRange a, b;
        bool overlaps;
    };
    // Both ends belong to a range: 60 to 64 meets 64 to 70 at key 64, while velocities 0 to 50 and
    // 51 to 127 share nothing.
    const Case cases[] = {
        {{60, 64, 0, 127}, {64, 70, 100, 127}, true},
        {{60, 63, 0, 127}, {64, 70, 0, 127}, false},
        {{60, 70, 0, 50}, {62, 64, 51, 127}, false},
        {{60, 70, 0, 50}, {62, 64, 50, 127}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.overlaps(c.b), c.overlaps);
        EXPECT_EQ(c.b.overlaps(c.a), c.overlaps);
    }
}

TEST(VsKeyVelRangeTest, TransposeByModes) {
    struct Case {
        int32 lo, hi, semitones, mode, wantLo, wantHi;
    };
    // Mode 0 adds the semitones and clamps to 0 to 127: 5 - 10 gives 0 and 100 + 30 gives 127.
    // Modes 1 and 2 ignore the semitones and put both ends on the next white or black key above
    // lo, at most 127: 71 goes to 72, 63 to 66.
    const Case cases[] = {
        {5, 8, -10, 0, 0, 0},   {100, 120, 30, 0, 127, 127}, {-1, -1, 0, 0, 0, 0},       {64, 64, 9, 1, 65, 65},
        {60, 60, 9, 1, 62, 62}, {71, 75, 0, 1, 72, 72},      {63, 63, 9, 2, 66, 66},     {61, 61, 9, 2, 63, 63},
        {70, 70, 0, 2, 73, 73}, {127, 127, 0, 1, 127, 127},  {126, 126, 0, 2, 127, 127},
    };
    for (const Case& c : cases) {
        VsKeyVelRange range;
        range.set(c.lo, c.hi, 10, 20);
        range.transpose(c.semitones, c.mode);
        EXPECT_EQ(range.loKey, c.wantLo) << c.lo << " mode " << c.mode;
        EXPECT_EQ(range.hiKey, c.wantHi) << c.lo << " mode " << c.mode;
        EXPECT_EQ(range.loVel, 10);
        EXPECT_EQ(range.hiVel, 20);
    }
}

TEST(VsKeyVelRangeTest, ShiftVelocityStaysInTheMidiRange) {
    VsKeyVelRange range(1, 2, 10, 127);
    range.shiftVelocity(-20);
    EXPECT_EQ(range.loVel, 0);
    EXPECT_EQ(range.hiVel, 107);
    // Added to 107 this exceeds an int32, so the sum has to be limited before it can wrap.
    range.shiftVelocity(2147483647);
    EXPECT_EQ(range.loVel, 127);
    EXPECT_EQ(range.hiVel, 127);
    EXPECT_EQ(range.loKey, 1);
}
