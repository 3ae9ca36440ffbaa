#pragma once

#include "framework/foundation/FTypes.h"

// Pitch in octaves to a playback-rate factor by table look-up: the voicer's two tables hold 2^x and
// 2^-x for x in steps of 12/65536 octave, so twelve octaves either way need no power function on
// the audio thread.
inline constexpr int32 kRateTableSize = 65536;
inline constexpr double rateIndexScaleUp = 65536.0 / 12.0;
inline constexpr double rateIndexScaleDown = -65536.0 / 12.0;

// Fills both tables of kRateTableSize entries.
void fillRateTables(float* up, float* down);

// The process's pair of tables, the upward one and the downward one right after it, filled at the
// first call; every voicer reads the same pair.
using RateTables = float[2][kRateTableSize];
const RateTables& sharedRateTables();

// Beyond twelve octaves the last entry holds; a pitch that is no number plays at rate 1.
inline float pitchToRate(const float* up, const float* down, float pitch) {
    if (0.0f > pitch) {
        const float q = float(rateIndexScaleDown) * pitch;
        return q >= 65536.0f ? down[kRateTableSize - 1] : down[int32(q)];
    }
    const float q = float(rateIndexScaleUp) * pitch;
    if (q >= 65536.0f) return up[kRateTableSize - 1];
    return q >= 0.0f ? up[int32(q)] : up[0];
}
