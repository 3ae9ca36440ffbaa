// Thirty-two lanes of the state-variable filter in AVX-512 registers, as two halves of sixteen:
// each half's recurrence runs while the other waits on its latency. Kept out of VsLanesAvx512.cpp,
// where its entries changed the bits that unit's ladders render.
#include "sampler/engine/VsLaneGroup.h"

#include "sampler/engine/VsLaneWidths.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl")
#endif
#include "sampler/engine/VsLaneEntries.h"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace vslanes {

namespace {
using Pairs16 = LaneEntries<LanePair<Lanes16>, FourPointAvx>;
} // namespace

const LaneKernels kLanePairs16 = {.laneChunk = &pickLaneChunk<Pairs16>,
                                  .plainChunk = nullptr,
                                  .ladderChunk = nullptr,
                                  .multiModeChunk = nullptr,
                                  .svfGiven = nullptr,
                                  .ladderGiven = nullptr,
                                  .multiModeGiven = nullptr};

} // namespace vslanes
