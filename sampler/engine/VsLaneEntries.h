#pragma once

// The entry points of a group's kernels for one lane width V: the double-precision parts in Sum's
// registers, the ladder in Ladder's lanes over its input in LadderInput's. A unit of the kernels
// (VsLanes*.cpp) includes this under its instruction set, which every entry point then carries;
// flatten inlines the kernel and the width's operations into it. One of the group's kernel
// headers, so nothing here has external linkage.

#include "sampler/engine/VsLaneLadderKernel.h"
#include "sampler/engine/VsLaneMultiModeKernel.h"
#include "sampler/engine/VsLaneSvfKernel.h"

namespace vslanes {
namespace {

template <class V, class Sum, class Ladder = V, class LadderInput = Ladder> struct LaneEntries {
    template <int32 Quality, int32 Tap, int32 C>
    [[gnu::flatten]] static void laneChunk(LaneFilter& f, LaneReads& r, SvfLane* lanes, int32 count, int32 frames,
                                           LaneRun y) {
        vslanes::laneChunk<V, Sum, Quality, Tap, C>(f, r, lanes, count, frames, y);
        Sum::leave();
    }
    template <int32 Quality, int32 C>
    [[gnu::flatten]] static void plainChunk(LaneReads& r, SvfLane* lanes, int32 frames, LaneRun y) {
        vslanes::plainChunk<V, Sum, Quality, C>(r, lanes, frames, y);
        Sum::leave();
    }
    template <int32 Quality, int32 C>
    [[gnu::flatten]] static void ladderChunk(LadderFilter& f, LaneReads& r, SvfLane* lanes, int32 count, int32 frames,
                                             LaneRun y) {
        vslanes::ladderChunk<LadderInput, Ladder, Sum, Quality, C>(f, r, lanes, count, frames, y);
        Sum::leave();
    }
    template <int32 Quality, int32 Routine, int32 C>
    [[gnu::flatten]] static void multiModeChunk(MultiModeLanes& m, LaneReads& r, SvfLane* lanes,
                                                const MultiModeRefresh* refreshes, int32 refreshCount, int32 frames,
                                                LaneRun y) {
        vslanes::multiModeChunk<V, Sum, Quality, Routine, C>(m, r, lanes, refreshes, refreshCount, frames, y);
        Sum::leave();
    }
    template <int32 Tap>
    [[gnu::flatten]] static void svfGiven(LaneFilter& f, SvfLane* lanes, int32 count, int32 channels, int32 frames,
                                          LaneRun y) {
        vslanes::svfGiven<V, Tap>(f, lanes, count, channels, frames, y);
        Sum::leave();
    }
    [[gnu::flatten]] static void ladderGiven(LadderFilter& f, SvfLane* lanes, int32 count, int32 channels, int32 frames,
                                             LaneRun y) {
        vslanes::ladderGiven<Ladder, Sum>(f, lanes, count, channels, frames, y);
        Sum::leave();
    }
    template <int32 Routine>
    [[gnu::flatten]] static void multiModeGiven(MultiModeLanes& m, const MultiModeRefresh* refreshes,
                                                int32 refreshCount, int32 frames, LaneRun y) {
        vslanes::multiModeGiven<V, Routine>(m, refreshes, refreshCount, frames, y);
        Sum::leave();
    }
};

} // namespace
} // namespace vslanes
