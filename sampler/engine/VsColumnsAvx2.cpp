// A column's stages eight frames at a time in AVX2 registers.
#include "sampler/engine/VsColumnChunk.h"

#include "sampler/engine/VsColumnWidths.h"

// Everything this unit defines from here on is built for AVX2; what it includes above keeps the
// default, so no inline function or template of another unit comes out of it in AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "sampler/engine/VsColumnKernel.h"

namespace vscolumns {

bool chunkAvx2(const ColumnChunk& c) {
    return columnChunk<Wide8>(c);
}

void stepsAvx2(const ColumnChunk& c, const float* bend, bool held) {
    columnSteps<Wide8>(c, bend, held);
}

float pitchStepsAvx2(const ColumnChunk& c, const PitchRows& p) {
    return pitchSteps<Wide8>(c, p);
}

void fillRunAvx2(float* to, float value, int32 count) {
    fillRun<Wide8>(to, value, count);
}

void fillRunsAvx2(float* toLeft, float left, float* toRight, float right, int32 count) {
    fillRuns<Wide8>(toLeft, left, toRight, right, count);
}

bool pitchRowStepsAvx2(const ColumnChunk& c, const float* x, float amount, bool added, float& last) {
    return pitchRowStepsAt<Wide8>(c, x, amount, added, last);
}

float heldStepAvx2(const ColumnChunk& c, float pitch) {
    return heldStep<Wide8>(c, pitch);
}

void heldGainsAvx2(float left, float right, const float* envelope, float* toLeft, float* toRight, int32 count) {
    heldGains<Wide8>(left, right, envelope, toLeft, toRight, count);
}

} // namespace vscolumns

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
