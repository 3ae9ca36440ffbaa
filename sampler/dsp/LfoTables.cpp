/*
 * Computes every LFO shape once into shared tables, so that playing a waveform is only a lookup.
 */
#include "sampler/dsp/LfoTables.h"

#include <cmath>

float lfoTables[kLfoTableCount][kLfoTableSize];

void buildLfoTables() {
    // The angle step is the float value of 2 pi / 4096, applied in double precision.
    constexpr double step = 0.0015339807880859375;
    // The triangle mirrors here: entry 2048 copies entry 2047, about 0.9995, so the peak never
    // quite reaches 1.
    constexpr int32 half = kLfoTableSize / 2;
    for (int32 i = 0; i < kLfoTableSize; i++) {
        const double x = double(i) / kLfoTableSize;
        const double theta = double(i) * step;
        lfoTables[kLfoSine][i] = float((1.0 - std::cos(theta)) / 2.0);
        // The falling half mirrors the rising one, already written.
        lfoTables[kLfoTriangle][i] = i < half ? float(2.0 * x) : lfoTables[kLfoTriangle][kLfoTableSize - 1 - i];
        lfoTables[kLfoPulse][i] = i < half ? 0.0f : 1.0f;
        lfoTables[kLfoSawtooth][i] = float(x);
        // The factor is 1.25 / 4096, so the ramp climbs from 0 to about 0.9995 at entry 4095.
        lfoTables[kLfoSawPulse][i] = i <= 820 ? 0.0f : float(double(i - 820) * 0.00030517578125);
        lfoTables[kLfoPulse15][i] = i <= 614 ? 0.0f : 1.0f;
        lfoTables[kLfoPulse30][i] = i <= 1228 ? 0.0f : 1.0f;
        // Peaks near 0.72, not 1.
        lfoTables[kLfoSineComplex][i] =
            float((1.0 - (std::cos(theta) + std::cos(2.0 * theta) + std::cos(3.0 * theta)) * 0.333333) / 2.0);
        lfoTables[kLfoLogPos][i] = float(x * x * x);
    }
    // Needs its own loop: entry 0 reads the last kLfoLogPos entry, which the loop above writes
    // last.
    for (int32 i = 0; i < kLfoTableSize; i++)
        lfoTables[kLfoLogNeg][i] = 1.0f - lfoTables[kLfoLogPos][kLfoTableSize - 1 - i];
}
