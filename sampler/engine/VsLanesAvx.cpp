// The group's kernels of four lanes with AVX: the SSE2 kernels' operations, the double-precision
// parts four wide in AVX registers.
#include "sampler/engine/VsLaneGroup.h"

#include "sampler/engine/VsLaneWidths.h"

// Everything this unit defines from here on is built for AVX; what it includes above keeps the
// default, so no inline function or template of another unit comes out of it in AVX.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
#include "sampler/engine/VsLaneEntries.h"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace vslanes {

namespace {
using Entries = LaneEntries<Lanes4, FourPointAvx>;
} // namespace

// The filters on given input have no double-precision parts: four lanes take SSE2's.
const LaneKernels kLanesAvx = {.laneChunk = &pickLaneChunk<Entries>,
                               .plainChunk = &pickPlainChunk<Entries>,
                               .ladderChunk = &pickLadderChunk<Entries>,
                               .multiModeChunk = &pickMultiModeChunk<Entries>,
                               .svfGiven = nullptr,
                               .ladderGiven = &pickLadderGiven<Entries>,
                               .multiModeGiven = nullptr};

} // namespace vslanes
