// The group's kernels of eight lanes in AVX2 registers, the ladder's of sixteen lanes as four
// parts of four, and the other filters' of sixteen as two halves of eight.
#include "sampler/engine/VsLaneGroup.h"

#include "sampler/engine/VsLaneWidths.h"

// Everything this unit defines from here on is built for AVX2; what it includes above keeps the
// default, so no inline function or template of another unit comes out of it in AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "sampler/engine/VsLaneEntries.h"
#include "sampler/engine/VsLaneParts.h"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace vslanes {

namespace {
using Entries = LaneEntries<Lanes8, FourPointAvx>;
// The state-variable and multimode filters' recurrences leave eight lanes waiting on them:
// sixteen run as two halves of eight, each half's chain in the other's wait.
using Pairs = LaneEntries<LanePair<Lanes8>, FourPointAvx>;
// Eight lanes left the cascade waiting, and four-lane parts keep it free of the splits and joins
// of Lanes8's halves at every stage; its input has no such chain and reads eight lanes at a time.
using Ladders = LaneEntries<LaneParts<Lanes4, 4>, FourPointAvx, LaneParts<Lanes4, 4>, LaneParts<Lanes8, 2>>;
} // namespace

const LaneKernels kLanesAvx2 = allLaneKernels<Entries>();

const LaneKernels kLaddersAvx2 = {.laneChunk = nullptr,
                                  .plainChunk = nullptr,
                                  .ladderChunk = &pickLadderChunk<Ladders>,
                                  .multiModeChunk = nullptr,
                                  .svfGiven = nullptr,
                                  .ladderGiven = nullptr,
                                  .multiModeGiven = nullptr};

const LaneKernels kLanePairsAvx2 = {.laneChunk = &pickLaneChunk<Pairs>,
                                    .plainChunk = nullptr,
                                    .ladderChunk = nullptr,
                                    .multiModeChunk = &pickMultiModeChunk<Pairs>,
                                    .svfGiven = nullptr,
                                    .ladderGiven = nullptr,
                                    .multiModeGiven = nullptr};

} // namespace vslanes
