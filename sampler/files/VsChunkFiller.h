#pragma once

#include "framework/foundation/FTypes.h"

// The filler bytes of stored chunks: 0xFF followed by pseudo-random bytes 0..254. The generator is the
// module's own, so writing a chunk never advances the C library's sequence that a host may use.
// Each filler starts from the next seed of one module-wide sequence; tests restart that sequence
// to make two writes alike.
class VsChunkFiller {
public:
    VsChunkFiller();
    // count bytes: 0xFF, then the generator's bytes, each 0..254.
    void fill(uint8* out, int64 count);
    // Restarts the module-wide seed sequence.
    static void restartSequence(uint32 seed);

private:
    uint32 state;
};
