// The group's kernels in AVX-512 registers: eight lanes with the double-precision parts in one
// register, sixteen lanes, and the ladder's of thirty-two lanes as four parts of eight.
#include "sampler/engine/VsLaneGroup.h"

#include "sampler/engine/VsLaneWidths.h"

// Everything this unit defines from here on is built for AVX-512; what it includes above keeps the
// default, so no inline function or template of another unit comes out of it in AVX-512.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl")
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
using Eights = LaneEntries<Lanes8W, FourPointAvx>;
// The ladder's cascade is a chain of dependent steps: in halves never joined, it takes no join
// and split at every stage.
using Sixteens = LaneEntries<Lanes16, FourPointAvx, Lanes16Halves>;
// Sixteen lanes leave the cascade mostly waiting, so two groups' chains run through one loop.
using Ladders = LaneEntries<LaneParts<Lanes8W, 4>, FourPointAvx>;
} // namespace

// Eight lanes' filters on given input have no double-precision parts: they take AVX2's.
const LaneKernels kLanesAvx512 = {.laneChunk = &pickLaneChunk<Eights>,
                                  .plainChunk = &pickPlainChunk<Eights>,
                                  .ladderChunk = &pickLadderChunk<Eights>,
                                  .multiModeChunk = &pickMultiModeChunk<Eights>,
                                  .svfGiven = nullptr,
                                  .ladderGiven = &pickLadderGiven<Eights>,
                                  .multiModeGiven = nullptr};

const LaneKernels kLanes16 = allLaneKernels<Sixteens>();

const LaneKernels kLadders32 = {.laneChunk = nullptr,
                                .plainChunk = nullptr,
                                .ladderChunk = &pickLadderChunk<Ladders>,
                                .multiModeChunk = nullptr,
                                .svfGiven = nullptr,
                                .ladderGiven = nullptr,
                                .multiModeGiven = nullptr};

} // namespace vslanes
