// The group's kernels of four lanes in SSE2 registers, which every x86-64 processor has.
#include "sampler/engine/VsLaneGroup.h"

#include "sampler/engine/VsLaneEntries.h"

namespace vslanes {

namespace {
using Entries = LaneEntries<Lanes4, FourPointSse>;
} // namespace

const LaneKernels kLanesSse = allLaneKernels<Entries>();

} // namespace vslanes
