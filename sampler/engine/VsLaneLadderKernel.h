#pragma once

// A group's ladders (the 24 dB filter) over its interpolated input, or over a chunk's given input.
// One of the group's kernel headers: included only by the kernels' units (VsLanes*.cpp), each
// under its own instruction set, so nothing here has external linkage.

#include "sampler/engine/VsLaneInputKernel.h"

#include <type_traits>

namespace vslanes {
namespace {

// The ladders of a group in registers for a chunk: each lane's cascade by the voice's ladderSample,
// step for step, the stages' sums in double precision. Each stage's input is widened once and
// kept, times 0.3, as the next sample's carry: kept as the input itself, it would be widened again
// from the float where registers run short, and the conversions are what the cascade waits on.
// The previous inputs stored at the end are the stages' float inputs of the last sample.
//
// A sample runs in two halves, the input and stages 1 and 2 (front), then the feedback and stages
// 3 and 4 (back). Stage 4 feeds the input back two samples later, so one frame's back half and the
// next frame's front half do not wait on each other: run side by side, they give the processor
// twice the independent work of one whole sample, whose four stages are one chain.
template <class V, class Sum> struct LadderCascade {
    using F = typename V::F;
    using D = typename V::template D<Sum>;
    using L = LadderFilter;
    D carry1, carry2, carry3, carry4, gain;
    F input, stage1, stage2, stage3, stage4, feedback, pole, feedbackGain;

    static inline __attribute__((always_inline)) void wide(const float* from, D& to) {
        V::template widen<Sum>(V::load(from), to);
    }
    static inline __attribute__((always_inline)) void carried(const float* from, D& to) {
        D in;
        wide(from, in);
        V::template carry<Sum>(in, to);
    }
    inline __attribute__((always_inline)) void load(const LadderFilter& f) {
        carried(f.state[L::kPrevIn1], carry1);
        carried(f.state[L::kPrevIn2], carry2);
        carried(f.state[L::kPrevIn3], carry3);
        carried(f.state[L::kPrevIn4], carry4);
        input = V::load(f.state[L::kInput]);
        stage1 = V::load(f.state[L::kStage1]);
        stage2 = V::load(f.state[L::kStage2]);
        stage3 = V::load(f.state[L::kStage3]);
        stage4 = V::load(f.state[L::kStage4]);
        feedback = V::load(f.state[L::kFeedback]);
        steer(f);
    }
    // The coefficients, again after a change.
    inline __attribute__((always_inline)) void steer(const LadderFilter& f) {
        pole = V::load(f.pole);
        wide(f.inputGain, gain);
        feedbackGain = V::load(f.feedbackGain);
    }
    // x in; stages 1 and 2.
    inline __attribute__((always_inline)) void front(F x) {
        input = V::sub(x, V::mul(feedbackGain, feedback));
        D in1;
        V::template widen<Sum>(input, in1);
        stage1 = V::template ladderStage<Sum>(pole, gain, stage1, carry1, in1);
        V::template carry<Sum>(in1, carry1);
        D in2;
        V::template widen<Sum>(stage1, in2);
        stage2 = V::template ladderStage<Sum>(pole, gain, stage2, carry2, in2);
        V::template carry<Sum>(in2, carry2);
    }
    // Stages 3 and 4 of the sample whose front ran last; in is that sample's stage 2. The feedback
    // is stage 4's output before this sample, clipped; a value that is no number passes as the
    // voice's comparisons pass it.
    inline __attribute__((always_inline)) F back(F in) {
        D in3;
        V::template widen<Sum>(in, in3);
        stage3 = V::template ladderStage<Sum>(pole, gain, stage3, carry3, in3);
        V::template carry<Sum>(in3, carry3);
        D in4;
        V::template widen<Sum>(stage3, in4);
        stage4 = V::template ladderStage<Sum>(pole, gain, stage4, carry4, in4);
        V::template carry<Sum>(in4, carry4);
        return stage4;
    }
    // Frame k - 1's back half and frame k's front half (x in) step by step side by side, where no
    // change comes between them: the processor takes in both chains' steps together, not one
    // chain's, all waiting, before the other's. Answers frame k - 1's output.
    inline __attribute__((always_inline)) F backAndFront(F x) {
        D in3, in1;
        V::template widen<Sum>(stage2, in3);
        clipFeedback();
        input = V::sub(x, V::mul(feedbackGain, feedback));
        V::template widen<Sum>(input, in1);
        stage3 = V::template ladderStage<Sum>(pole, gain, stage3, carry3, in3);
        stage1 = V::template ladderStage<Sum>(pole, gain, stage1, carry1, in1);
        V::template carry<Sum>(in3, carry3);
        V::template carry<Sum>(in1, carry1);
        D in4, in2;
        V::template widen<Sum>(stage3, in4);
        V::template widen<Sum>(stage1, in2);
        stage4 = V::template ladderStage<Sum>(pole, gain, stage4, carry4, in4);
        stage2 = V::template ladderStage<Sum>(pole, gain, stage2, carry2, in2);
        V::template carry<Sum>(in4, carry4);
        V::template carry<Sum>(in2, carry2);
        return stage4;
    }
    inline __attribute__((always_inline)) void clipFeedback() {
        feedback = V::maximum(V::set1(-1.0f), V::minimum(V::set1(1.0f), stage4));
    }
    inline __attribute__((always_inline)) void store(LadderFilter& f, int32 frames) const {
        if (frames > 0) {
            V::store(f.state[L::kPrevIn1], input);
            V::store(f.state[L::kPrevIn2], stage1);
            V::store(f.state[L::kPrevIn3], stage2);
            V::store(f.state[L::kPrevIn4], stage3);
        }
        V::store(f.state[L::kInput], input);
        V::store(f.state[L::kStage1], stage1);
        V::store(f.state[L::kStage2], stage2);
        V::store(f.state[L::kStage3], stage3);
        V::store(f.state[L::kStage4], stage4);
        V::store(f.state[L::kFeedback], feedback);
    }
};

// The ladders of a group over a chunk's input, frame k's from read(k) (y's own, or worked out in
// the loop), into y, the chunk's coefficient changes applied by apply at their frames: frame
// k - 1's back half, then any change at frame k, then frame k's front half; without a change, the
// two halves side by side.
template <class V, class Sum, class Apply, class Read>
inline __attribute__((always_inline)) void ladderOver(LadderFilter& f, SvfLane* lanes, int32 count, int32 frames,
                                                      LaneRun y, Apply apply, Read read) {
    LaneChange changes[2 * kLanes];
    const int32 changeCount = laneChanges(lanes, count, changes);
    LadderCascade<V, Sum> ladder;
    ladder.load(f);
    int32 next = 0;
    for (int32 k = 0; k < frames; k++) {
        const auto x = read(k);
        const bool change = next < changeCount && changes[next].at == k;
        if (k > 0 && !change) {
            V::store(y[k - 1], ladder.backAndFront(x));
            continue;
        }
        if (k > 0) {
            const auto in = ladder.stage2;
            ladder.clipFeedback();
            V::store(y[k - 1], ladder.back(in));
        }
        if (change) {
            for (; next < changeCount && changes[next].at == k; next++)
                apply(f, changes[next]);
            ladder.steer(f);
        }
        ladder.front(x);
    }
    if (frames > 0) {
        ladder.clipFeedback();
        V::store(y[frames - 1], ladder.back(ladder.stage2));
    }
    ladder.store(f, frames);
}

// plainChunk for the ladder's input, each frame's positions worked out a frame ahead: a frame's
// reads find their whole frames long stored instead of waiting on them, and have the frames in
// registers before the next frame's positions, which may refill a lane and move its window.
template <class V, class Sum, int32 Quality, int32 C>
inline __attribute__((always_inline)) void ladderInput(LaneReads& r, SvfLane* lanes, int32 frames, LaneRun y) {
    using F = typename V::F;
    const F length = V::load(r.length);
    const F offset = V::load(r.offset);
    F p = V::load(r.position);
    alignas(64) int32 at[kLanes];
    F x;
    if (frames > 0) {
        moveLanes<V, C>(lanes, r, p, length);
        x = V::split(r, p, at);
    }
    for (int32 k = 0; k < frames; k++) {
        F s[4];
        V::template reads<C>(r, at, s);
        const F frameX = x;
        p = V::add(p, V::load(r.step[k]));
        if (k + 1 < frames) {
            moveLanes<V, C>(lanes, r, p, length);
            x = V::split(r, p, at);
        }
        F out;
        laneFormula<V, Sum, Quality, C>(frameX, s, offset, out);
        V::store(y[k], out);
    }
    V::store(r.position, p);
}

// laneChunk for the ladders of a group: the chunk's input in V's lanes, the cascade over it in
// Ladder's. Up to sixteen lanes of both, the cascade's registers leave room for the input's, which
// then runs in the cascade's loop, its work in the chains' waits; thirty-two lanes' cascade fills
// the registers alone and runs over the whole chunk's input first.
template <class V, class Ladder, class Sum, int32 Quality, int32 C>
inline __attribute__((always_inline)) void ladderChunk(LadderFilter& f, LaneReads& r, SvfLane* lanes, int32 count,
                                                       int32 frames, LaneRun y) {
    using F = typename V::F;
    const auto apply = [](LadderFilter& g, const LaneChange& change) { applyChange<C>(g, change); };
    constexpr bool kReadsAhead = requires(const LaneReads& reads, int32* at, F* s) {
        V::template reads<C>(reads, at, s);
    };
    if constexpr (kReadsAhead && std::is_same_v<V, Ladder> && sizeof(F) <= 64) {
        // ladderInput's loop, a frame at a time. Its values stay locals here: kept in a record
        // that both loops share, the compiler keeps them in memory and the kernels run 13-16 %
        // slower.
        const F length = V::load(r.length);
        const F offset = V::load(r.offset);
        F p = V::load(r.position);
        alignas(64) int32 at[kLanes];
        F x = V::zero();
        if (frames > 0) {
            moveLanes<V, C>(lanes, r, p, length);
            x = V::split(r, p, at);
        }
        ladderOver<Ladder, Sum>(
            f, lanes, count, frames, y, apply, [&](int32 k) __attribute__((always_inline)) {
                F s[4];
                V::template reads<C>(r, at, s);
                const F frameX = x;
                p = V::add(p, V::load(r.step[k]));
                if (k + 1 < frames) {
                    moveLanes<V, C>(lanes, r, p, length);
                    x = V::split(r, p, at);
                }
                F out;
                laneFormula<V, Sum, Quality, C>(frameX, s, offset, out);
                return out;
            });
        V::store(r.position, p);
        return;
    }
    if constexpr (kReadsAhead)
        ladderInput<V, Sum, Quality, C>(r, lanes, frames, y);
    else
        plainChunk<V, Sum, Quality, C>(r, lanes, frames, y);
    ladderOver<Ladder, Sum>(
        f, lanes, count, frames, y, apply, [y](int32 k) __attribute__((always_inline)) { return Ladder::load(y[k]); });
}

// ladderChunk's cascade on given input, for voices of any channel count.
template <class V, class Sum>
inline __attribute__((always_inline)) void ladderGiven(LadderFilter& f, SvfLane* lanes, int32 count, int32 channels,
                                                       int32 frames, LaneRun y) {
    ladderOver<V, Sum>(
        f, lanes, count, frames, y,
        [channels](LadderFilter& g, const LaneChange& change) { applyChangeTo(g, change, channels); },
        [y](int32 k) __attribute__((always_inline)) { return V::load(y[k]); });
}

} // namespace
} // namespace vslanes
