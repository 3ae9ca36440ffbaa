/*
 * Checks Timecode, which holds hours, minutes, seconds, frames and subframes at one of ten rates
 * and converts them to and from a plain subframe count. A frame has 80 subframes at every rate.
 * The drop-frame rates 4 and 5 skip labels, so their conversion is compared with a separate
 * calculation, dropFrameLabel. The remaining tests cover adding and subtracting times and sample
 * counts, which wrap after a day going up and stop at zero going down.
 */
#include "sampler/dsp/Timecode.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Fields = std::array<int32, 5>;

Fields fieldsOf(const Timecode& t) {
    Fields f;
    t.get(f[0], f[1], f[2], f[3], f[4]);
    return f;
}

// Uses 48000 Hz throughout; the subframe counts compared through this helper depend on the rate
// and the fields alone.
Timecode make(int32 rate, Fields f) {
    Timecode t(rate, 48000);
    t.set(f[0], f[1], f[2], f[3], f[4]);
    return t;
}

// The drop-frame label of the frame numbered n: frame numbers 0 and 1 are skipped at the start
// of every minute but every tenth.
Fields dropFrameLabel(int32 n) {
    // Ten minutes hold 18000 labels less 9 * 2 skipped ones, 17982 frames, and a minute with
    // skipped labels holds 1798. Frame 1799 is still 0:00:59:29; frame 1800 gives (1800 - 2) /
    // 1798 = 1, so its label number is 1802, which reads 0:01:00:02.
    int32 tens = n / 17982;
    int32 within = n % 17982;
    int32 label = n + 18 * tens + (within > 1 ? 2 * ((within - 2) / 1798) : 0);
    return {(label / 108000) % 24, (label / 1800) % 60, (label / 30) % 60, label % 30, 0};
}

TEST(TimecodeTest, RatesAndTables) {
    const int32 fps[] = {24, 25, 30, 30, 30, 30, 24, 25, 60, 60};
    for (int32 i = 0; i < Timecode::kRateCount; ++i) {
        Timecode t(i, 48000);
        EXPECT_EQ(t.getFps(), fps[i]);
        EXPECT_EQ(t.getDropFrame(), i == 4 || i == 5);
        EXPECT_DOUBLE_EQ(t.getSamplesPerFrame(), 48000.0 / fps[i]);
        EXPECT_DOUBLE_EQ(t.getSamplesPerSubframe(), 48000.0 / fps[i] / 80);
        EXPECT_EQ(Timecode::subframesPerSecond(i), fps[i] * 80);
        EXPECT_EQ(Timecode::subframesPerMinute(i), fps[i] * 4800);
        // An hour is what toSubframes counts for one.
        EXPECT_EQ(Timecode::subframesPerHour(i), make(i, {1, 0, 0, 0, 0}).toSubframes()) << i;
    }
    // 108000 labels an hour less 108 skipped leave 107892 frames of 80 subframes.
    EXPECT_EQ(Timecode::subframesPerHour(4), 8631360);
    EXPECT_EQ(Timecode::subframesPerHour(3), 8640000);
    EXPECT_EQ(Timecode::subframesPerHour(10), 0);

    Timecode t(2, 44100);
    // A rate outside the table is ignored by the setter, whereas the constructor falls back to
    // rate 0.
    t.setRate(10);
    t.setRate(-1);
    EXPECT_EQ(t.getRate(), 2);
    t.setSampleRate(96000);
    EXPECT_DOUBLE_EQ(t.getSamplesPerFrame(), 3200.0);
    EXPECT_EQ(Timecode(12, 44100).getRate(), 0);
}

// For drop-frame the skipped labels are subtracted: one minute counts as 1798 frames, and its
// first real label, frame 2, as 1800. Ten minutes lose 18 labels, not 20. The last case is the
// final subframe of a day at 60 frames a second.
TEST(TimecodeTest, ToSubframes) {
    struct Case {
        int32 rate;
        Fields time;
        int32 expected;
    } cases[] = {
        {4, {0, 1, 0, 0, 0}, 30 * 60 * 80 - 160},
        {4, {0, 1, 0, 2, 0}, 1800 * 80},
        {4, {0, 10, 0, 0, 0}, 17982 * 80},
        {4, {1, 0, 0, 0, 0}, 8631360},
        {3, {0, 1, 0, 0, 0}, 144000},
        {0, {1, 2, 3, 4, 5}, ((3600 + 120 + 3) * 24 + 4) * 80 + 5},
        {9, {23, 59, 59, 59, 79}, 24 * 3600 * 60 * 80 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make(c.rate, c.time).toSubframes(), c.expected) << c.rate;
}

TEST(TimecodeTest, FromSubframesInvertsToSubframes) {
    // Drop-frame: every frame of the first twenty minutes, then every thirteenth of the day.
    for (int32 rate : {4, 5}) {
        // 107892 frames make an hour. The first 20000 take in a complete ten-minute group of 17982
        // and the start of the next; a step of 13 then keeps the run short.
        for (int32 frame = 0; frame < 24 * 107892; frame += frame < 20000 ? 1 : 13) {
            Fields label = dropFrameLabel(frame);
            Timecode t(rate, 48000);
            // The extra 17 subframes must pass through both conversions without disturbing the
            // frame label.
            t.fromSubframes(frame * 80 + 17);
            label[4] = 17;
            ASSERT_EQ(fieldsOf(t), label) << rate << " frame " << frame;
            ASSERT_EQ(t.toSubframes(), frame * 80 + 17);
        }
    }
    // Whole-frame rates, across the end of hours.
    for (int32 rate : {0, 1, 2, 3, 6, 7, 8, 9}) {
        int32 hour = Timecode::subframesPerHour(rate);
        // The values sit on the edges where a carry happens: frame, hour and day. A full day of 24
        // hours wraps to 0.
        for (int32 n : {0, 79, 80, hour - 1, hour, hour + 4801, 23 * hour + hour - 1, 24 * hour}) {
            Timecode t(rate, 48000);
            t.fromSubframes(n);
            EXPECT_EQ(t.toSubframes(), n % (24 * hour)) << rate << " " << n;
        }
    }
    Timecode t(2, 48000);
    t.fromSubframes(8640000);
    EXPECT_EQ(fieldsOf(t), (Fields{1, 0, 0, 0, 0}));
    t.fromSubframes(-5);
    EXPECT_EQ(fieldsOf(t), (Fields{0, 0, 0, 0, 0}));
}

// Carries follow the rate: at 25 frames a second, 20 + 15 frames become 1 second and 10 frames. A
// sum beyond a day wraps, so 26:11:05 becomes 2:11:05, but a difference below zero ends at zero
// instead of wrapping back.
TEST(TimecodeTest, AddAndSubtract) {
    struct Case {
        int32 rate;
        Fields a, b;
        bool subtract;
        Fields expected;
    } cases[] = {
        {2, {0, 0, 0, 29, 79}, {0, 0, 0, 0, 1}, false, {0, 0, 1, 0, 0}},
        {1, {0, 0, 0, 20, 0}, {0, 0, 0, 15, 0}, false, {0, 0, 1, 10, 0}},
        {0, {23, 59, 59, 23, 79}, {0, 0, 0, 0, 1}, false, {0, 0, 0, 0, 0}},
        {3, {10, 30, 45, 0, 0}, {15, 40, 20, 0, 0}, false, {2, 11, 5, 0, 0}},
        {2, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 1}, true, {0, 0, 0, 29, 79}},
        {9, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, true, {0, 59, 59, 59, 79}},
        {1, {0, 0, 1, 5, 0}, {0, 0, 0, 10, 0}, true, {0, 0, 0, 20, 0}},
        {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, true, {0, 0, 0, 0, 0}},
        {0, {5, 0, 0, 0, 0}, {6, 0, 0, 0, 0}, true, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Timecode a = make(c.rate, c.a);
        Timecode b = make(c.rate, c.b);
        if (c.subtract)
            a.subtract(b);
        else
            a.add(b);
        EXPECT_EQ(fieldsOf(a), c.expected) << c.rate << (c.subtract ? " -" : " +");
    }
}

TEST(TimecodeTest, SampleArithmetic) {
    Timecode t(1, 44100); // 22.05 samples a subframe
    t.addSamples(44100);
    EXPECT_EQ(fieldsOf(t), (Fields{0, 0, 1, 0, 0}));
    // 22 samples are less than one subframe and add nothing. The remainder is not kept: with 23
    // more, a running total of 45 samples would give 2 subframes, but 1 is expected.
    t.addSamples(22);
    EXPECT_EQ(fieldsOf(t), (Fields{0, 0, 1, 0, 0}));
    t.addSamples(23);
    EXPECT_EQ(fieldsOf(t), (Fields{0, 0, 1, 0, 1}));
    // A frame is 80 * 22.05 = 1764 samples, so this takes off exactly 3 frames and leaves the
    // subframe alone.
    t.subtractSamples(1764 * 3);
    EXPECT_EQ(fieldsOf(t), (Fields{0, 0, 0, 22, 1}));
    t.subtractSamples(441000);
    EXPECT_EQ(fieldsOf(t), (Fields{0, 0, 0, 0, 0}));

    // A sample rate of 0 makes a subframe 0 samples long. Nothing can be converted then, so the
    // time must stay unchanged.
    Timecode noRate(0, 0);
    noRate.addSamples(1000);
    EXPECT_EQ(fieldsOf(noRate), (Fields{0, 0, 0, 0, 0}));
}

} // namespace
