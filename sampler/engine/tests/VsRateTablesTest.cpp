/*
 * Checks the two lookup tables that turn a pitch in octaves into a playback rate, and the function
 * that reads them. The up table must hold 2^e and the down table 1/2^e for exponents below 12, and
 * a lookup must truncate to an entry, not interpolate.
 */
#include "sampler/engine/VsRateTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
struct Tables {
    std::vector<float> up = std::vector<float>(kRateTableSize);
    std::vector<float> down = std::vector<float>(kRateTableSize);
    Tables() { fillRateTables(up.data(), down.data()); }
    float rate(float pitch) const { return pitchToRate(up.data(), down.data(), pitch); }
};
} // namespace

TEST(VsRateTablesTest, TablesHoldPowersOfTwoInTwelveOctaves) {
    Tables t;
    EXPECT_EQ(t.up[0], 1.0f);
    EXPECT_EQ(t.down[0], 1.0f);
    EXPECT_EQ(t.up[5461], float(std::pow(2.0, 16383.0 / 16384.0)));
    for (int32 i = 0; i < kRateTableSize; i += 997)
        EXPECT_NEAR(double(t.up[size_t(i)]) * t.down[size_t(i)], 1.0, 1e-6);
}

// Every entry is the power function's own, the exponent being accumulated in steps of 12/65536.
TEST(VsRateTablesTest, EveryEntryIsThePowerOfItsExponent) {
    Tables t;
    double exponent = 0.0;
    int mismatches = 0;
    // The step 12/65536 is 3/16384, so the running sum stays exact in double and both sides see
    // the same exponent.
    for (int32 i = 0; i < kRateTableSize; i++, exponent += 12.0 / 65536.0) {
        const double factor = std::pow(2.0, exponent);
        if (t.up[size_t(i)] != float(factor) || t.down[size_t(i)] != float(1.0 / factor)) {
            EXPECT_LT(++mismatches, 5) << "entry " << i;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(VsRateTablesTest, PitchToRateLooksUpTruncatedIndices) {
    Tables t;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float pitch, rate;
    };
    // Beyond 12 octaves either way the last entry answers: 2^(12 x 65535/65536) is 4095.48, not
    // 4096. No number reads as rate 1.
    const Case cases[] = {
        {0.0f, 1.0f},
        {-0.0f, 1.0f},
        {-1e-6f, 1.0f},
        {1.0f, 1.9999154f},
        {-1.0f, 0.50002116f},
        {1.0f / 12, 1.0594481f},
        {-1.0f / 12, 0.94388765f},
        {0.5f, 1.4140939f},
        {-0.5f, 0.7071666f},
        {12.0f, 4095.4802f},
        {100.0f, 4095.4802f},
        {-12.0f, 0.00024417162f},
        {-100.0f, 0.00024417162f},
        {inf, 4095.4802f},
        {-inf, 0.00024417162f},
        {nan, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(t.rate(c.pitch), c.rate) << c.pitch;
    // 1 x 65536/12 is 5461.33, cut to 5461; a twelfth gives 455.11, cut to 455.
    EXPECT_EQ(t.rate(1.0f), t.up[5461]);
    EXPECT_EQ(t.rate(-1.0f), t.down[5461]);
    EXPECT_EQ(t.rate(1.0f / 12), t.up[455]);
}
