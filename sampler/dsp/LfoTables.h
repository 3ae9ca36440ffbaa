#pragma once

#include "framework/foundation/FTypes.h"

// The waveform shapes of the voice LFOs: ten process-wide tables of one period each, values 0..1.
// The LFOs and voices hold pointers to them in this order and read one per waveform.
enum : int32 {
    kLfoSine = 0,
    kLfoTriangle,
    kLfoPulse,
    kLfoSawtooth,
    kLfoSawPulse,
    kLfoPulse15,
    kLfoPulse30,
    kLfoSineComplex,
    kLfoLogPos,
    kLfoLogNeg,
    kLfoTableCount
};
inline constexpr int32 kLfoTableSize = 4096;

extern float lfoTables[kLfoTableCount][kLfoTableSize];

// Fills the tables; calling it again writes the same values, so voices may read them meanwhile.
void buildLfoTables();
