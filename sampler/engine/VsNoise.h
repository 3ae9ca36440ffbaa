#pragma once

#include "framework/foundation/FTypes.h"

// The noise source of a voice: reads the process-wide table of 16384 random values in 0..1 from
// its own position on, wrapping at the end.
class VsNoise {
public:
    static constexpr int32 kTableSize = 16384;

    // The shared table, filled on first use from a fixed seed, so every host renders the same noise.
    static const float* getNoiseTable();

    VsNoise();

    // Copies count consecutive table values from the position on.
    void process(float* out, int32 count);
    // The value after the current position, which moves on by one.
    float nextValue();

    int32 getPosition() const { return position; }

private:
    const float* table;
    int32 mask = kTableSize - 1;
    int32 position = 0;
};
