// A column's stages four frames at a time in SSE2 registers, which every x86-64 processor has.
#include "sampler/engine/VsColumnChunk.h"

#include "sampler/engine/VsColumnKernel.h"

namespace vscolumns {

bool chunkSse(const ColumnChunk& c) {
    return columnChunk<Wide4>(c);
}

void stepsSse(const ColumnChunk& c, const float* bend, bool held) {
    columnSteps<Wide4>(c, bend, held);
}

float pitchStepsSse(const ColumnChunk& c, const PitchRows& p) {
    return pitchSteps<Wide4>(c, p);
}

void fillRunSse(float* to, float value, int32 count) {
    fillRun<Wide4>(to, value, count);
}

void fillRunsSse(float* toLeft, float left, float* toRight, float right, int32 count) {
    fillRuns<Wide4>(toLeft, left, toRight, right, count);
}

// The kernel's result goes back to the caller unchanged, as in the pitch steps above.
float heldStepSse(const ColumnChunk& c, float pitch) {
    return heldStep<Wide4>(c, pitch);
}

void heldGainsSse(float left, float right, const float* envelope, float* toLeft, float* toRight, int32 count) {
    heldGains<Wide4>(left, right, envelope, toLeft, toRight, count);
}

// Plain fill is instantiated here at four lanes only; the two wider units have no entry for it.
void fillSse(float* to, float value, int32 count) {
    fill<Wide4>(to, value, count);
}

} // namespace vscolumns
