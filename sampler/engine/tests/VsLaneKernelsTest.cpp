#include "sampler/engine/VsLaneGroup.h"

#include <gtest/gtest.h>

#include <set>

using namespace vslanes;

namespace {

// An instruction set's kernels and which of them the group's choosers take from it.
struct KernelSet {
    const char* name;
    const LaneKernels& kernels;
    bool chunks, ladderChunks, svfGiven, ladderGiven, multiModeGiven;
    // The state-variable and multimode filters' chunks alone.
    bool filterChunks;
};

} // namespace

// Every kernel a group can be given exists, one for each choice of its constant arguments, for
// every instruction set: those this processor lacks are never run here, so a missing or mixed-up
// entry would show only on a processor that has them.
TEST(VsLaneKernelsTest, EveryChoiceOfEachInstructionSetHasItsOwnKernel) {
    const KernelSet sets[] = {
        {"SSE2", kLanesSse, true, true, true, true, true, false},
        {"AVX", kLanesAvx, true, true, false, true, false, false},
        {"AVX2", kLanesAvx2, true, true, true, true, true, false},
        {"AVX2 ladders of sixteen", kLaddersAvx2, false, true, false, false, false, false},
        {"AVX2 filters of sixteen", kLanePairsAvx2, false, false, false, false, false, true},
        {"AVX-512 eights", kLanesAvx512, true, true, false, true, false, false},
        {"AVX-512 sixteens", kLanes16, true, true, true, true, true, false},
        {"AVX-512 ladders of thirty-two", kLadders32, false, true, false, false, false, false},
    };
    const int32 qualities[] = {0, 1, 2};
    const int32 taps[] = {0, 1, 2, 3, -1};
    for (const KernelSet& set : sets) {
        SCOPED_TRACE(set.name);
        const LaneKernels& k = set.kernels;
        if (set.chunks) {
            ASSERT_TRUE(k.laneChunk && k.plainChunk && k.multiModeChunk);
        }
        ASSERT_TRUE(!set.filterChunks || (k.laneChunk && k.multiModeChunk));
        ASSERT_TRUE(!set.ladderChunks || k.ladderChunk);
        ASSERT_TRUE(!set.svfGiven || k.svfGiven);
        ASSERT_TRUE(!set.ladderGiven || k.ladderGiven);
        ASSERT_TRUE(!set.multiModeGiven || k.multiModeGiven);
        std::set<const void*> chunks, plains, ladders, multiModes, svfs, multiModeGivens;
        for (const int32 q : qualities) {
            for (const int32 c : {1, 2}) {
                if (set.chunks || set.filterChunks) {
                    for (const int32 tap : taps)
                        chunks.insert(reinterpret_cast<const void*>(k.laneChunk(q, tap, c)));
                    // A tap past 3 takes each lane's own, as -1 does; a quality past 2 is three-point.
                    EXPECT_EQ(k.laneChunk(q, 7, c), k.laneChunk(q, -1, c));
                    EXPECT_EQ(k.laneChunk(5, 0, c), k.laneChunk(1, 0, c));
                    for (int32 routine = 0; routine < 8; routine++)
                        multiModes.insert(reinterpret_cast<const void*>(k.multiModeChunk(q, routine, c)));
                }
                if (set.chunks) plains.insert(reinterpret_cast<const void*>(k.plainChunk(q, c)));
                if (set.ladderChunks) ladders.insert(reinterpret_cast<const void*>(k.ladderChunk(q, c)));
            }
        }
        if (set.svfGiven)
            for (const int32 tap : taps)
                svfs.insert(reinterpret_cast<const void*>(k.svfGiven(tap)));
        if (set.multiModeGiven)
            for (int32 routine = 0; routine < 8; routine++)
                multiModeGivens.insert(reinterpret_cast<const void*>(k.multiModeGiven(routine)));
        if (set.ladderGiven) {
            EXPECT_NE(k.ladderGiven(), nullptr);
        }
        for (const auto* found : {&chunks, &plains, &ladders, &multiModes, &svfs, &multiModeGivens})
            EXPECT_EQ(found->count(nullptr), 0u);
        EXPECT_EQ(chunks.size(), set.chunks || set.filterChunks ? 3u * 2u * 5u : 0u);
        EXPECT_EQ(plains.size(), set.chunks ? 3u * 2u : 0u);
        EXPECT_EQ(multiModes.size(), set.chunks || set.filterChunks ? 3u * 2u * 8u : 0u);
        EXPECT_EQ(ladders.size(), set.ladderChunks ? 3u * 2u : 0u);
        EXPECT_EQ(svfs.size(), set.svfGiven ? 5u : 0u);
        EXPECT_EQ(multiModeGivens.size(), set.multiModeGiven ? 8u : 0u);
    }
}
