/*
 * Compares the numeric helpers with worked values and pins what they return for awkward input:
 * NaN, infinities, empty or null arrays, a sample rate of 0 and sizes too large for an int32. The
 * tests share nothing but kPi. Two array routines run with source and destination overlapping,
 * which limits the order in which they may move data.
 */
#include "sampler/files/NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

TEST(NumericHelpersTest, ScalarRoutines) {
    EXPECT_FLOAT_EQ(powFloat(2, 10), 1024);
    EXPECT_DOUBLE_EQ(powDouble(3, 3), 27);
    EXPECT_NEAR(toDecibels(0.5f), -6.0206f, 1e-4f);
    EXPECT_NEAR(fromDecibels(-6.0206f), 0.5f, 1e-5f);
    EXPECT_NEAR(degreesToRadians(180), kPi, 1e-6f);
    EXPECT_NEAR(radiansToDegrees(kPi / 2), 90, 1e-4f);
    EXPECT_EQ(millisecondsToFrames(10, 44100), 441);
    // Beyond the int32 range the result sticks at the nearest end, and NaN gives 0; a plain cast
    // of such a float would be undefined behaviour.
    EXPECT_EQ(millisecondsToFrames(1e12f, 44100), INT32_MAX);
    EXPECT_EQ(millisecondsToFrames(-1e12f, 44100), INT32_MIN);
    EXPECT_EQ(millisecondsToFrames(NAN, 44100), 0);
    EXPECT_FLOAT_EQ(framesToMilliseconds(441, 44100), 10);
    EXPECT_EQ(framesToMilliseconds(441, 0), 0);
    EXPECT_FLOAT_EQ(mapRange(0, 10, 100, 200, 5), 150);
    EXPECT_FLOAT_EQ(mapRange(3, 3, 100, 200, 5), 100);
    EXPECT_FLOAT_EQ(limitStep(0, 0.1f, 0.05f), 0.05f);
    EXPECT_FLOAT_EQ(limitStep(0, 0.1f, 1), 0.1f);
    EXPECT_FLOAT_EQ(limitStep(0, 0.1f, -1), -0.1f);
    EXPECT_EQ(signOf(-3), -1);
    EXPECT_EQ(signOf(0), 0);
    EXPECT_EQ(signOf(2), 1);
    EXPECT_TRUE(isEven(0));
    EXPECT_TRUE(isEven(-4));
    EXPECT_FALSE(isEven(7));
    for (int i = 0; i < 1000; ++i) {
        const float r = nextRandom();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
}

TEST(NumericHelpersTest, PhasesEndForEveryInput) {
    // At 1e30 neighbouring floats lie much further apart than 2 pi, so a loop that subtracts one
    // turn at a time would never change the value, nor end.
    const float values[] = {0, 3, -3, 4, -4, 7 * kPi, -7 * kPi, 1e6f, -1e6f, 1e30f, -1e30f};
    for (float x : values) {
        const float wrapped = wrapPhase(x);
        EXPECT_GE(wrapped, -kPi - 1e-3f) << x;
        EXPECT_LT(wrapped, kPi + 1e-3f) << x;
        EXPECT_NEAR(std::remainder(double(wrapped) - double(x), 2 * 3.14159265358979), 0, std::fabs(x) * 1e-6 + 1e-4)
            << x;
        const float positive = wrapPhasePositive(x);
        // Zero and positive input comes back untouched, even above 2 pi; only negative input is
        // brought into the range from 0 to 2 pi.
        if (x >= 0) {
            EXPECT_EQ(positive, x);
        } else {
            EXPECT_GE(positive, 0) << x;
            EXPECT_LT(positive, 2 * kPi + 1e-3f) << x;
        }
    }
    EXPECT_NEAR(wrapPhase(4), 4 - 2 * kPi, 1e-5f);
    EXPECT_NEAR(wrapPhasePositive(-1), 2 * kPi - 1, 1e-5f);
    EXPECT_NEAR(phaseDistance(0.5f, 0.25f), 0.25f, 1e-6f);
    EXPECT_NEAR(phaseDistance(0, 4), 2 * kPi - 4, 1e-5f);
    for (float x : values) {
        const float distance = phaseDistance(x, 0.5f);
        EXPECT_GE(distance, 0) << x;
        EXPECT_LE(distance, kPi + 1e-3f) << x;
    }
    EXPECT_TRUE(std::isnan(wrapPhase(NAN)));
    EXPECT_TRUE(std::isinf(wrapPhase(INFINITY)));
    EXPECT_TRUE(std::isinf(wrapPhasePositive(-INFINITY)));
    EXPECT_TRUE(std::isinf(phaseDistance(INFINITY, 0)));
}

TEST(NumericHelpersTest, LevelsOfSignals) {
    const float values[] = {0.5f, -1.0f, 0.25f, 0.25f};
    EXPECT_FLOAT_EQ(peakLevel(values, 4, 0), 1.0f);
    // The third argument is a starting peak: it wins when higher than the samples and is the
    // answer when there are none.
    EXPECT_FLOAT_EQ(peakLevel(values, 4, 2), 2.0f);
    EXPECT_FLOAT_EQ(peakLevel(values, 0, 0.1f), 0.1f);
    EXPECT_FLOAT_EQ(rmsLevel(values, 4), std::sqrt((0.25f + 1 + 0.0625f + 0.0625f) / 4));
    EXPECT_FLOAT_EQ(meanLevel(values, 4), 0);
    EXPECT_EQ(rmsLevel(values, 0), 0);
    EXPECT_EQ(meanLevel(nullptr, 4), 0);

    const float left[] = {1, -1, 0, 0.5f};
    const float same[] = {2, -3, 0, 0.1f};
    const float opposite[] = {-1, 1, 0, -0.5f};
    const float oneZero[] = {0, 0, 1, 0.5f};
    // Only signs matter. A frame counts 1 where they agree (two zeros do), 0.5 where just one
    // value is zero and 0 where they differ, and the share is stretched to the range -1 to 1: one
    // agreeing frame of four gives 2 * 1 / 4 - 1 = -0.5.
    EXPECT_FLOAT_EQ(stereoCorrelation(left, same, 4), 1);
    EXPECT_FLOAT_EQ(stereoCorrelation(left, opposite, 4), -0.5f);
    EXPECT_FLOAT_EQ(stereoCorrelation(left, oneZero, 4), 2 * (0.5f + 0.5f + 0.5f + 1) / 4 - 1);
    EXPECT_EQ(stereoCorrelation(left, same, 0), 0);
}

TEST(NumericHelpersTest, ArrayRoutines) {
    const float re[] = {3, 0, -1};
    const float im[] = {4, 2, 0};
    float magnitude[3], phase[3], phaseOnly[3], backRe[3], backIm[3];
    toPolar(re, im, magnitude, phase, 3);
    phaseOf(re, im, phaseOnly, 3);
    fromPolar(magnitude, phase, backRe, backIm, 3);
    EXPECT_FLOAT_EQ(magnitude[0], 5);
    EXPECT_FLOAT_EQ(phase[1], kPi / 2);
    EXPECT_FLOAT_EQ(phaseOnly[2], kPi);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(backRe[i], re[i], 1e-5f);
        EXPECT_NEAR(backIm[i], im[i], 1e-5f);
    }

    // In place: each sample repeated three times.
    std::vector<float> left = {1, 2, 3, 0, 0, 0, 0, 0, 0};
    std::vector<float> right = {4, 5, 6, 0, 0, 0, 0, 0, 0};
    float* channels[] = {left.data(), right.data()};
    // Source and destination are the same, so the routine must not overwrite 2 and 3 before
    // reading them, as a plain front-to-back pass would.
    expandSamples(channels, channels, 3, 3, 2);
    EXPECT_EQ(left, (std::vector<float>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(right, (std::vector<float>{4, 4, 4, 5, 5, 5, 6, 6, 6}));
    expandSamples(channels, channels, 3, 0, 2);
    EXPECT_EQ(left[8], 3);

    float values[] = {3, 1, 2, 1, -5};
    int32 indices[] = {0, 1, 2, 3, 4};
    sortWithIndex(values, indices, 5);
    EXPECT_EQ(std::vector<float>(values, values + 5), (std::vector<float>{-5, 1, 1, 2, 3}));
    EXPECT_EQ(std::vector<int32>(indices, indices + 5), (std::vector<int32>{4, 1, 3, 2, 0}));
    sortWithIndex(values, indices, 0);

    // The result is the smallest power of two that holds twice n, at least 256: 129 needs 258,
    // hence 512. Above 1 << 29 that would be 2^31, which no int32 holds, and the answer is 0.
    const struct {
        int32 n;
        int32 size;
    } blocks[] = {{0, 256},  {128, 256},         {129, 512},         {1000, 2048},
                  {-5, 256}, {1 << 29, 1 << 30}, {(1 << 29) + 1, 0}, {INT32_MAX, 0}};
    for (const auto& b : blocks)
        EXPECT_EQ(nextBlockSize(b.n), b.size) << b.n;

    unsigned char bytes[40];
    for (int i = 0; i < 40; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    // The first argument is the source. The ranges overlap, and a forward copy byte by byte would
    // repeat the first three bytes and leave 1 at index 22 instead of 19.
    copyBuffer(bytes, bytes + 3, 20);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[22], 19);
    clearBuffer(bytes + 1, 17);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[17], 0);
    EXPECT_EQ(bytes[18], 15);
    clearBuffer(nullptr, 10);
    copyBuffer(nullptr, bytes, 10);
}

} // namespace
