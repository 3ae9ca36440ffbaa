#pragma once

// A group's interpolated input, each lane's formula at its read position, frame by frame.
// One of the group's kernel headers: included only by the kernels' units (VsLanes*.cpp), each
// under its own instruction set, so nothing here has external linkage.

#include "sampler/engine/VsLaneWidths.h"

namespace vslanes {
namespace {

// The lanes whose read positions p reached their windows' length take the next window, as each
// voice on its own would at this frame: p moves back by the length and the lane's shift on by it,
// with no branch on which lanes do (at a high pitch some lane of a group does nearly every frame).
// Only lanes past the windows held after theirs refill (refillLanes). p - wrapAt(p) is exactly the
// length where a lane wrapped: p stays below twice the length (a step is at most 127 frames).
template <class V, int32 C>
inline __attribute__((always_inline)) void moveLanes(SvfLane* lanes, LaneReads& r, typename V::F& p,
                                                     const typename V::F& length) {
    using F = typename V::F;
    const F wrapped = V::wrapAt(p, length);
    const F shift = V::add(V::load(r.shift), V::sub(p, wrapped));
    p = wrapped;
    V::store(r.shift, shift);
    if (const int32 full = V::atLeast(shift, V::load(r.limit))) refillLanes<C>(lanes, r, uint32(full));
}

// laneInput's formula on the frames s read at fractions x.
template <class V, class Sum, int32 Quality, int32 C>
inline __attribute__((always_inline)) void laneFormula(const typename V::F& x, const typename V::F* s,
                                                       const typename V::F& offset, typename V::F& out) {
    using F = typename V::F;
    F v;
    if constexpr (Quality == 2 && C == 2) {
        const F a = V::mul(V::sub(x, V::set1(1.0f)), V::set1(0.5f));
        const F b = V::sub(x, V::set1(2.0f));
        const F c = V::sub(x, V::set1(3.0f));
        const F g = V::mul(x, c);
        const F e = V::third(V::mul(a, b));
        const F t1 = V::mul(V::mul(V::mul(g, b), V::set1(0.5f)), s[1]);
        const F t0 = V::mul(V::mul(e, c), s[0]);
        const F t2 = V::mul(V::mul(g, a), s[2]);
        const F t3 = V::mul(V::mul(e, x), s[3]);
        v = V::add(V::add(V::sub(V::sub(t1, t0), t2), t3), V::zero());
    } else if constexpr (Quality == 2) {
        v = V::template fourPointDouble<Sum>(x, s);
    } else if constexpr (Quality == 0) {
        v = V::add(V::add(s[0], V::mul(V::sub(s[1], s[0]), x)), V::zero());
    } else {
        const F a = V::mul(V::sub(x, V::set1(1.0f)), V::set1(0.5f));
        const F b = V::sub(x, V::set1(2.0f));
        v = V::add(V::add(V::mul(V::mul(b, a), s[0]), V::mul(V::sub(V::mul(a, s[2]), V::mul(b, s[1])), x)), V::zero());
    }
    out = V::add(v, offset);
}

// One frame of every lane before the filter: each lane's formula at its read position, plus its
// offset. Quality 0 is linear, 2 four-point, any other three-point, as vsrender::interpolate. With
// C = 2 the lanes are the channels of voices, each pair reading its voice's four frames.
template <class V, class Sum, int32 Quality, int32 C>
inline __attribute__((always_inline)) void laneInput(const LaneReads& r, const typename V::F& p,
                                                     const typename V::F& offset, typename V::F& out) {
    using F = typename V::F;
    F x, s[4];
    V::template frames<C>(r, p, x, s);
    laneFormula<V, Sum, Quality, C>(x, s, offset, out);
}

// laneChunk without a filter: each lane's interpolated input is its output.
template <class V, class Sum, int32 Quality, int32 C>
inline __attribute__((always_inline)) void plainChunk(LaneReads& r, SvfLane* lanes, int32 frames, LaneRun y) {
    using F = typename V::F;
    const F length = V::load(r.length);
    const F offset = V::load(r.offset);
    F p = V::load(r.position);
    // Apart from the reads a refill's call may move, as laneChunk's.
    const LaneReads::StepRows steps = r.step;
    for (int32 k = 0; k < frames; k++) {
        moveLanes<V, C>(lanes, r, p, length);
        F x;
        laneInput<V, Sum, Quality, C>(r, p, offset, x);
        V::store(y[k], x);
        p = V::add(p, V::load(steps[k]));
    }
    V::store(r.position, p);
}

} // namespace
} // namespace vslanes
