#pragma once

// What a family member's column stages read and write, and their entry points for each
// instruction set, built in units of their own (VsColumnsSse.cpp, VsColumnsAvx2.cpp,
// VsColumnsAvx512.cpp).

#include "sampler/engine/VsRenderFamily.h"

#include <cstdint>

namespace vscolumns {

// Frames of a column.
constexpr int32 kColumn = 64;

using SlotMask = uint64_t;

constexpr SlotMask bitOf(int32 slot) {
    return SlotMask(1) << slot;
}

// What a column's vector stages read and write.
struct ColumnChunk {
    float (*column)[kColumn];
    const float* const* in;
    int32 rows;
    const int8* source;
    const int8* amount;
    const int8* destination;
    // The slots read from the block's runs, which end at the block's end.
    SlotMask loaded;
    // The slots whose columns hold one value through the block.
    SlotMask uniform;
    // The slots the frames clear and the rows' destinations but the first, which hold one value
    // until a row makes them vary; those of them filled with 0 first: the ones read before any
    // row writes them, and those no row writes.
    SlotMask clearedSame, cleared;
    int32 count;
    float baseLeft, baseRight, slewLeft, slewRight;
    float* product;
    float* targetLeft;
    float* targetRight;
    // The gains, written when the slews hold at their targets.
    float* left;
    float* right;
    // The steps, when pitch moves.
    const VstSamplerVoices* voices;
    float blockPitch, factor;
    float* steps;
    // Set by the rows' stage: the pitch column holds one value in every frame.
    bool* pitchHeld;
};

// A column's rows, volume and pan into the targets, and the gains when both slews hold at them;
// false when a slew moves.
bool chunkSse(const ColumnChunk& c);
bool chunkAvx2(const ColumnChunk& c);
bool chunkAvx512(const ColumnChunk& c);
// A column's steps from its pitch, bend the pitch wheel's run; held where the pitch holds.
void stepsSse(const ColumnChunk& c, const float* bend, bool held);
void stepsAvx2(const ColumnChunk& c, const float* bend, bool held);
void stepsAvx512(const ColumnChunk& c, const float* bend, bool held);
// Fills of held columns, at block start.
void fillSse(float* to, float value, int32 count);

} // namespace vscolumns
