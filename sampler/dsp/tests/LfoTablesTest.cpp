/*
 * Checks the LFO lookup tables against closed formulas, first at chosen points, then along whole
 * tables, and last that a rebuild leaves the same bytes. The tables are one global array that
 * buildLfoTables fills, so each test calls it before reading and none depends on another having
 * run.
 */
#include "sampler/dsp/LfoTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST(LfoTablesTest, ShapesAtKeyPoints) {
    static_assert(sizeof(lfoTables) == 10 * 4096 * sizeof(float));
    buildLfoTables();
    struct Point {
        int32 table, index;
        float value;
    };
    // The expected values use the rounded factor 0.333333, not 1 / 3, so the complex sine's value
    // at index 0 is about 5e-7 and not quite zero.
    const float third = 0.333333f;
    // The saw pulse is 0 up to index 820 and then (i - 820) / 3276.8, so 4095 gives 3275 / 3276.8
    // = 0.99945. The triangle holds its top value at both 2047 and 2048, since its second half
    // mirrors the first.
    for (const Point& p : std::vector<Point>{
             {kLfoSine, 0, 0.0f},
             {kLfoSine, 1024, 0.5f},
             {kLfoSine, 2048, 1.0f},
             {kLfoSine, 3072, 0.5f},
             {kLfoTriangle, 0, 0.0f},
             {kLfoTriangle, 1024, 0.5f},
             {kLfoTriangle, 2047, 2047.0f / 2048},
             {kLfoTriangle, 2048, 2047.0f / 2048},
             {kLfoTriangle, 3071, 0.5f},
             {kLfoTriangle, 4095, 0.0f},
             {kLfoPulse, 2047, 0.0f},
             {kLfoPulse, 2048, 1.0f},
             {kLfoPulse, 4095, 1.0f},
             {kLfoSawtooth, 0, 0.0f},
             {kLfoSawtooth, 2048, 0.5f},
             {kLfoSawtooth, 4095, 4095.0f / 4096},
             {kLfoSawPulse, 820, 0.0f},
             {kLfoSawPulse, 821, 0.00030517578125f},
             {kLfoSawPulse, 4095, 3275 * 0.00030517578125f},
             {kLfoPulse15, 614, 0.0f},
             {kLfoPulse15, 615, 1.0f},
             {kLfoPulse30, 1228, 0.0f},
             {kLfoPulse30, 1229, 1.0f},
             {kLfoSineComplex, 0, (1 - 3 * third) / 2},
             {kLfoSineComplex, 1024, 0.5f + third / 2},
             {kLfoSineComplex, 2048, (1 + third) / 2},
             {kLfoLogPos, 0, 0.0f},
             {kLfoLogPos, 2048, 0.125f},
             {kLfoLogNeg, 0, 1.0f - std::pow(4095.0f / 4096, 3.0f)},
             {kLfoLogNeg, 2047, 0.875f},
             {kLfoLogNeg, 4095, 1.0f},
         })
        EXPECT_NEAR(lfoTables[p.table][p.index], p.value, 1e-6) << "table " << p.table << " at " << p.index;
    EXPECT_NEAR(lfoTables[kLfoLogNeg][0], 0.0007, 0.00005);
    EXPECT_EQ(lfoTables[kLfoSine][1024], 0.5f);
    EXPECT_EQ(lfoTables[kLfoLogNeg][4095], 1.0f);
}

TEST(LfoTablesTest, ShapesBetweenKeyPoints) {
    buildLfoTables();
    for (int32 i = 0; i < kLfoTableSize; i++) {
        const double x = double(i) / 4096, theta = 2 * 3.14159265358979323846 * x;
        ASSERT_NEAR(lfoTables[kLfoSine][i], (1 - std::cos(theta)) / 2, 1e-6) << i;
        ASSERT_EQ(lfoTables[kLfoTriangle][i], lfoTables[kLfoTriangle][4095 - i]) << i;
        ASSERT_NEAR(lfoTables[kLfoSineComplex][i],
                    (1 - (std::cos(theta) + std::cos(2 * theta) + std::cos(3 * theta)) * 0.333333) / 2, 1e-6)
            << i;
        ASSERT_NEAR(lfoTables[kLfoLogPos][i], x * x * x, 1e-7) << i;
        ASSERT_NEAR(lfoTables[kLfoLogNeg][i], 1 - std::pow((4095 - i) / 4096.0, 3), 1e-7) << i;
        if (i > 0) {
            // The ramps rise throughout, the cubics never fall.
            ASSERT_GT(lfoTables[kLfoSawtooth][i], lfoTables[kLfoSawtooth][i - 1]) << i;
            // Equality is allowed because near the end the cubic's steps are smaller than a float
            // can resolve just below 1.0, so neighbours such as 4094 and 4095 can be equal.
            ASSERT_GE(lfoTables[kLfoLogNeg][i], lfoTables[kLfoLogNeg][i - 1]) << i;
            if (i > 821) {
                ASSERT_GT(lfoTables[kLfoSawPulse][i], lfoTables[kLfoSawPulse][i - 1]) << i;
            }
        }
    }
}

TEST(LfoTablesTest, RebuildWritesTheSameValues) {
    buildLfoTables();
    // The tables lie back to back in one array, so a single flat copy holds them all.
    std::vector<float> first(&lfoTables[0][0], &lfoTables[0][0] + kLfoTableCount * kLfoTableSize);
    buildLfoTables();
    EXPECT_EQ(std::memcmp(first.data(), lfoTables, sizeof(lfoTables)), 0);
}
