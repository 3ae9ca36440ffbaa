#pragma once

// A group's lanes as kParts parts of H's lanes (four or eight each), for the ladder: the cascade is
// a chain of dependent steps that one part's lanes leave mostly waiting, so several parts' chains
// run through one loop. One of the group's kernel headers: included only by the kernels' units
// (VsLanes*.cpp), each under its own instruction set, so nothing here has external linkage.

#include "sampler/engine/VsLaneWidths.h"

namespace vslanes {
namespace {

template <class H, int32 kParts> struct LaneParts {
    static constexpr int32 kPart = H::kWidth;
    struct F {
        typename H::F q[kParts];
    };
    template <class Sum> struct D { typename H::template D<Sum> q[kParts]; };
    template <class Op> static F each(Op op) {
        F r;
        for (int32 i = 0; i < kParts; i++)
            r.q[i] = op(i);
        return r;
    }
    static F load(const float* p) {
        return each([&](int32 i) { return H::load(p + kPart * i); });
    }
    static void store(float* p, F v) {
        for (int32 i = 0; i < kParts; i++)
            H::store(p + kPart * i, v.q[i]);
    }
    static F add(F a, F b) {
        return each([&](int32 i) { return H::add(a.q[i], b.q[i]); });
    }
    static F sub(F a, F b) {
        return each([&](int32 i) { return H::sub(a.q[i], b.q[i]); });
    }
    static F mul(F a, F b) {
        return each([&](int32 i) { return H::mul(a.q[i], b.q[i]); });
    }
    static F minimum(F a, F b) {
        return each([&](int32 i) { return H::minimum(a.q[i], b.q[i]); });
    }
    static F maximum(F a, F b) {
        return each([&](int32 i) { return H::maximum(a.q[i], b.q[i]); });
    }
    static F set1(float v) {
        return each([&](int32) { return H::set1(v); });
    }
    static F zero() {
        return each([&](int32) { return H::zero(); });
    }
    static F wrapAt(F p, F length) {
        return each([&](int32 i) { return H::wrapAt(p.q[i], length.q[i]); });
    }
    static int32 atLeast(F a, F b) {
        uint32 mask = 0;
        for (int32 i = 0; i < kParts; i++)
            mask |= uint32(H::atLeast(a.q[i], b.q[i])) << (kPart * i);
        return int32(mask);
    }
    // H's frames of each part, the parts' positions all taken first.
    template <int32 C> static void frames(const LaneReads& r, F p, F& x, F* s) {
        alignas(64) int32 at[kPart * kParts];
        x = split(r, p, at);
        reads<C>(r, at, s);
    }
    // The fractions of positions p, their whole frames into at; read back from memory by reads.
    static F split(const LaneReads& r, F p, int32* at) {
        F x;
        for (int32 i = 0; i < kParts; i++)
            x.q[i] = H::split(p.q[i], r.shift + kPart * i, at + kPart * i);
        return x;
    }
    template <int32 C> static void reads(const LaneReads& r, int32* at, F* s) {
        asm("" : "+m"(*reinterpret_cast<int32(*)[kPart * kParts]>(at)));
        // The reads' kind is the chunk's: taken once, each part's reads are one straight run.
        const auto parts = [&](auto read) {
#pragma GCC unroll 8
            for (int32 i = 0; i < kParts; i++) {
                typename H::F part[4];
                read(kPart * i, part);
                for (int32 k = 0; k < 4; k++)
                    s[k].q[i] = part[k];
            }
        };
        if (r.stored == 0)
            parts(
                [&](int32 first, typename H::F* part) { H::template framesAt<C>(r.window + first, at + first, part); });
        else if (r.converted == 0)
            parts([&](int32 first, typename H::F* part) {
                H::template framesStored<C>(r.window16 + first, at + first, part);
            });
        else
            parts([&](int32 first, typename H::F* part) { H::template framesIn<C>(r, first, at + first, part); });
    }
    template <class Sum> static F fourPointDouble(F x, const F* s) {
        F r;
        for (int32 i = 0; i < kParts; i++) {
            const typename H::F part[4] = {s[0].q[i], s[1].q[i], s[2].q[i], s[3].q[i]};
            r.q[i] = H::template fourPointDouble<Sum>(x.q[i], part);
        }
        return r;
    }
    static F third(F ab) {
        return each([&](int32 i) { return H::third(ab.q[i]); });
    }
    template <class Sum> static void widen(F v, D<Sum>& d) {
        for (int32 i = 0; i < kParts; i++)
            H::template widen<Sum>(v.q[i], d.q[i]);
    }
    template <class Sum> static F narrow(const D<Sum>& d) {
        return each([&](int32 i) { return H::template narrow<Sum>(d.q[i]); });
    }
    template <class Sum> static F ladderStage(F a, const D<Sum>& g, F out, const D<Sum>& carry, const D<Sum>& in) {
        return each(
            [&](int32 i) { return H::template ladderStage<Sum>(a.q[i], g.q[i], out.q[i], carry.q[i], in.q[i]); });
    }
    template <class Sum> static void carry(const D<Sum>& in, D<Sum>& q) {
        for (int32 i = 0; i < kParts; i++)
            H::template carry<Sum>(in.q[i], q.q[i]);
    }
};

} // namespace
} // namespace vslanes
