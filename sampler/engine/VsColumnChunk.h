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
    // How the rows run (rowProgram).
    uint64_t program;
    // The slots filled with 0 first: those the frames clear that are read before any row writes
    // them, and those no row writes.
    SlotMask cleared;
    // The rows (bits) the vector stages leave alone: sparseRowsAt works them out where they are read.
    uint32 sparse;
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
    // A guess at where a moving pitch's entries lie in this column, which the widths' gatherNear
    // tries first and moves on to the next column's; or null.
    int32* near;
    // Set by the rows' stage: the pitch column holds one value in every frame.
    bool* pitchHeld;
};

// The rows that move pitch alone, as the held controls run them on the block's columns.
struct PitchRows {
    int32 rows;
    // Each row's amount's and source's run (runOf index), or 0 where it holds at its value.
    const int8* amountRun;
    const int8* sourceRun;
    const float* amount;
    const float* source;
    // 0 the first row, 1 into a cleared slot, 2 adding.
    const int8* writes;
    const float* const* runOf;
    // Pitch before them, as the rows run once leave it.
    float base;
    // The rows are the plan's usual one (ColumnPlan::pitchRow), and the block's one column has
    // already failed its close read.
    bool usual, nearTried;
};

// How a column's rows run, the same for every column of a plan and so worked out with it: for
// row r, bit r of each field of twelve bits. A row is run once when all it reads holds one value
// in every frame (and fills its destination with it); a row that adds to a cleared slot no row has
// written adds to 0; an amount or a source that holds is read as its first frame; a row that reads
// a block's run takes whole vectors of it only, and a row run once whose destination only its
// first and last frames are read of fills those alone (the same bits). Then whether the pitch and
// volume, "Volume 2" and pan hold one value in every frame, and whether all of that holds, every row
// run once.
enum RowField : int32 {
    kRowOnce = 0,
    kRowCleared = 12,
    kRowAmountSame = 24,
    kRowSourceSame = 36,
    kRowLoadedEnd = 48,
    kRowFirstLast = 48
};
constexpr int32 kRowPitchHeld = 60, kRowGainsSame = 61, kRowAllHeld = 62;

constexpr bool rowHas(uint64_t program, RowField field, int32 row) {
    return (program >> (int32(field) + row)) & 1;
}

// The rows' slots, from loaded (read from the block's runs), uniform (one value through the
// block) and clearedSame (the slots the frames clear and the rows' destinations but the first,
// which hold one value until a row makes them vary). At most twelve rows.
uint64_t rowProgram(int32 rows, const int8* source, const int8* amount, const int8* destination, SlotMask loaded,
                    SlotMask uniform, SlotMask clearedSame);

// A column's rows, volume and pan into the targets, and the gains when both slews hold at them;
// false when a slew moves.
bool chunkSse(const ColumnChunk& c);
bool chunkAvx2(const ColumnChunk& c);
bool chunkAvx512(const ColumnChunk& c);
// A column's steps from its pitch, bend the pitch wheel's run; held where the pitch holds.
void stepsSse(const ColumnChunk& c, const float* bend, bool held);
void stepsAvx2(const ColumnChunk& c, const float* bend, bool held);
void stepsAvx512(const ColumnChunk& c, const float* bend, bool held);
// The block's pitch from its pitch rows, a column at a time, then the column's steps (the pitch
// moves): count the block's frames, steps its steps. Answers the last frame's pitch.
float pitchStepsSse(const ColumnChunk& c, const PitchRows& p);
float pitchStepsAvx2(const ColumnChunk& c, const PitchRows& p);
float pitchStepsAvx512(const ColumnChunk& c, const PitchRows& p);
// pitchSteps of a block of one column of whole vectors whose pitch rows are one, its amount held
// and its source x a run, setting pitch or adding to a cleared 0 (added), where the steps' entries
// lie close: last the last frame's pitch. False, writing nothing, where they lie apart.
bool pitchRowStepsAvx2(const ColumnChunk& c, const float* x, float amount, bool added, float& last);
bool pitchRowStepsAvx512(const ColumnChunk& c, const float* x, float amount, bool added, float& last);
// The step of a pitch that holds through a block, as the steps of its columns give it.
float heldStepSse(const ColumnChunk& c, float pitch);
float heldStepAvx2(const ColumnChunk& c, float pitch);
float heldStepAvx512(const ColumnChunk& c, float pitch);
// The gains of targets that hold: left and right times each frame's envelope.
void heldGainsSse(float left, float right, const float* envelope, float* toLeft, float* toRight, int32 count);
void heldGainsAvx2(float left, float right, const float* envelope, float* toLeft, float* toRight, int32 count);
void heldGainsAvx512(float left, float right, const float* envelope, float* toLeft, float* toRight, int32 count);
// Fills of held columns, at block start.
void fillSse(float* to, float value, int32 count);
// The first count floats of a run, and none past them.
void fillRunSse(float* to, float value, int32 count);
void fillRunAvx2(float* to, float value, int32 count);
void fillRunAvx512(float* to, float value, int32 count);
// Two runs, each at its value.
void fillRunsSse(float* toLeft, float left, float* toRight, float right, int32 count);
void fillRunsAvx2(float* toLeft, float left, float* toRight, float right, int32 count);
void fillRunsAvx512(float* toLeft, float left, float* toRight, float right, int32 count);

} // namespace vscolumns
