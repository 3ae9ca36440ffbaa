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

void fillSse(float* to, float value, int32 count) {
    fill<Wide4>(to, value, count);
}

} // namespace vscolumns
