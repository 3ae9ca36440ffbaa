#pragma once

// A group's state-variable filters over its interpolated input, or over a chunk's given input.
// One of the group's kernel headers: included only by the kernels' units (VsLanes*.cpp), each
// under its own instruction set, so nothing here has external linkage.

#include "sampler/engine/VsLaneInputKernel.h"

namespace vslanes {
namespace {

// Two vectors of H's lanes side by side, every operation on each half: a group's filter as two
// recurrences in one frame loop, so each runs while the other waits on its latency. The upper
// half's lanes read their frames from the upper half's windows.
// The lane tests of VsLaneWidths.h on each half of a LanePair's registers.
template <class P>
    requires(P::kHalves)
inline __attribute__((always_inline)) P laneMagnitude(const P& x) {
    return {laneMagnitude(x.lo), laneMagnitude(x.hi)};
}
template <class P>
    requires(P::kHalves)
inline __attribute__((always_inline)) P laneAtLeast(const P& a, const P& b) {
    return {laneAtLeast(a.lo, b.lo), laneAtLeast(a.hi, b.hi)};
}

template <class H> struct LanePair {
    struct F {
        typename H::F lo, hi;
        static constexpr bool kHalves = true;
    };
    static constexpr int32 kHalf = H::kWidth;
    static inline __attribute__((always_inline)) F load(const float* p) { return {H::load(p), H::load(p + kHalf)}; }
    static inline __attribute__((always_inline)) void store(float* p, const F& v) {
        H::store(p, v.lo);
        H::store(p + kHalf, v.hi);
    }
    static inline __attribute__((always_inline)) F add(const F& a, const F& b) {
        return {H::add(a.lo, b.lo), H::add(a.hi, b.hi)};
    }
    static inline __attribute__((always_inline)) F sub(const F& a, const F& b) {
        return {H::sub(a.lo, b.lo), H::sub(a.hi, b.hi)};
    }
    static inline __attribute__((always_inline)) F mul(const F& a, const F& b) {
        return {H::mul(a.lo, b.lo), H::mul(a.hi, b.hi)};
    }
    static inline __attribute__((always_inline)) F bitAnd(const F& a, const F& b) {
        return {H::bitAnd(a.lo, b.lo), H::bitAnd(a.hi, b.hi)};
    }
    static inline __attribute__((always_inline)) F bitOr(const F& a, const F& b) {
        return {H::bitOr(a.lo, b.lo), H::bitOr(a.hi, b.hi)};
    }
    static inline __attribute__((always_inline)) F minimum(const F& a, const F& b) {
        return {H::minimum(a.lo, b.lo), H::minimum(a.hi, b.hi)};
    }
    static inline __attribute__((always_inline)) F maximum(const F& a, const F& b) {
        return {H::maximum(a.lo, b.lo), H::maximum(a.hi, b.hi)};
    }
    static inline __attribute__((always_inline)) F allOnes() { return {H::allOnes(), H::allOnes()}; }
    static inline __attribute__((always_inline)) F set1(float v) { return {H::set1(v), H::set1(v)}; }
    static inline __attribute__((always_inline)) F zero() { return {H::zero(), H::zero()}; }
    static inline __attribute__((always_inline)) int32 atLeast(const F& a, const F& b) {
        return H::atLeast(a.lo, b.lo) | H::atLeast(a.hi, b.hi) << kHalf;
    }
    static inline __attribute__((always_inline)) F wrapAt(const F& p, const F& length) {
        return {H::wrapAt(p.lo, length.lo), H::wrapAt(p.hi, length.hi)};
    }
    template <int32 C>
    static inline __attribute__((always_inline)) void frames(const LaneReads& r, const F& p, F& x, F* s) {
        alignas(64) int32 at[2 * kHalf];
        x = {H::split(p.lo, r.shift, at), H::split(p.hi, r.shift + kHalf, at + kHalf)};
        asm("" : "+m"(at));
        typename H::F lo[4], hi[4];
        H::template framesIn<C>(r, 0, at, lo);
        H::template framesIn<C>(r, kHalf, at + kHalf, hi);
        for (int32 k = 0; k < 4; k++)
            s[k] = {lo[k], hi[k]};
    }
    template <class Sum> static inline __attribute__((always_inline)) F fourPointDouble(const F& x, const F* s) {
        const typename H::F lo[4] = {s[0].lo, s[1].lo, s[2].lo, s[3].lo};
        const typename H::F hi[4] = {s[0].hi, s[1].hi, s[2].hi, s[3].hi};
        return {H::template fourPointDouble<Sum>(x.lo, lo), H::template fourPointDouble<Sum>(x.hi, hi)};
    }
    static inline __attribute__((always_inline)) F third(const F& ab) { return {H::third(ab.lo), H::third(ab.hi)}; }
};

// A group's filter states in registers: named, not an array, which the compiler would keep in
// memory, where the filter's recurrence waits on its stores.
template <class V> struct SvfState {
    typename V::F notch, high, band, low;
    inline __attribute__((always_inline)) void load(const LaneFilter& f) {
        notch = V::load(f.state[0]);
        high = V::load(f.state[1]);
        band = V::load(f.state[2]);
        low = V::load(f.state[3]);
    }
    inline __attribute__((always_inline)) void store(LaneFilter& f) const {
        V::store(f.state[0], notch);
        V::store(f.state[1], high);
        V::store(f.state[2], band);
        V::store(f.state[3], low);
    }
};

// One sample of a group's filters into y: svfStep lane by lane; Tap -1 selects each lane's own
// tap. Vectors pass by reference, which keeps one calling convention with or without AVX.
template <class V, int32 Tap>
inline __attribute__((always_inline)) void filterStep(SvfState<V>& t, const typename V::F* taps, const typename V::F& x,
                                                      const typename V::F& cutoff, const typename V::F& damping,
                                                      typename V::F& y) {
    t.notch = V::sub(x, t.band);
    t.high = V::sub(V::mul(t.notch, damping), t.low);
    t.band = V::add(V::mul(t.high, cutoff), t.band);
    t.low = V::add(V::mul(t.band, cutoff), t.low);
    if constexpr (Tap == 0)
        y = t.low;
    else if constexpr (Tap == 1)
        y = t.high;
    else if constexpr (Tap == 2)
        y = t.band;
    else if constexpr (Tap == 3)
        y = t.notch;
    else
        y = V::bitOr(V::bitOr(V::bitAnd(taps[0], t.low), V::bitAnd(taps[1], t.high)),
                     V::bitOr(V::bitAnd(taps[2], t.band), V::bitAnd(taps[3], t.notch)));
}

// A chunk of every lane: read positions, interpolation and filter frame by frame, one voice's
// channel per lane, each lane by the same operations as the voice on its own, into y. The
// interpolation of the next frames does not wait for the filter's recurrence, so the processor
// overlaps the two. The refreshes of the first count lanes are read: none where no refresh of the
// chunk changes a coefficient.
template <class V, class Sum, int32 Quality, int32 Tap, int32 C>
inline __attribute__((always_inline)) void laneChunk(LaneFilter& f, LaneReads& r, SvfLane* lanes, int32 count,
                                                     int32 frames, LaneRun y) {
    using F = typename V::F;
    LaneChange changes[2 * kLanes];
    const int32 changeCount = laneChanges(lanes, count, changes);
    // In registers through the loop, whatever a refill's call might touch.
    SvfState<V> t;
    t.load(f);
    F taps[4];
    for (int32 k = 0; k < 4; k++)
        taps[k] = V::load(f.taps[k]);
    F cutoff = V::load(f.cutoff);
    F damping = V::load(f.damping);
    const F length = V::load(r.length);
    const F offset = V::load(r.offset);
    F p = V::load(r.position);
    // Apart from the reads a refill's call may move: else each frame loads the rows' place again.
    const LaneReads::StepRows steps = r.step;
    int32 next = 0;
    // Frames between coefficient changes run without looking for one.
    for (int32 k = 0; k < frames;) {
        for (; next < changeCount && changes[next].at == k; next++) {
            applyChange<C>(f, changes[next]);
            cutoff = V::load(f.cutoff);
            damping = V::load(f.damping);
        }
        for (const int32 end = next < changeCount ? changes[next].at : frames; k < end; k++) {
            moveLanes<V, C>(lanes, r, p, length);
            F x, out;
            laneInput<V, Sum, Quality, C>(r, p, offset, x);
            filterStep<V, Tap>(t, taps, x, cutoff, damping, out);
            V::store(y[k], out);
            p = V::add(p, V::load(steps[k]));
        }
    }
    t.store(f);
    V::store(r.position, p);
}

// laneChunk's filter on given input, for voices of any channel count.
template <class V, int32 Tap>
inline __attribute__((always_inline)) void svfGiven(LaneFilter& f, SvfLane* lanes, int32 count, int32 channels,
                                                    int32 frames, LaneRun y) {
    using F = typename V::F;
    LaneChange changes[2 * kLanes];
    const int32 changeCount = laneChanges(lanes, count, changes);
    SvfState<V> t;
    t.load(f);
    F taps[4];
    for (int32 k = 0; k < 4; k++)
        taps[k] = V::load(f.taps[k]);
    F cutoff = V::load(f.cutoff);
    F damping = V::load(f.damping);
    int32 next = 0;
    for (int32 k = 0; k < frames; k++) {
        if (next < changeCount && changes[next].at == k) {
            for (; next < changeCount && changes[next].at == k; next++)
                applyChangeTo(f, changes[next], channels);
            cutoff = V::load(f.cutoff);
            damping = V::load(f.damping);
        }
        F out;
        filterStep<V, Tap>(t, taps, V::load(y[k]), cutoff, damping, out);
        V::store(y[k], out);
    }
    t.store(f);
}

} // namespace
} // namespace vslanes
