#pragma once

// A group's multimode filters over its interpolated input, or over a chunk's given input.
// One of the group's kernel headers: included only by the kernels' units (VsLanes*.cpp), each
// under its own instruction set, so nothing here has external linkage.

#include "sampler/engine/VsLaneInputKernel.h"

namespace vslanes {
namespace {

// A group's multimode states in registers: named, not an array, which the compiler would keep in
// memory, where the filter's recurrences wait on its stores.
template <class V> struct MultiModeState {
    typename V::F s0, s1, s2, s3, s4, s5, s6, s7;
    inline __attribute__((always_inline)) void load(const MultiModeLanes& m) {
        s0 = V::load(m.state[0]);
        s1 = V::load(m.state[1]);
        s2 = V::load(m.state[2]);
        s3 = V::load(m.state[3]);
        s4 = V::load(m.state[4]);
        s5 = V::load(m.state[5]);
        s6 = V::load(m.state[6]);
        s7 = V::load(m.state[7]);
    }
    inline __attribute__((always_inline)) void store(MultiModeLanes& m) const {
        V::store(m.state[0], s0);
        V::store(m.state[1], s1);
        V::store(m.state[2], s2);
        V::store(m.state[3], s3);
        V::store(m.state[4], s4);
        V::store(m.state[5], s5);
        V::store(m.state[6], s6);
        V::store(m.state[7], s7);
    }
};

// One sample of every lane's filter: MultiModeFilter's per-sample routine of a type and variant,
// operation for operation, on the states s and the coefficients c.
template <class V, int32 Routine>
inline __attribute__((always_inline)) void multiModeStep(MultiModeState<V>& s, const typename V::F* c,
                                                         const typename V::F& in, typename V::F& y) {
    using F = typename V::F;
    using M = MultiModeLanes;
    constexpr int32 type = Routine & 3;
    const F f = c[M::kF], q = c[M::kQ], inputGain = c[M::kInputGain];
    // Tiny inputs, and no number, become exact zeros.
    const F x = V::bitAnd(in, laneAtLeast(laneMagnitude(in), V::set1(MultiModeFilter::kFlushLevel)));
    // The clipped core: band-pass s3 held to -1..1 (a value that is no number goes to -1), low-pass s2.
    const auto core = [&](F hp) {
        s.s3 = V::minimum(V::maximum(V::add(s.s3, V::mul(f, hp)), V::set1(-1.0f)), V::set1(1.0f));
        s.s2 = V::add(s.s2, V::mul(f, s.s3));
    };
    F v;
    if constexpr (type == MultiModeFilter::kLowPass) {
        const F u = V::mul(inputGain, x);
        const F hp = V::sub(V::sub(V::add(V::add(u, V::mul(V::set1(2.0f), s.s0)), s.s1), s.s2), V::mul(q, s.s3));
        s.s1 = s.s0;
        s.s0 = u;
        core(hp);
        v = s.s2;
    } else if constexpr (type == MultiModeFilter::kHighPass) {
        const F hp = V::sub(V::sub(V::mul(inputGain, x), s.s2), V::mul(q, s.s3));
        core(hp);
        v = hp;
    } else if constexpr (type == MultiModeFilter::kBandPass) {
        const F u = V::mul(inputGain, x);
        const F hp = V::sub(V::sub(V::add(u, s.s0), s.s2), V::mul(q, s.s3));
        s.s0 = u;
        core(hp);
        v = s.s3;
    } else {
        const F hp = V::sub(
            V::sub(V::add(V::add(V::mul(inputGain, x), V::mul(V::set1(0.18f), s.s0)), V::mul(V::set1(0.09f), s.s1)),
                   s.s2),
            V::mul(q, s.s3));
        s.s1 = s.s0;
        s.s0 = x;
        core(hp);
        v = V::add(hp, s.s2);
    }
    if constexpr (Routine < 4) {
        y = v;
    } else if constexpr (type == MultiModeFilter::kLowPass || type == MultiModeFilter::kBandPass) {
        // The biquad; the band-pass one has no b1 term.
        F sum = V::mul(c[M::kB0], v);
        if constexpr (type == MultiModeFilter::kLowPass) sum = V::add(sum, V::mul(c[M::kB1], s.s4));
        sum = V::add(V::add(V::add(sum, V::mul(c[M::kB2], s.s5)), V::mul(c[M::kA1], s.s6)), V::mul(c[M::kA2], s.s7));
        s.s5 = s.s4;
        s.s4 = v;
        s.s7 = s.s6;
        s.s6 = sum;
        y = sum;
    } else if constexpr (type == MultiModeFilter::kHighPass) {
        const F k = c[M::kK];
        const F h2 = V::sub(V::sub(V::mul(c[M::kGain], v), s.s6), V::mul(c[M::kTwoMinusK], s.s7));
        s.s7 = V::add(s.s7, V::mul(k, h2));
        s.s6 = V::add(s.s6, V::mul(k, s.s7));
        y = h2;
    } else {
        const F k = c[M::kK];
        const F w = V::sub(
            V::sub(V::add(V::add(V::mul(V::set1(0.5f), s.s4), V::mul(V::set1(0.25f), s.s5)), V::mul(c[M::kGain], v)),
                   s.s6),
            V::mul(c[M::kTwoMinusK], s.s7));
        s.s5 = s.s4;
        s.s4 = v;
        s.s7 = V::add(s.s7, V::mul(k, w));
        s.s6 = V::add(s.s6, V::mul(k, s.s7));
        y = V::add(w, s.s6);
    }
}

// The refreshes from next on that fall at frame k, in registers: the states s of their lanes
// flushed as the filter flushes them, the coefficients c of those that moved taken from them.
// Through memory, each refresh waited on its lanes' stores. Answers the first refresh after them.
template <class V>
inline __attribute__((always_inline)) int32 refreshAt(MultiModeState<V>& s, typename V::F* c,
                                                      const MultiModeRefresh* refreshes, int32 refreshCount, int32 next,
                                                      int32 k) {
    using F = typename V::F;
    if (next >= refreshCount || refreshes[next].at != k) return next;
    const F lane = V::load(kLaneNumbers);
    // The lanes no refresh at k touches.
    F untouched = V::allOnes();
    for (; next < refreshCount && refreshes[next].at == k; next++) {
        const MultiModeRefresh& r = refreshes[next];
        const float first = float(r.slot), last = float(r.slot + r.slots - 1);
        const F outside = V::bitOr(laneAtLeast(V::set1(first - 1.0f), lane), laneAtLeast(lane, V::set1(last + 1.0f)));
        untouched = V::bitAnd(untouched, outside);
        if (!r.coefficient) continue;
        const F inside = V::bitAnd(laneAtLeast(lane, V::set1(first)), laneAtLeast(V::set1(last), lane));
        for (int32 i = 0; i < MultiModeLanes::kCoefficients; i++)
            c[i] = V::bitOr(V::bitAnd(inside, V::set1(r.coefficient[i])), V::bitAnd(outside, c[i]));
    }
    const F level = V::set1(MultiModeFilter::kFlushLevel);
    const auto flush = [&](F& x) { x = V::bitAnd(x, V::bitOr(laneAtLeast(laneMagnitude(x), level), untouched)); };
    flush(s.s0);
    flush(s.s1);
    flush(s.s2);
    flush(s.s3);
    flush(s.s4);
    flush(s.s5);
    flush(s.s6);
    flush(s.s7);
    return next;
}

// The coefficients as the chunk's refreshes leave them, for the next chunk.
template <class V>
inline __attribute__((always_inline)) void storeCoefficients(MultiModeLanes& m, const typename V::F* c) {
    for (int32 i = 0; i < MultiModeLanes::kCoefficients; i++)
        V::store(m.coefficient[i], c[i]);
}

// laneChunk for the multimode filters of a group, one voice's channel per lane, all of one
// routine: at each of the chunk's refreshes (in frame order) the voice's lanes flush their states
// and take the refreshed coefficients, before that frame's sample, as the voice's run would.
template <class V, class Sum, int32 Quality, int32 Routine, int32 C>
inline __attribute__((always_inline)) void multiModeChunk(MultiModeLanes& m, LaneReads& r, SvfLane* lanes,
                                                          const MultiModeRefresh* refreshes, int32 refreshCount,
                                                          int32 frames, LaneRun y) {
    using F = typename V::F;
    using M = MultiModeLanes;
    MultiModeState<V> s;
    s.load(m);
    F c[M::kCoefficients];
    for (int32 i = 0; i < M::kCoefficients; i++)
        c[i] = V::load(m.coefficient[i]);
    const F length = V::load(r.length);
    const F offset = V::load(r.offset);
    F p = V::load(r.position);
    int32 next = 0;
    for (int32 k = 0; k < frames;) {
        next = refreshAt<V>(s, c, refreshes, refreshCount, next, k);
        for (const int32 end = next < refreshCount ? refreshes[next].at : frames; k < end; k++) {
            moveLanes<V, C>(lanes, r, p, length);
            F x, out;
            laneInput<V, Sum, Quality, C>(r, p, offset, x);
            multiModeStep<V, Routine>(s, c, x, out);
            V::store(y[k], out);
            p = V::add(p, V::load(r.step[k]));
        }
    }
    s.store(m);
    storeCoefficients<V>(m, c);
    V::store(r.position, p);
}

// multiModeChunk's filter on given input, for voices of any channel count.
template <class V, int32 Routine>
inline __attribute__((always_inline)) void multiModeGiven(MultiModeLanes& m, const MultiModeRefresh* refreshes,
                                                          int32 refreshCount, int32 frames, LaneRun y) {
    using F = typename V::F;
    using M = MultiModeLanes;
    MultiModeState<V> s;
    s.load(m);
    F c[M::kCoefficients];
    for (int32 i = 0; i < M::kCoefficients; i++)
        c[i] = V::load(m.coefficient[i]);
    int32 next = 0;
    for (int32 k = 0; k < frames; k++) {
        next = refreshAt<V>(s, c, refreshes, refreshCount, next, k);
        F out;
        multiModeStep<V, Routine>(s, c, V::load(y[k]), out);
        V::store(y[k], out);
    }
    s.store(m);
    storeCoefficients<V>(m, c);
}

} // namespace
} // namespace vslanes
