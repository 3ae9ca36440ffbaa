/*
 * Checks the conversion between normalized parameter values and integer ranges, in both directions
 * and at the limits.
 */
#include "sampler/plugin/VstPlugServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(VstPlugServicesTest, NormalizedToRangeRoundsUpAndStaysInsideTheRange) {
    struct Case {
        float value;
        int32 min, max, expected;
    };
    // Fractions round up: 0.05 of 0..10 is 0.5 and gives 1, 0.11 is 1.1 and gives 2. A reversed
    // range counts down from its first bound.
    const Case cases[] = {
        {0.0f, 0, 10, 0},    {0.05f, 0, 10, 1}, {0.1f, 0, 10, 1},  {0.11f, 0, 10, 2},
        {0.999f, 0, 10, 10}, {1.0f, 0, 10, 10}, {2.0f, 0, 10, 10}, {0.5f, -12, 12, 0},
        {0.5f, 10, 0, 5},    {-0.5f, 0, 10, 0}, {0.5f, 3, 3, 3},   {0.5f, INT32_MIN, INT32_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizedToRange(c.value, c.min, c.max), c.expected) << c.value << " " << c.min << ".." << c.max;
    // NaN compares false with everything and must still land on the minimum.
    EXPECT_EQ(normalizedToRange(std::numeric_limits<float>::quiet_NaN(), 2, 9), 2);
}

TEST(VstPlugServicesTest, RangeToNormalizedIsTheInverseOnTheGrid) {
    EXPECT_EQ(rangeToNormalized(-1, 0, 10), 0.0f);
    EXPECT_EQ(rangeToNormalized(10, 0, 10), 1.0f);
    EXPECT_EQ(rangeToNormalized(11, 0, 10), 1.0f);
    EXPECT_EQ(rangeToNormalized(3, 3, 3), 1.0f);
    EXPECT_FLOAT_EQ(rangeToNormalized(0, -12, 12), 0.5f);
    // The full span does not fit an int32, so the expected value is computed in double.
    EXPECT_FLOAT_EQ(rangeToNormalized(INT32_MAX - 1, INT32_MIN, INT32_MAX),
                    float((double(INT32_MAX) - 1 - INT32_MIN) / (double(INT32_MAX) - INT32_MIN)));
    for (int32 v = 0; v <= 127; ++v)
        EXPECT_EQ(normalizedToRange(rangeToNormalized(v, 0, 127), 0, 127), v);
}
