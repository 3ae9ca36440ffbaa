#pragma once

// The frame widths of a column's stages: four frames in SSE registers, eight in AVX, sixteen in
// AVX-512 ones. Every function past SSE2 names its instruction set itself. Private to the column
// stages' units: nothing here has external linkage.

#include "sampler/engine/VsColumnChunk.h"
#include "sampler/engine/VsLaneSimd.h"

#include <immintrin.h>

#include <algorithm>

namespace vscolumns {
namespace {

// Four frames in SSE registers.
struct Wide4 : VsSimd4 {
    static F equal(F a, F b) { return _mm_cmpeq_ps(a, b); }
    static F below(F a, F b) { return _mm_cmplt_ps(a, b); }
    static F select(F mask, F a, F b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
    static bool all(F mask) { return _mm_movemask_ps(mask) == 0xF; }
    static void storeIndex(int32* p, F v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), _mm_cvttps_epi32(v)); }
    static void storeMask(int32* p, F v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v)); }
    // The table entries at the lanes' indices are read one by one.
    static constexpr bool kGathers = false;
    static F gatherJoined(const float*, F, F) { return F{}; }
    static constexpr bool kNearColumns = false;
    static bool gatherNear(const float*, const F*, const F*, int32, F*, int32*) { return false; }
    // float(double(scaled) x (1 - double(pan))), or x (1 + double(pan)) on the right.
    template <bool Right> static F side(F scaled, F pan) {
        const __m128d one = _mm_set1_pd(1.0);
        const auto half = [&](__m128 s, __m128 q) {
            const __m128d w = _mm_cvtps_pd(q);
            return _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(s), Right ? _mm_add_pd(one, w) : _mm_sub_pd(one, w)));
        };
        return _mm_movelh_ps(half(scaled, pan), half(_mm_movehl_ps(scaled, scaled), _mm_movehl_ps(pan, pan)));
    }
};

// Eight frames in AVX registers.
struct Wide8 : VsSimd8 {
    __attribute__((target("avx2"))) static F equal(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
    __attribute__((target("avx2"))) static F below(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
    __attribute__((target("avx2"))) static F select(F mask, F a, F b) { return _mm256_blendv_ps(b, a, mask); }
    __attribute__((target("avx2"))) static bool all(F mask) { return _mm256_movemask_ps(mask) == 0xFF; }
    __attribute__((target("avx2"))) static void storeIndex(int32* p, F v) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(p), _mm256_cvttps_epi32(v));
    }
    __attribute__((target("avx2"))) static void storeMask(int32* p, F v) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(p), _mm256_castps_si256(v));
    }
    // The entries at the lanes' indices q (whole numbers from 0 to 65535) of two tables of
    // kRateTableSize entries one after the other: of the second where mask is set. As Wide16's:
    // where all eight lie within the sixteen entries around the first frame's, two loads and
    // permutes read them without the gather's cost.
    static constexpr bool kGathers = true;
    __attribute__((target("avx2"))) static F gatherJoined(const float* tables, F q, F mask) {
        const __m256i second = _mm256_and_si256(_mm256_castps_si256(mask), _mm256_set1_epi32(kRateTableSize));
        const __m256i at = _mm256_add_epi32(_mm256_cvttps_epi32(q), second);
        const int32 from = _mm_cvtsi128_si32(_mm256_castsi256_si128(at)) - 7;
        const __m256i near = _mm256_sub_epi32(at, _mm256_set1_epi32(from));
        const __m256i fifteen = _mm256_set1_epi32(15);
        if (from >= 0 && from <= 2 * kRateTableSize - 16 &&
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_max_epu32(near, fifteen), fifteen))) ==
                0xFF) {
            const F lower = _mm256_permutevar8x32_ps(_mm256_loadu_ps(tables + from), near);
            const F upper = _mm256_permutevar8x32_ps(_mm256_loadu_ps(tables + from + 8), near);
            // Bit 3 of the offset picks the second eight.
            return _mm256_blendv_ps(lower, upper, _mm256_castsi256_ps(_mm256_slli_epi32(near, 28)));
        }
        return _mm256_mask_i32gather_ps(_mm256_setzero_ps(), tables, at, allOnes(), 4);
    }
    // Where sixteen entries centre on the next column's, that of first to last going on as far again.
    // A guess: the half rounds down, which spares the division's correction.
    static int32 ahead(int32 first, int32 last) {
        return std::clamp(last + ((last - first) >> 1) - 7, 0, 2 * kRateTableSize - 16);
    }
    // The least and the greatest of eight whole numbers.
    __attribute__((target("avx2"))) static int32 leastOf(__m256i x) {
        __m128i m = _mm_min_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
        m = _mm_min_epi32(m, _mm_shuffle_epi32(m, 0x4E));
        return _mm_cvtsi128_si32(_mm_min_epi32(m, _mm_shuffle_epi32(m, 0xB1)));
    }
    __attribute__((target("avx2"))) static int32 mostOf(__m256i x) {
        __m128i m = _mm_max_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
        m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0x4E));
        return _mm_cvtsi128_si32(_mm_max_epi32(m, _mm_shuffle_epi32(m, 0xB1)));
    }
    // gatherJoined of a column's vectors at once: where all their entries lie within sixteen
    // neighbouring ones, as a held note's mostly do, two loads and permutes read them all; false,
    // reading nothing, otherwise. A near (or null) is where the last column guessed this one's
    // lay, from 0 to 2 kRateTableSize - 16: sixteen entries from there are tried first, which
    // spares the load the wait for this column's least entry; it moves on to the next column's.
    static constexpr bool kNearColumns = true;
    __attribute__((target("avx2"))) static bool gatherNear(const float* tables, const F* q, const F* mask,
                                                           int32 vectors, F* out, int32* near) {
        __m256i at[kColumn / 8];
        for (int32 v = 0; v < vectors; v++) {
            const __m256i second = _mm256_and_si256(_mm256_castps_si256(mask[v]), _mm256_set1_epi32(kRateTableSize));
            at[v] = _mm256_add_epi32(_mm256_cvttps_epi32(q[v]), second);
        }
        const auto read = [&](int32 from) __attribute__((target("avx2"))) {
            const F lower = _mm256_loadu_ps(tables + from), upper = _mm256_loadu_ps(tables + from + 8);
            const __m256i base = _mm256_set1_epi32(from);
            for (int32 v = 0; v < vectors; v++) {
                const __m256i offset = _mm256_sub_epi32(at[v], base);
                // Bit 3 of the offset picks the second eight.
                out[v] =
                    _mm256_blendv_ps(_mm256_permutevar8x32_ps(lower, offset), _mm256_permutevar8x32_ps(upper, offset),
                                     _mm256_castsi256_ps(_mm256_slli_epi32(offset, 28)));
            }
        };
        if (near) {
            // Offsets from 0 to 15 have no bit past the fourth.
            const int32 from = *near;
            const __m256i base = _mm256_set1_epi32(from);
            __m256i bits = _mm256_setzero_si256();
            for (int32 v = 0; v < vectors; v++)
                bits = _mm256_or_si256(bits, _mm256_sub_epi32(at[v], base));
            // The next column's entries, where the pitch goes on as it went.
            const int32 first = _mm_cvtsi128_si32(_mm256_castsi256_si128(at[0]));
            *near = ahead(first, _mm256_extract_epi32(at[vectors - 1], 7));
            if (_mm256_testz_si256(bits, _mm256_set1_epi32(~15))) {
                read(from);
                return true;
            }
        }
        __m256i least = _mm256_set1_epi32(2 * kRateTableSize), most = _mm256_setzero_si256();
        for (int32 v = 0; v < vectors; v++) {
            least = _mm256_min_epi32(least, at[v]);
            most = _mm256_max_epi32(most, at[v]);
        }
        const int32 from = leastOf(least), to = mostOf(most);
        if (from > 2 * kRateTableSize - 16 || to - from > 15) return false;
        read(from);
        return true;
    }
    template <bool Right> __attribute__((target("avx2"))) static F side(F scaled, F pan) {
        const __m256d one = _mm256_set1_pd(1.0);
        const auto half = [&](__m128 s, __m128 q) __attribute__((target("avx2"))) {
            const __m256d w = _mm256_cvtps_pd(q);
            return _mm256_cvtpd_ps(
                _mm256_mul_pd(_mm256_cvtps_pd(s), Right ? _mm256_add_pd(one, w) : _mm256_sub_pd(one, w)));
        };
        return join(half(low(scaled), low(pan)), half(high(scaled), high(pan)));
    }
};

// Sixteen frames in AVX-512 registers; a mask is a vector of all-ones or zero lanes, as in the
// narrower ones.
struct Wide16 : VsSimd16 {
    VS_SIMD_WIDE static F ofMask(__mmask16 k) { return _mm512_castsi512_ps(_mm512_maskz_set1_epi32(k, -1)); }
    VS_SIMD_WIDE static __mmask16 toMask(F m) {
        const __m512i i = _mm512_castps_si512(m);
        return _mm512_test_epi32_mask(i, i);
    }
    VS_SIMD_WIDE static F equal(F a, F b) { return ofMask(_mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ)); }
    VS_SIMD_WIDE static F below(F a, F b) { return ofMask(_mm512_cmp_ps_mask(a, b, _CMP_LT_OS)); }
    VS_SIMD_WIDE static F select(F mask, F a, F b) { return _mm512_mask_blend_ps(toMask(mask), b, a); }
    VS_SIMD_WIDE static bool all(F mask) { return toMask(mask) == 0xFFFF; }
    VS_SIMD_WIDE static void storeIndex(int32* p, F v) { _mm512_store_si512(p, truncate(v)); }
    VS_SIMD_WIDE static void storeMask(int32* p, F v) { _mm512_store_si512(p, _mm512_castps_si512(v)); }
    static constexpr bool kGathers = true;
    // A column's frames mostly read a few neighbouring entries: when all sixteen lie within the
    // sixteen entries around the first frame's, those entries, permuted, are what the gather would
    // read, without its cost.
    VS_SIMD_WIDE static F gatherJoined(const float* tables, F q, F mask) {
        const __m512i second = _mm512_and_si512(_mm512_castps_si512(mask), _mm512_set1_epi32(kRateTableSize));
        const __m512i at = _mm512_add_epi32(truncate(q), second);
        const int32 from = _mm512_cvtsi512_si32(at) - 7;
        const __m512i near = _mm512_sub_epi32(at, _mm512_set1_epi32(from));
        if (from >= 0 && from <= 2 * kRateTableSize - 16 && _mm512_cmpgt_epu32_mask(near, _mm512_set1_epi32(15)) == 0)
            return permute(near, _mm512_loadu_ps(tables + from));
        return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xFFFF, at, tables, 4);
    }
    // gatherJoined of a column's vectors at once, as Wide8's: where all their entries lie within
    // sixteen neighbouring ones, one load and a permute each read them; false, reading nothing,
    // otherwise. The entries from near are tried first, as there.
    static constexpr bool kNearColumns = true;
    VS_SIMD_WIDE static bool gatherNear(const float* tables, const F* q, const F* mask, int32 vectors, F* out,
                                        int32* near) {
        __m512i at[kColumn / 16];
        for (int32 v = 0; v < vectors; v++) {
            const __m512i second = _mm512_and_si512(_mm512_castps_si512(mask[v]), _mm512_set1_epi32(kRateTableSize));
            at[v] = _mm512_add_epi32(truncate(q[v]), second);
        }
        const auto read = [&](int32 from) VS_SIMD_WIDE {
            const F entries = _mm512_loadu_ps(tables + from);
            const __m512i base = _mm512_set1_epi32(from);
            for (int32 v = 0; v < vectors; v++)
                out[v] = permute(_mm512_sub_epi32(at[v], base), entries);
        };
        if (near) {
            const int32 from = *near;
            const __m512i base = _mm512_set1_epi32(from);
            __m512i bits = _mm512_setzero_si512();
            for (int32 v = 0; v < vectors; v++)
                bits = _mm512_or_si512(bits, _mm512_sub_epi32(at[v], base));
            const __m128i end = _mm512_maskz_extracti32x4_epi32(0xF, at[vectors - 1], 3);
            *near = Wide8::ahead(_mm512_cvtsi512_si32(at[0]), _mm_extract_epi32(end, 3));
            if (_mm512_test_epi32_mask(bits, _mm512_set1_epi32(~15)) == 0) {
                read(from);
                return true;
            }
        }
        __m512i least = _mm512_set1_epi32(2 * kRateTableSize), most = _mm512_setzero_si512();
        for (int32 v = 0; v < vectors; v++) {
            least = _mm512_maskz_min_epi32(0xFFFF, least, at[v]);
            most = _mm512_maskz_max_epi32(0xFFFF, most, at[v]);
        }
        const int32 from = Wide8::leastOf(_mm256_min_epi32(_mm512_maskz_extracti64x4_epi64(0xF, least, 0),
                                                           _mm512_maskz_extracti64x4_epi64(0xF, least, 1)));
        const int32 to = Wide8::mostOf(_mm256_max_epi32(_mm512_maskz_extracti64x4_epi64(0xF, most, 0),
                                                        _mm512_maskz_extracti64x4_epi64(0xF, most, 1)));
        if (from > 2 * kRateTableSize - 16 || to - from > 15) return false;
        read(from);
        return true;
    }
    // float(double(scaled) x (1 -/+ double(pan))) on eight frames.
    template <bool Right> VS_SIMD_WIDE static H half(H scaled, H pan) {
        const __m512d one = _mm512_set1_pd(1.0);
        const __m512d w = up(pan);
        return down(_mm512_mul_pd(up(scaled), Right ? _mm512_add_pd(one, w) : _mm512_sub_pd(one, w)));
    }
    // Wide8's side on each half of eight.
    template <bool Right> VS_SIMD_WIDE static F side(F scaled, F pan) {
        return join(half<Right>(low(scaled), low(pan)), half<Right>(high(scaled), high(pan)));
    }
};

} // namespace
} // namespace vscolumns
