#pragma once

// The vector operations that the lane kernels and the column stages share, four floats in SSE
// registers, eight in AVX and sixteen in AVX-512 ones. Each kernel's width struct derives from one
// of these and adds what only it needs.

#include "framework/foundation/FTypes.h"

#include <cstdlib>
#include <cstring>
#include <immintrin.h>

// Functions of the sixteen-float width, and of eight-double halves.
#define VS_SIMD_WIDE __attribute__((target("avx2,avx512f,avx512vl")))

// The processor's vector extensions, read at load time so that no first call on the audio thread
// initialises them. AVX-512 here is its foundation and vector-length parts, with AVX2.
inline const bool kProcessorHasAvx = [] {
    __builtin_cpu_init();
    return bool(__builtin_cpu_supports("avx"));
}();
inline const bool kProcessorHasAvx2 = [] {
    __builtin_cpu_init();
    return bool(__builtin_cpu_supports("avx2"));
}();
// SAMPLER_SIMD=avx2 keeps a processor with AVX-512 to the AVX2 kernels, to measure both on one machine.
inline const bool kProcessorHasAvx512 = [] {
    __builtin_cpu_init();
    const char* cap = std::getenv("SAMPLER_SIMD");
    if (cap && std::strcmp(cap, "avx2") == 0) return false;
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}();

struct VsSimd4 {
    using F = __m128;
    static constexpr int32 kWidth = 4;
    static F load(const float* p) { return _mm_load_ps(p); }
    static F loadu(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, F v) { _mm_store_ps(p, v); }
    static void storeu(float* p, F v) { _mm_storeu_ps(p, v); }
    static F set1(float v) { return _mm_set1_ps(v); }
    static F zero() { return _mm_setzero_ps(); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F minimum(F a, F b) { return _mm_min_ps(a, b); }
    static F maximum(F a, F b) { return _mm_max_ps(a, b); }
    static F bitAnd(F a, F b) { return _mm_and_ps(a, b); }
    static F bitOr(F a, F b) { return _mm_or_ps(a, b); }
    static F allOnes() { return _mm_castsi128_ps(_mm_set1_epi32(-1)); }
};

struct VsSimd8 {
    using F = __m256;
    static constexpr int32 kWidth = 8;
    __attribute__((target("avx2"))) static F load(const float* p) { return _mm256_load_ps(p); }
    __attribute__((target("avx2"))) static F loadu(const float* p) { return _mm256_loadu_ps(p); }
    __attribute__((target("avx2"))) static void store(float* p, F v) { _mm256_store_ps(p, v); }
    __attribute__((target("avx2"))) static void storeu(float* p, F v) { _mm256_storeu_ps(p, v); }
    __attribute__((target("avx2"))) static F set1(float v) { return _mm256_set1_ps(v); }
    __attribute__((target("avx2"))) static F zero() { return _mm256_setzero_ps(); }
    __attribute__((target("avx2"))) static F add(F a, F b) { return _mm256_add_ps(a, b); }
    __attribute__((target("avx2"))) static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    __attribute__((target("avx2"))) static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    __attribute__((target("avx2"))) static F minimum(F a, F b) { return _mm256_min_ps(a, b); }
    __attribute__((target("avx2"))) static F maximum(F a, F b) { return _mm256_max_ps(a, b); }
    __attribute__((target("avx2"))) static F bitAnd(F a, F b) { return _mm256_and_ps(a, b); }
    __attribute__((target("avx2"))) static F bitOr(F a, F b) { return _mm256_or_ps(a, b); }
    __attribute__((target("avx2"))) static F allOnes() { return _mm256_castsi256_ps(_mm256_set1_epi32(-1)); }
    __attribute__((target("avx2"))) static __m128 low(F v) { return _mm256_castps256_ps128(v); }
    __attribute__((target("avx2"))) static __m128 high(F v) { return _mm256_extractf128_ps(v, 1); }
    __attribute__((target("avx2"))) static F join(__m128 lo, __m128 hi) { return _mm256_set_m128(hi, lo); }
    // Rows r[0..7] become their columns.
    __attribute__((target("avx2"), always_inline)) static void transpose(F* r) {
        F t[8], u[8];
        for (int32 i = 0; i < 8; i += 2) {
            t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
            t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
        }
        for (int32 i = 0; i < 8; i += 4) {
            u[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
            u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
            u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
            u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
        }
        for (int32 j = 0; j < 4; j++) {
            r[j] = _mm256_permute2f128_ps(u[j], u[j + 4], 0x20);
            r[j + 4] = _mm256_permute2f128_ps(u[j], u[j + 4], 0x31);
        }
    }
};

// Masked forms with every lane set where GCC's unmasked ones name an undefined source: GCC 12's
// intrinsics give that source as a variable set to itself, which its uninitialised-value warnings
// take for a read before a write. With every lane set it compiles to the unmasked instruction.
// Other AVX-512 code of the engine follows the same rule.
struct VsSimd16 {
    using F = __m512;
    using H = __m256;
    static constexpr int32 kWidth = 16;
    VS_SIMD_WIDE static F load(const float* p) { return _mm512_load_ps(p); }
    VS_SIMD_WIDE static F loadu(const float* p) { return _mm512_loadu_ps(p); }
    VS_SIMD_WIDE static void store(float* p, F v) { _mm512_store_ps(p, v); }
    VS_SIMD_WIDE static void storeu(float* p, F v) { _mm512_storeu_ps(p, v); }
    VS_SIMD_WIDE static F set1(float v) { return _mm512_set1_ps(v); }
    VS_SIMD_WIDE static F zero() { return _mm512_setzero_ps(); }
    VS_SIMD_WIDE static F add(F a, F b) { return _mm512_add_ps(a, b); }
    VS_SIMD_WIDE static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    VS_SIMD_WIDE static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    VS_SIMD_WIDE static F minimum(F a, F b) { return _mm512_maskz_min_ps(0xFFFF, a, b); }
    VS_SIMD_WIDE static F maximum(F a, F b) { return _mm512_maskz_max_ps(0xFFFF, a, b); }
    VS_SIMD_WIDE static F bitAnd(F a, F b) {
        return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
    }
    VS_SIMD_WIDE static F bitOr(F a, F b) {
        return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
    }
    VS_SIMD_WIDE static F allOnes() { return _mm512_castsi512_ps(_mm512_set1_epi32(-1)); }
    VS_SIMD_WIDE static H low(F v) {
        return _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xF, _mm512_castps_pd(v), 0));
    }
    VS_SIMD_WIDE static H high(F v) {
        return _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xF, _mm512_castps_pd(v), 1));
    }
    VS_SIMD_WIDE static F join(H lo, H hi) {
        return _mm512_castpd_ps(
            _mm512_maskz_insertf64x4(0xFF, _mm512_castpd256_pd512(_mm256_castps_pd(lo)), _mm256_castps_pd(hi), 1));
    }
    // Whole numbers toward zero, and a permute of v's lanes by at.
    VS_SIMD_WIDE static __m512i truncate(F v) { return _mm512_maskz_cvttps_epi32(0xFFFF, v); }
    VS_SIMD_WIDE static F permute(__m512i at, F v) { return _mm512_maskz_permutexvar_ps(0xFFFF, at, v); }
    // Eight floats in double precision and back, each rounding as a scalar conversion does.
    VS_SIMD_WIDE static __m512d up(H v) { return _mm512_maskz_cvtps_pd(0xFF, v); }
    VS_SIMD_WIDE static H down(__m512d d) { return _mm512_maskz_cvtpd_ps(0xFF, d); }
};
