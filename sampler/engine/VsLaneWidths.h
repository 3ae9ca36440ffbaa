#pragma once

// The lane widths of a group's kernels: four lanes in SSE registers, eight in AVX, eight with
// AVX-512's double-precision parts, sixteen in AVX-512 ones, each with the operations the kernels
// call on it. Every function past SSE2 names its instruction set itself. Private to the group's
// render and its kernels' units: nothing here has external linkage.

#include "sampler/engine/VsLaneGroup.h"
#include "sampler/engine/VsLaneSimd.h"

#include <immintrin.h>

namespace vslanes {
namespace {

// The double-precision parts of the mono four-point formula of vsrender::interpolate for four
// values at a time: SSE2 (part of every x86-64 processor) in two halves, or four wide with AVX.
// Code built on them takes one as a template argument: the four-lane kernels' SSE2 unit the first,
// every unit built for AVX or more the second.
struct FourPointSse {
    // What a kernel's entry point does last: nothing, with SSE registers alone.
    static inline void leave() {}
    // float(double(ab) x 1/3), which for every float is ab / 3 in single precision, flushed or
    // not: one division instead of a widening and a narrowing, on conversion units the double
    // sums keep busy.
    static inline __m128 third(__m128 ab) { return _mm_div_ps(ab, _mm_set1_ps(3.0f)); }
    // float(double(gb) x 0.5 x s1 - t0 - t2 + t3). The scalar formula's + 0 only turns -0 into +0,
    // which makes no difference once the lane's offset, never -0, is added.
    static inline __m128 sum(__m128 gb, __m128 s1, __m128 t0, __m128 t2, __m128 t3) {
        const auto half = [&](auto side) {
            const __m128d t1 = _mm_mul_pd(_mm_mul_pd(side(gb), _mm_set1_pd(0.5)), side(s1));
            return _mm_cvtpd_ps(_mm_add_pd(_mm_sub_pd(_mm_sub_pd(t1, side(t0)), side(t2)), side(t3)));
        };
        return _mm_movelh_ps(half([](__m128 v) { return _mm_cvtps_pd(v); }),
                             half([](__m128 v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }));
    }
    // Four values in double precision.
    struct Doubles {
        __m128d lo, hi;
    };
    static inline void widen(__m128 v, Doubles& d) {
        d.lo = _mm_cvtps_pd(v);
        d.hi = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    }
    static inline __m128 narrow(const Doubles& d) { return _mm_movelh_ps(_mm_cvtpd_ps(d.lo), _mm_cvtpd_ps(d.hi)); }
    // One ladder stage of four channels: float(double(a x out) + g x (in + 0.3 x prevIn)), with g,
    // in and carry = 0.3 x prevIn given in double, as the voice's ladderSample.
    static inline __m128 ladderStage(__m128 a, const Doubles& g, __m128 out, const Doubles& carry, const Doubles& in) {
        Doubles held;
        widen(_mm_mul_ps(a, out), held);
        const auto half = [](__m128d h, __m128d gain, __m128d q, __m128d i) {
            return _mm_cvtpd_ps(_mm_add_pd(h, _mm_mul_pd(gain, _mm_add_pd(i, q))));
        };
        return _mm_movelh_ps(half(held.lo, g.lo, carry.lo, in.lo), half(held.hi, g.hi, carry.hi, in.hi));
    }
    // A stage's input, as the next sample's carry: 0.3 x in.
    static inline void carry(const Doubles& in, Doubles& q) {
        q.lo = _mm_mul_pd(_mm_set1_pd(0.3), in.lo);
        q.hi = _mm_mul_pd(_mm_set1_pd(0.3), in.hi);
    }
};

struct FourPointAvx {
    // The callers' SSE code then finds the upper halves clear and pays no state transition.
    static inline __attribute__((target("avx"))) void leave() { _mm256_zeroupper(); }
    static inline __attribute__((target("avx"))) __m128 third(__m128 ab) { return FourPointSse::third(ab); }
    static inline __attribute__((target("avx"))) __m128 sum(__m128 gb, __m128 s1, __m128 t0, __m128 t2, __m128 t3) {
        const __m256d t1 = _mm256_mul_pd(_mm256_mul_pd(_mm256_cvtps_pd(gb), _mm256_set1_pd(0.5)), _mm256_cvtps_pd(s1));
        return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_sub_pd(_mm256_sub_pd(t1, _mm256_cvtps_pd(t0)), _mm256_cvtps_pd(t2)),
                                             _mm256_cvtps_pd(t3)));
    }
    using Doubles = __m256d;
    static inline __attribute__((target("avx"))) void widen(__m128 v, Doubles& d) { d = _mm256_cvtps_pd(v); }
    static inline __attribute__((target("avx"))) __m128 narrow(const Doubles& d) { return _mm256_cvtpd_ps(d); }
    static inline __attribute__((target("avx"))) __m128 ladderStage(__m128 a, const Doubles& g, __m128 out,
                                                                    const Doubles& carry, const Doubles& in) {
        const __m256d sum = _mm256_add_pd(in, carry);
        return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm_mul_ps(a, out)), _mm256_mul_pd(g, sum)));
    }
    static inline __attribute__((target("avx"))) void carry(const Doubles& in, Doubles& q) {
        q = _mm256_mul_pd(_mm256_set1_pd(0.3), in);
    }
};

// The mono four-point formula for four values at fractions x of their frames s0..s3, value by
// value the same operations in the same order as the scalar formula (without the offset and its + 0).
template <class Sum> inline __m128 fourPoint(__m128 x, __m128 s0, __m128 s1, __m128 s2, __m128 s3) {
    const __m128 a = _mm_mul_ps(_mm_sub_ps(x, _mm_set1_ps(1.0f)), _mm_set1_ps(0.5f));
    const __m128 b = _mm_sub_ps(x, _mm_set1_ps(2.0f));
    const __m128 c = _mm_sub_ps(x, _mm_set1_ps(3.0f));
    const __m128 g = _mm_mul_ps(x, c);
    const __m128 e = Sum::third(_mm_mul_ps(a, b));
    return Sum::sum(_mm_mul_ps(g, b), s1, _mm_mul_ps(_mm_mul_ps(e, c), s0), _mm_mul_ps(_mm_mul_ps(g, a), s2),
                    _mm_mul_ps(_mm_mul_ps(e, x), s3));
}

// A stored 16-bit sample as the stream's reads convert it.
constexpr float kStoredScale = 1.0f / 32768.0f;

// The windows and whole frames of N lanes from lane first on, where some read stored 16-bit
// frames: those lanes give their four frames of C channels converted into held, read at frame 0.
template <int32 C, int32 N>
inline __attribute__((always_inline)) void storedWindows(const LaneReads& r, int32 first, const int32* at,
                                                         const float** window, int32* from, float (*held)[4 * C]) {
    for (int32 l = 0; l < N; l++) {
        const int16* w = r.window16[first + l];
        if (!w) {
            window[l] = r.window[first + l];
            from[l] = at[l];
            continue;
        }
        for (int32 i = 0; i < 4 * C; i++)
            held[l][i] = float(w[at[l] * C + i]) * kStoredScale;
        window[l] = held[l];
        from[l] = 0;
    }
}

// Four rows of frames i..i+3 of lanes j and j + 4 into four registers of frame i + k, turned
// within their halves.
__attribute__((target("avx2"), always_inline)) inline void monoRows8(const __m256* row, __m256* s) {
    const __m256 t0 = _mm256_unpacklo_ps(row[0], row[1]), t1 = _mm256_unpacklo_ps(row[2], row[3]);
    const __m256 t2 = _mm256_unpackhi_ps(row[0], row[1]), t3 = _mm256_unpackhi_ps(row[2], row[3]);
    s[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    s[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    s[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    s[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// Frames i..i+3 of eight mono lanes, at[l] the index i of lane l, as four registers of frame
// i + k: each row register holds lanes j and j + 4.
__attribute__((target("avx2"), always_inline)) inline void monoFrames8(const float* const* window, const int32* at,
                                                                       __m256* s) {
    __m256 row[4];
    for (int32 j = 0; j < 4; j++)
        row[j] = _mm256_loadu2_m128(window[j + 4] + at[j + 4], window[j] + at[j]);
    monoRows8(row, s);
}

// The same from stored 16-bit frames, converted as the stream converts them.
__attribute__((target("avx2"), always_inline)) inline void monoStored8(const int16* const* window, const int32* at,
                                                                       __m256* s) {
    __m256 row[4];
    for (int32 j = 0; j < 4; j++) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window[j] + at[j]));
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window[j + 4] + at[j + 4]));
        row[j] = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_unpacklo_epi64(low, high))),
                               _mm256_set1_ps(kStoredScale));
    }
    monoRows8(row, s);
}

// A lane's magnitude, and an all-ones mask where a is at least b (never for no number), in each
// width's registers.
inline __m128 laneMagnitude(__m128 x) {
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
}
inline __m128 laneAtLeast(__m128 a, __m128 b) {
    return _mm_cmpge_ps(a, b);
}
__attribute__((target("avx2"))) inline __m256 laneMagnitude(__m256 x) {
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
}
__attribute__((target("avx2"))) inline __m256 laneAtLeast(__m256 a, __m256 b) {
    return _mm256_cmp_ps(a, b, _CMP_GE_OQ);
}
VS_SIMD_WIDE inline __m512 laneMagnitude(__m512 x) {
    return _mm512_castsi512_ps(_mm512_and_epi32(_mm512_castps_si512(x), _mm512_set1_epi32(0x7fffffff)));
}
VS_SIMD_WIDE inline __m512 laneAtLeast(__m512 a, __m512 b) {
    return _mm512_castsi512_ps(_mm512_maskz_set1_epi32(_mm512_cmp_ps_mask(a, b, _CMP_GE_OQ), -1));
}

// Four lanes in SSE registers. The stereo four-point formula of vsrender::interpolate runs in
// single precision, the mono one's double parts through Sum.
struct Lanes4 : VsSimd4 {
    // The lanes in double precision, in Sum's registers; given back by reference, which keeps one
    // calling convention with or without AVX.
    template <class Sum> using D = typename Sum::Doubles;
    template <class Sum> static void widen(F v, D<Sum>& d) { Sum::widen(v, d); }
    template <class Sum> static F narrow(const D<Sum>& d) { return Sum::narrow(d); }
    template <class Sum> static F ladderStage(F a, const D<Sum>& g, F out, const D<Sum>& carry, const D<Sum>& in) {
        return Sum::ladderStage(a, g, out, carry, in);
    }
    template <class Sum> static void carry(const D<Sum>& in, D<Sum>& q) { Sum::carry(in, q); }
    static int32 atLeast(F a, F b) { return _mm_movemask_ps(_mm_cmpge_ps(a, b)); }
    // p less length in the lanes where p is at least length: the refills' move of the positions.
    static F wrapAt(F p, F length) { return _mm_sub_ps(p, _mm_and_ps(_mm_cmpge_ps(p, length), length)); }
    // Frames i..i+3 of each lane, as four registers of frame i + k.
    template <int32 C> static void frames(const LaneReads& r, F p, F& x, F* s) {
        alignas(16) int32 at[4];
        x = split(p, r.shift, at);
        // Read back from memory, not taken out of the register lane by lane.
        asm("" : "+m"(at));
        framesIn<C>(r, 0, at, s);
    }
    // framesAt of the four lanes from first on, stored or converted.
    template <int32 C>
    __attribute__((always_inline)) static void framesIn(const LaneReads& r, int32 first, const int32* at, F* s) {
        if (r.stored == 0) {
            framesAt<C>(r.window + first, at, s);
            return;
        }
        if (r.converted == 0) {
            framesStored<C>(r.window16 + first, at, s);
            return;
        }
        const float* window[4];
        int32 from[4];
        alignas(16) float held[4][4 * C];
        storedWindows<C, 4>(r, first, at, window, from, held);
        framesAt<C>(window, from, s);
    }
    // framesAt from stored 16-bit frames, converted as the stream converts them.
    template <int32 C> static void framesStored(const int16* const* window, const int32* at, F* s) {
        const __m128 scale = _mm_set1_ps(kStoredScale);
        // Each 16-bit sample sign-extended into a 32-bit lane.
        const auto widen = [](__m128i v) { return _mm_srai_epi32(v, 16); };
        if constexpr (C == 1) {
            for (int32 l = 0; l < 4; l++) {
                const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window[l] + at[l]));
                s[l] = _mm_mul_ps(_mm_cvtepi32_ps(widen(_mm_unpacklo_epi16(w, w))), scale);
            }
        } else {
            for (int32 v = 0; v < 2; v++) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window[2 * v] + 2 * at[2 * v]));
                const __m128 lo = _mm_mul_ps(_mm_cvtepi32_ps(widen(_mm_unpacklo_epi16(w, w))), scale);
                const __m128 hi = _mm_mul_ps(_mm_cvtepi32_ps(widen(_mm_unpackhi_epi16(w, w))), scale);
                s[2 * v] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
                s[2 * v + 1] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
            }
        }
        _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]);
    }
    // The fractions of read positions p, their whole frames past the lanes' shifts into at.
    static F split(F p, const float* shift, int32* at) {
        const __m128i i = _mm_cvttps_epi32(p);
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(i, _mm_cvttps_epi32(_mm_load_ps(shift))));
        return _mm_sub_ps(p, _mm_cvtepi32_ps(i));
    }
    // frames in two steps, the positions' whole frames left in memory between: the ladder's input
    // takes them a frame ahead.
    static F split(const LaneReads& r, F p, int32* at) { return split(p, r.shift, at); }
    template <int32 C> static void reads(const LaneReads& r, int32* at, F* s) {
        asm("" : "+m"(*reinterpret_cast<int32(*)[kWidth]>(at)));
        framesIn<C>(r, 0, at, s);
    }
    // frames' reads of four lanes from their windows at whole frames at.
    template <int32 C> static void framesAt(const float* const* window, const int32* at, F* s) {
        if constexpr (C == 1) {
            for (int32 l = 0; l < 4; l++)
                s[l] = _mm_loadu_ps(window[l] + at[l]);
        } else {
            for (int32 v = 0; v < 2; v++) {
                const float* w = window[2 * v] + 2 * at[2 * v];
                const __m128 lo = _mm_loadu_ps(w), hi = _mm_loadu_ps(w + 4);
                s[2 * v] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
                s[2 * v + 1] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
            }
        }
        _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]);
    }
    template <class Sum> static F fourPointDouble(F x, const F* s) { return fourPoint<Sum>(x, s[0], s[1], s[2], s[3]); }
    static F third(F ab) { return FourPointSse::third(ab); }
};

// Eight lanes in AVX registers; every operation is the four-lane one on both halves.
struct Lanes8 : VsSimd8 {
    __attribute__((target("avx2"))) static int32 atLeast(F a, F b) {
        return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_GE_OS));
    }
    __attribute__((target("avx2"))) static F wrapAt(F p, F length) {
        return _mm256_sub_ps(p, _mm256_and_ps(_mm256_cmp_ps(p, length, _CMP_GE_OS), length));
    }
    // As Lanes4's, eight lanes at a time.
    template <int32 C> __attribute__((target("avx2"))) static void frames(const LaneReads& r, F p, F& x, F* s) {
        alignas(32) int32 at[8];
        x = split(p, r.shift, at);
        asm("" : "+m"(at));
        framesIn<C>(r, 0, at, s);
    }
    // framesAt of the eight lanes from first on: every one stored, every one converted, or some of each.
    template <int32 C>
    __attribute__((target("avx2"), always_inline)) static void framesIn(const LaneReads& r, int32 first,
                                                                         const int32* at, F* s) {
        if (r.stored == 0) {
            framesAt<C>(r.window + first, at, s);
            return;
        }
        if (r.converted == 0) {
            framesStored<C>(r.window16 + first, at, s);
            return;
        }
        const float* window[8];
        int32 from[8];
        alignas(16) float held[8][4 * C];
        storedWindows<C, 8>(r, first, at, window, from, held);
        framesAt<C>(window, from, s);
    }
    template <int32 C>
    __attribute__((target("avx2"))) static void framesStored(const int16* const* window, const int32* at, F* s) {
        if constexpr (C == 1) {
            monoStored8(window, at, s);
        } else {
            __m128 row[8];
            for (int32 v = 0; v < 4; v++) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window[2 * v] + 2 * at[2 * v]));
                const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(w)), _mm256_set1_ps(kStoredScale));
                const __m128 lo = _mm256_castps256_ps128(f), hi = _mm256_extractf128_ps(f, 1);
                row[2 * v] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
                row[2 * v + 1] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
            }
            _MM_TRANSPOSE4_PS(row[0], row[1], row[2], row[3]);
            _MM_TRANSPOSE4_PS(row[4], row[5], row[6], row[7]);
            for (int32 k = 0; k < 4; k++)
                s[k] = _mm256_set_m128(row[4 + k], row[k]);
        }
    }
    __attribute__((target("avx2"))) static F split(F p, const float* shift, int32* at) {
        const __m256i i = _mm256_cvttps_epi32(p);
        _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                           _mm256_add_epi32(i, _mm256_cvttps_epi32(_mm256_load_ps(shift))));
        return _mm256_sub_ps(p, _mm256_cvtepi32_ps(i));
    }
    __attribute__((target("avx2"))) static F split(const LaneReads& r, F p, int32* at) { return split(p, r.shift, at); }
    template <int32 C> __attribute__((target("avx2"))) static void reads(const LaneReads& r, int32* at, F* s) {
        asm("" : "+m"(*reinterpret_cast<int32(*)[kWidth]>(at)));
        framesIn<C>(r, 0, at, s);
    }
    template <int32 C>
    __attribute__((target("avx2"))) static void framesAt(const float* const* window, const int32* at, F* s) {
        if constexpr (C == 1) {
            monoFrames8(window, at, s);
        } else {
            __m128 row[8];
            for (int32 v = 0; v < 4; v++) {
                const float* w = window[2 * v] + 2 * at[2 * v];
                const __m128 lo = _mm_loadu_ps(w), hi = _mm_loadu_ps(w + 4);
                row[2 * v] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
                row[2 * v + 1] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
            }
            _MM_TRANSPOSE4_PS(row[0], row[1], row[2], row[3]);
            _MM_TRANSPOSE4_PS(row[4], row[5], row[6], row[7]);
            for (int32 k = 0; k < 4; k++)
                s[k] = _mm256_set_m128(row[4 + k], row[k]);
        }
    }
    // fourPoint's single-precision steps on all eight lanes at once, Sum's double-precision sum on
    // each half: the same operations on each lane.
    template <class Sum> __attribute__((target("avx2"))) static F fourPointDouble(F x, const F* s) {
        const F a = mul(sub(x, set1(1.0f)), set1(0.5f));
        const F b = sub(x, set1(2.0f));
        const F c = sub(x, set1(3.0f));
        const F g = mul(x, c);
        const F e = third(mul(a, b));
        const F gb = mul(g, b), t0 = mul(mul(e, c), s[0]), t2 = mul(mul(g, a), s[2]), t3 = mul(mul(e, x), s[3]);
        return join(Sum::sum(low(gb), low(s[1]), low(t0), low(t2), low(t3)),
                    Sum::sum(high(gb), high(s[1]), high(t0), high(t2), high(t3)));
    }
    __attribute__((target("avx2"))) static F third(F ab) { return _mm256_div_ps(ab, _mm256_set1_ps(3.0f)); }
    template <class Sum> struct D { typename Sum::Doubles lo, hi; };
    template <class Sum> __attribute__((target("avx2"))) static void widen(F v, D<Sum>& d) {
        Sum::widen(low(v), d.lo);
        Sum::widen(high(v), d.hi);
    }
    template <class Sum> __attribute__((target("avx2"))) static F narrow(const D<Sum>& d) {
        return join(Sum::narrow(d.lo), Sum::narrow(d.hi));
    }
    template <class Sum>
    __attribute__((target("avx2"))) static F ladderStage(F a, const D<Sum>& g, F out, const D<Sum>& carry,
                                                         const D<Sum>& in) {
        return join(Sum::ladderStage(low(a), g.lo, low(out), carry.lo, in.lo),
                    Sum::ladderStage(high(a), g.hi, high(out), carry.hi, in.hi));
    }
    template <class Sum> __attribute__((target("avx2"))) static void carry(const D<Sum>& in, D<Sum>& q) {
        Sum::carry(in.lo, q.lo);
        Sum::carry(in.hi, q.hi);
    }
};

// Lanes8 with the double-precision parts of the ladder and the mono four-point formula in one
// AVX-512 register of eight doubles instead of two halves: the same operations on each lane, so
// the same bits, in half the instructions and without splitting and joining the halves.
struct Lanes8W : Lanes8 {
    template <class Sum> using D = __m512d;
    VS_SIMD_WIDE static __m512d up(F v) { return VsSimd16::up(v); }
    VS_SIMD_WIDE static F down(__m512d d) { return VsSimd16::down(d); }
    template <class Sum> VS_SIMD_WIDE static void widen(F v, D<Sum>& d) { d = up(v); }
    template <class Sum> VS_SIMD_WIDE static F narrow(const D<Sum>& d) { return down(d); }
    // float(double(a x out) + g x (in + carry)), as FourPointSse::ladderStage.
    template <class Sum>
    VS_SIMD_WIDE static F ladderStage(F a, const D<Sum>& g, F out, const D<Sum>& carry, const D<Sum>& in) {
        const __m512d sum = _mm512_add_pd(in, carry);
        return down(_mm512_add_pd(up(_mm256_mul_ps(a, out)), _mm512_mul_pd(g, sum)));
    }
    template <class Sum> VS_SIMD_WIDE static void carry(const D<Sum>& in, D<Sum>& q) {
        q = _mm512_mul_pd(_mm512_set1_pd(0.3), in);
    }
    VS_SIMD_WIDE static F third(F ab) { return _mm256_div_ps(ab, _mm256_set1_ps(3.0f)); }
    // Lanes8's framesStored, the mono lanes' four frames taken in pairs of lanes and converted four
    // lanes to a register: half the conversions of Lanes8's, and two permutes turn them into frame
    // order.
    template <int32 C> VS_SIMD_WIDE static void framesStored(const int16* const* window, const int32* at, F* s) {
        if constexpr (C != 1) {
            Lanes8::framesStored<C>(window, at, s);
        } else {
            const auto pair = [&](int32 l) VS_SIMD_WIDE {
                const __m128 low =
                    _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(window[l] + at[l])));
                return _mm_castps_si128(_mm_loadh_pi(low, reinterpret_cast<const __m64*>(window[l + 1] + at[l + 1])));
            };
            const __m512 scale = _mm512_set1_ps(kStoredScale);
            const auto four = [&](int32 l) VS_SIMD_WIDE {
                const __m256i words = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(l)), pair(l + 2), 1);
                return _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(0xFFFF, _mm512_maskz_cvtepi16_epi32(0xFFFF, words)),
                                     scale);
            };
            // Lanes 0..3, then 4..7, each lane's frames i..i+3 in a row.
            const __m512 low = four(0), high = four(4);
            // Frames k and k + 1 of the eight lanes: lane j's frame k from low's or high's row j % 4.
            const __m512i first = _mm512_set_epi32(29, 25, 21, 17, 13, 9, 5, 1, 28, 24, 20, 16, 12, 8, 4, 0);
            const __m512i second = _mm512_add_epi32(first, _mm512_set1_epi32(2));
            const __m512 s01 = _mm512_maskz_permutex2var_ps(0xFFFF, low, first, high);
            const __m512 s23 = _mm512_maskz_permutex2var_ps(0xFFFF, low, second, high);
            s[0] = VsSimd16::low(s01);
            s[1] = VsSimd16::high(s01);
            s[2] = VsSimd16::low(s23);
            s[3] = VsSimd16::high(s23);
        }
    }
    // fourPoint's operations, eight lanes at once.
    template <class Sum> VS_SIMD_WIDE static F fourPointDouble(F x, const F* s) {
        const F a = _mm256_mul_ps(_mm256_sub_ps(x, _mm256_set1_ps(1.0f)), _mm256_set1_ps(0.5f));
        const F b = _mm256_sub_ps(x, _mm256_set1_ps(2.0f));
        const F c = _mm256_sub_ps(x, _mm256_set1_ps(3.0f));
        const F g = _mm256_mul_ps(x, c);
        const F e = third(_mm256_mul_ps(a, b));
        const F t0 = _mm256_mul_ps(_mm256_mul_ps(e, c), s[0]);
        const F t2 = _mm256_mul_ps(_mm256_mul_ps(g, a), s[2]);
        const F t3 = _mm256_mul_ps(_mm256_mul_ps(e, x), s[3]);
        const __m512d t1 = _mm512_mul_pd(_mm512_mul_pd(up(_mm256_mul_ps(g, b)), _mm512_set1_pd(0.5)), up(s[1]));
        return down(_mm512_add_pd(_mm512_sub_pd(_mm512_sub_pd(t1, up(t0)), up(t2)), up(t3)));
    }
};

// Sixteen lanes in AVX-512 registers, the double-precision parts Lanes8W's on both halves.
struct Lanes16 : VsSimd16 {
    VS_SIMD_WIDE static int32 atLeast(F a, F b) { return int32(_mm512_cmp_ps_mask(a, b, _CMP_GE_OS)); }
    VS_SIMD_WIDE static F wrapAt(F p, F length) {
        return _mm512_mask_sub_ps(p, _mm512_cmp_ps_mask(p, length, _CMP_GE_OS), p, length);
    }
    template <int32 C> VS_SIMD_WIDE static void frames(const LaneReads& r, F p, F& x, F* s) {
        const __m512i i = truncate(p);
        x = _mm512_sub_ps(p, _mm512_maskz_cvtepi32_ps(0xFFFF, i));
        alignas(64) int32 at[16];
        _mm512_store_si512(at, _mm512_add_epi32(i, truncate(_mm512_load_ps(r.shift))));
        asm("" : "+m"(at));
        __m128 row[16];
        if constexpr (C == 1) {
            __m256 lo[4], hi[4];
            Lanes8::framesIn<1>(r, 0, at, lo);
            Lanes8::framesIn<1>(r, 8, at + 8, hi);
            for (int32 k = 0; k < 4; k++)
                s[k] = join(lo[k], hi[k]);
            return;
        } else {
            const float* stored[16];
            int32 from[16];
            alignas(16) float held[16][8];
            const float* const* window = r.window;
            const int32* frame = at;
            if (r.stored > 0) {
                storedWindows<2, 16>(r, 0, at, stored, from, held);
                window = stored;
                frame = from;
            }
            for (int32 v = 0; v < 8; v++) {
                const float* w = window[2 * v] + 2 * frame[2 * v];
                const __m128 lo = _mm_loadu_ps(w), hi = _mm_loadu_ps(w + 4);
                row[2 * v] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
                row[2 * v + 1] = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
            }
        }
        for (int32 q = 0; q < 16; q += 4)
            _MM_TRANSPOSE4_PS(row[q], row[q + 1], row[q + 2], row[q + 3]);
        for (int32 k = 0; k < 4; k++)
            s[k] = join(_mm256_set_m128(row[4 + k], row[k]), _mm256_set_m128(row[12 + k], row[8 + k]));
    }
    // frames in two steps for LanePair: each half's read frames into at, then the frames of the
    // lanes from first on.
    VS_SIMD_WIDE __attribute__((always_inline)) static F split(F p, const float* shift, int32* at) {
        const __m512i i = truncate(p);
        const F x = _mm512_sub_ps(p, _mm512_maskz_cvtepi32_ps(0xFFFF, i));
        _mm512_store_si512(at, _mm512_add_epi32(i, truncate(_mm512_load_ps(shift))));
        return x;
    }
    template <int32 C>
    VS_SIMD_WIDE __attribute__((always_inline)) static void framesIn(const LaneReads& r, int32 first, const int32* at,
                                                                     F* s) {
        __m256 lo[4], hi[4];
        Lanes8::framesIn<C>(r, first, at, lo);
        Lanes8::framesIn<C>(r, first + 8, at + 8, hi);
        for (int32 k = 0; k < 4; k++)
            s[k] = join(lo[k], hi[k]);
    }
    template <class Sum> VS_SIMD_WIDE static F fourPointDouble(F x, const F* s) {
        const H lo[4] = {low(s[0]), low(s[1]), low(s[2]), low(s[3])};
        const H hi[4] = {high(s[0]), high(s[1]), high(s[2]), high(s[3])};
        return join(Lanes8W::fourPointDouble<Sum>(low(x), lo), Lanes8W::fourPointDouble<Sum>(high(x), hi));
    }
    VS_SIMD_WIDE static F third(F ab) { return join(Lanes8W::third(low(ab)), Lanes8W::third(high(ab))); }
};

// Sixteen lanes as two halves of Lanes8W that are never joined: for the ladder, whose cascade is
// a chain of dependent steps, a join and a split at every stage would lengthen the chain.
struct Lanes16Halves {
    using H = Lanes8W;
    struct F {
        __m256 lo, hi;
    };
    template <class Sum> struct D { __m512d lo, hi; };
    VS_SIMD_WIDE static F load(const float* p) { return {H::load(p), H::load(p + 8)}; }
    VS_SIMD_WIDE static void store(float* p, F v) {
        H::store(p, v.lo);
        H::store(p + 8, v.hi);
    }
    VS_SIMD_WIDE static F add(F a, F b) { return {H::add(a.lo, b.lo), H::add(a.hi, b.hi)}; }
    VS_SIMD_WIDE static F sub(F a, F b) { return {H::sub(a.lo, b.lo), H::sub(a.hi, b.hi)}; }
    VS_SIMD_WIDE static F mul(F a, F b) { return {H::mul(a.lo, b.lo), H::mul(a.hi, b.hi)}; }
    VS_SIMD_WIDE static F minimum(F a, F b) { return {H::minimum(a.lo, b.lo), H::minimum(a.hi, b.hi)}; }
    VS_SIMD_WIDE static F maximum(F a, F b) { return {H::maximum(a.lo, b.lo), H::maximum(a.hi, b.hi)}; }
    VS_SIMD_WIDE static F set1(float v) { return {H::set1(v), H::set1(v)}; }
    VS_SIMD_WIDE static F zero() { return {H::zero(), H::zero()}; }
    VS_SIMD_WIDE static int32 atLeast(F a, F b) { return H::atLeast(a.lo, b.lo) | H::atLeast(a.hi, b.hi) << 8; }
    VS_SIMD_WIDE static F wrapAt(F p, F length) { return {H::wrapAt(p.lo, length.lo), H::wrapAt(p.hi, length.hi)}; }
    // Lanes16's frames, left in halves.
    template <int32 C> VS_SIMD_WIDE static void frames(const LaneReads& r, F p, F& x, F* s) {
        alignas(64) int32 at[16];
        x = split(r, p, at);
        reads<C>(r, at, s);
    }
    // frames in two steps, as Lanes8's.
    VS_SIMD_WIDE static F split(const LaneReads& r, F p, int32* at) {
        return {H::split(p.lo, r.shift, at), H::split(p.hi, r.shift + 8, at + 8)};
    }
    template <int32 C> VS_SIMD_WIDE static void reads(const LaneReads& r, int32* at, F* s) {
        asm("" : "+m"(*reinterpret_cast<int32(*)[16]>(at)));
        __m128 row[16];
        if constexpr (C == 1) {
            __m256 low[4], high[4];
            if (r.stored > 0 && r.converted == 0) {
                H::framesStored<1>(r.window16, at, low);
                H::framesStored<1>(r.window16 + 8, at + 8, high);
            } else {
                Lanes8::framesIn<1>(r, 0, at, low);
                Lanes8::framesIn<1>(r, 8, at + 8, high);
            }
            for (int32 k = 0; k < 4; k++)
                s[k] = {low[k], high[k]};
            return;
        } else {
            const float* stored[16];
            int32 from[16];
            alignas(16) float held[16][8];
            const float* const* window = r.window;
            const int32* frame = at;
            if (r.stored > 0) {
                storedWindows<2, 16>(r, 0, at, stored, from, held);
                window = stored;
                frame = from;
            }
            for (int32 v = 0; v < 8; v++) {
                const float* w = window[2 * v] + 2 * frame[2 * v];
                const __m128 a = _mm_loadu_ps(w), b = _mm_loadu_ps(w + 4);
                row[2 * v] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
                row[2 * v + 1] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
            }
        }
        for (int32 q = 0; q < 16; q += 4)
            _MM_TRANSPOSE4_PS(row[q], row[q + 1], row[q + 2], row[q + 3]);
        for (int32 k = 0; k < 4; k++)
            s[k] = {_mm256_set_m128(row[4 + k], row[k]), _mm256_set_m128(row[12 + k], row[8 + k])};
    }
    template <class Sum> VS_SIMD_WIDE static F fourPointDouble(F x, const F* s) {
        const __m256 lo[4] = {s[0].lo, s[1].lo, s[2].lo, s[3].lo};
        const __m256 hi[4] = {s[0].hi, s[1].hi, s[2].hi, s[3].hi};
        return {H::fourPointDouble<Sum>(x.lo, lo), H::fourPointDouble<Sum>(x.hi, hi)};
    }
    VS_SIMD_WIDE static F third(F ab) { return {H::third(ab.lo), H::third(ab.hi)}; }
    template <class Sum> VS_SIMD_WIDE static void widen(F v, D<Sum>& d) {
        H::widen<Sum>(v.lo, d.lo);
        H::widen<Sum>(v.hi, d.hi);
    }
    template <class Sum> VS_SIMD_WIDE static F narrow(const D<Sum>& d) {
        return {H::narrow<Sum>(d.lo), H::narrow<Sum>(d.hi)};
    }
    template <class Sum>
    VS_SIMD_WIDE static F ladderStage(F a, const D<Sum>& g, F out, const D<Sum>& carry, const D<Sum>& in) {
        return {H::ladderStage<Sum>(a.lo, g.lo, out.lo, carry.lo, in.lo),
                H::ladderStage<Sum>(a.hi, g.hi, out.hi, carry.hi, in.hi)};
    }
    template <class Sum> VS_SIMD_WIDE static void carry(const D<Sum>& in, D<Sum>& q) {
        H::carry<Sum>(in.lo, q.lo);
        H::carry<Sum>(in.hi, q.hi);
    }
};

} // namespace
} // namespace vslanes
