// A column's stages sixteen frames at a time in AVX-512 registers.
#include "sampler/engine/VsColumnChunk.h"

#include "sampler/engine/VsColumnWidths.h"

// Everything this unit defines from here on is built for AVX-512; what it includes above keeps the
// default, so no inline function or template of another unit comes out of it in AVX-512.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl")
#endif
#include "sampler/engine/VsColumnKernel.h"

namespace vscolumns {

bool chunkAvx512(const ColumnChunk& c) {
    return columnChunk<Wide16>(c);
}

void stepsAvx512(const ColumnChunk& c, const float* bend, bool held) {
    columnSteps<Wide16>(c, bend, held);
}

float pitchStepsAvx512(const ColumnChunk& c, const PitchRows& p) {
    return pitchSteps<Wide16>(c, p);
}

void fillRunAvx512(float* to, float value, int32 count) {
    fillRun<Wide16>(to, value, count);
}

void fillRunsAvx512(float* toLeft, float left, float* toRight, float right, int32 count) {
    fillRuns<Wide16>(toLeft, left, toRight, right, count);
}

bool pitchRowStepsAvx512(const ColumnChunk& c, const float* x, float amount, bool added, float& last) {
    return pitchRowStepsAt<Wide16>(c, x, amount, added, last);
}

float heldStepAvx512(const ColumnChunk& c, float pitch) {
    return heldStep<Wide16>(c, pitch);
}

void heldGainsAvx512(float left, float right, const float* envelope, float* toLeft, float* toRight, int32 count) {
    heldGains<Wide16>(left, right, envelope, toLeft, toRight, count);
}

} // namespace vscolumns

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
