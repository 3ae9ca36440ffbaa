#include "sampler/engine/VsLFO.h"

#include "sampler/engine/VsLaneSimd.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>

const double VsLFO::lfoSyncFactors[kSyncFactorCount] = {0.125,
                                                        0.1666666666666,
                                                        0.25,
                                                        0.3333333333333,
                                                        0.375,
                                                        0.5,
                                                        0.6666666666666,
                                                        0.75,
                                                        1.0,
                                                        1.333333333333,
                                                        1.5,
                                                        2.0,
                                                        3.0,
                                                        4.0};

VsLFO::VsLFO() {
    waveTable = lfoTables[0];
    setRate(3.0, 0.0, 44100.0);
    setFade(0.5);
}

VsLFO::~VsLFO() = default;

void VsLFO::trigger() {
    dropEven();
    if (retrigger) phase = 0.0;
    if (fade >= 0.48 && fade <= 0.52) {
        fadeCount = 0;
        fadeLevel = 1.0;
    } else if (fade < 0.48) {
        fadeLevel = 1.0;
        fadeCount = int32((0.5 - fade) * 2.0 * sampleRate * 3.0);
        fadeStep = -1.0 / fadeCount;
    } else {
        fadeLevel = 0.0;
        fadeCount = int32((fade - 0.5) * 2.0 * sampleRate * 3.0);
        fadeStep = 1.0 / fadeCount;
    }
}

int32 VsLFO::setRate(double newRate, double newTempo, double newSampleRate) {
    // The voices set the rate at every block, mostly as it was: the step and the index then stay.
    if (rateHolds(newRate, newTempo, newSampleRate)) return rateIndex;
    rateEdits = 0;
    if (newTempo >= 0.0) {
        tempo = newTempo;
        runsFree = std::bit_cast<uint64_t>(tempo) == 0;
    }
    if (newSampleRate != 0.0 && newSampleRate != sampleRate && std::isfinite(newSampleRate)) {
        sampleRate = newSampleRate;
        stepUnit = 4096.0 / newSampleRate;
    }
    // Host parameters can carry any float; a rate that is no number runs nothing.
    rate = std::isfinite(newRate) ? newRate : 0.0;
    int32 index = -1;
    if (tempo > 0.0) {
        // Synced rates outside 0..1 take the nearest end of the table.
        index = int32(std::clamp(rate * kSyncFactorCount, 0.0, double(kSyncFactorCount - 1)));
        phaseStep = tempo / 60.0 * stepUnit * lfoSyncFactors[index];
    } else {
        phaseStep = rate * stepUnit;
    }
    if (!std::isfinite(phaseStep)) phaseStep = 0.0;
    dropEven();
    rateIndex = int8(index);
    return index;
}

void VsLFO::setWaveform(int32 index) {
    waveform = std::clamp(index, 0, kLfoTableCount - 1);
    waveTable = lfoTables[waveform];
}

void VsLFO::setFade(double value) {
    // The fade length is a count of values: it must stay within 0..1 to stay countable.
    fade = std::isnan(value) ? 0.5 : std::clamp(value, 0.0, 1.0);
    fadedOut = fade < 0.48;
    dropEven();
}

float VsLFO::valueAt(const float* table, double& at) {
    // 2^52: below it every integer part is exact; folding keeps the index defined for ever.
    constexpr double kFoldLimit = 4503599627370496.0;
    if (!(std::fabs(at) < kFoldLimit)) at = std::isfinite(at) ? std::fmod(at, 4096.0) : 0.0;
    return table[int64(at) & (kLfoTableSize - 1)];
}

// The phase, the fade and the table in locals for the run: kept in the object, they would pass
// through memory from one sample to the next.
void VsLFO::process(float* out, int32 count) {
    if (count <= 0) return;
    const float* table = waveTable;
    const double step = phaseStep;
    double at = phase;
    if (fadeCount != 0) {
        double level = fadeLevel;
        const double levelStep = fadeStep;
        int32 left = fadeCount;
        for (int32 i = 0; i < count; i++) {
            out[i] = float(double(valueAt(table, at)) * level);
            at += step;
            if (left != 0) {
                level += levelStep;
                left--;
            }
        }
        phase = at;
        fadeLevel = level;
        fadeCount = left;
        return;
    }
    if (fadedOut) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    if (staysUnfolded(at, step, count)) {
        for (int32 i = 0; i < count; i++) {
            out[i] = table[int64(at) & (kLfoTableSize - 1)];
            at += step;
        }
    } else {
        for (int32 i = 0; i < count; i++) {
            out[i] = valueAt(table, at);
            at += step;
        }
    }
    phase = at;
}

void VsLFO::processPair(VsLFO& a, float* outA, VsLFO& b, float* outB, int32 count) {
    // Only plain runs pair; a subclass's run is its own.
    const auto plain = [](const VsLFO& lfo) {
        return lfo.fadeCount == 0 && !lfo.fadedOut && typeid(lfo) == typeid(VsLFO);
    };
    if (count <= 0 || !plain(a) || !plain(b)) {
        a.process(outA, count);
        b.process(outB, count);
        return;
    }
    const float* tableA = a.waveTable;
    const float* tableB = b.waveTable;
    const double stepA = a.phaseStep, stepB = b.phaseStep;
    double atA = a.phase, atB = b.phase;
    if (staysUnfolded(atA, stepA, count) && staysUnfolded(atB, stepB, count)) {
        for (int32 i = 0; i < count; i++) {
            outA[i] = tableA[int64(atA) & (kLfoTableSize - 1)];
            outB[i] = tableB[int64(atB) & (kLfoTableSize - 1)];
            atA += stepA;
            atB += stepB;
        }
    } else {
        for (int32 i = 0; i < count; i++) {
            outA[i] = valueAt(tableA, atA);
            outB[i] = valueAt(tableB, atB);
            atA += stepA;
            atB += stepB;
        }
    }
    a.phase = atA;
    b.phase = atB;
}

namespace {

// Plain runs that stay unfolded, kBatch at a time, frame by frame across the batch: the phases
// stay in registers and each adds as process adds it.
constexpr int32 kBatch = 8;

// The wide batch's conversions also want AVX-512's double-word part. Read at load time, after
// the header's checks, so no first call on the audio thread initialises it.
const bool kProcessorHasWideLfos = kProcessorHasAvx512 && [] {
    __builtin_cpu_init();
    return bool(__builtin_cpu_supports("avx512dq"));
}();

// A batch's tables and runs, copied where no store through a run can change them.
struct BatchRuns {
    const float* table[kBatch];
    float* out[kBatch];
    BatchRuns(const float* const* tables, float* const* outs) {
        for (int32 j = 0; j < kBatch; j++) {
            table[j] = tables[j];
            out[j] = outs[j];
        }
    }
};

// The oscillators (bits of the answer) whose indices from first to last (each oscillator's side by
// side) lie within width entries that stay inside the table once masked, and into from each one's
// least index, masked.
__attribute__((target("avx2"))) inline uint32 nearRuns(__m256 first, __m256 last, int32 width, int32* from) {
    const __m256i a = _mm256_castps_si256(first), b = _mm256_castps_si256(last);
    const __m256i least = _mm256_min_epi32(a, b);
    const __m256i span = _mm256_sub_epi32(_mm256_max_epi32(a, b), least);
    const __m256i start = _mm256_and_si256(least, _mm256_set1_epi32(kLfoTableSize - 1));
    _mm256_store_si256(reinterpret_cast<__m256i*>(from), start);
    return uint32(_mm256_movemask_ps(_mm256_castsi256_ps(
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(width), span),
                         _mm256_cmpgt_epi32(_mm256_set1_epi32(kLfoTableSize - width + 1), start)))));
}

// A batch of eight in two AVX registers of phases, eight frames at a time: the phases add as
// process adds them. Every phase of the run lies within int32's range (the caller's test), so a
// truncation to int32 keeps int64's low bits. An oscillator's eight truncations lie
// between its first and its last (a phase only ever moves one way): where those are less than
// eight apart and their entries do not wrap around the table, one load of the eight entries from
// the least and a permute read what the indices would, and the other oscillators read their
// entries one by one. Answers the frames it took; runBatch takes the rest.
__attribute__((target("avx2"))) int32 runEightAvx2(const float* const* tables, double* phases, const double* steps,
                                                   float* const* outs, int32 count) {
    const __m256i mask = _mm256_set1_epi32(kLfoTableSize - 1);
    __m256d lo = _mm256_loadu_pd(phases), hi = _mm256_loadu_pd(phases + 4);
    const __m256d stepLo = _mm256_loadu_pd(steps), stepHi = _mm256_loadu_pd(steps + 4);
    const BatchRuns runs(tables, outs);
    const auto& table = runs.table;
    const auto& out = runs.out;
    int32 i = 0;
    for (; i + 8 <= count; i += 8) {
        // index[k] holds frame i + k of each oscillator, unmasked; turned, index[j] holds
        // oscillator j's eight frames.
        __m256 index[8];
        for (int32 k = 0; k < 8; k++) {
            index[k] = _mm256_castsi256_ps(_mm256_set_m128i(_mm256_cvttpd_epi32(hi), _mm256_cvttpd_epi32(lo)));
            lo = _mm256_add_pd(lo, stepLo);
            hi = _mm256_add_pd(hi, stepHi);
        }
        alignas(32) int32 from[8];
        const uint32 near = nearRuns(index[0], index[7], 8, from);
        VsSimd8::transpose(index);
        for (int32 j = 0; j < kBatch; j++) {
            const __m256i q = _mm256_castps_si256(index[j]);
            if (near & (1u << j)) {
                // The permute reads the low three bits, which the table's size leaves as masking
                // would.
                const __m256 entries = _mm256_loadu_ps(table[j] + from[j]);
                _mm256_storeu_ps(out[j] + i,
                                 _mm256_permutevar8x32_ps(entries, _mm256_sub_epi32(q, _mm256_set1_epi32(from[j]))));
            } else {
                alignas(32) int32 at8[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(at8), _mm256_and_si256(q, mask));
                for (int32 k = 0; k < 8; k++)
                    out[j][i + k] = table[j][at8[k]];
            }
        }
    }
    _mm256_storeu_pd(phases, lo);
    _mm256_storeu_pd(phases + 4, hi);
    return i;
}

// A batch of eight in one AVX-512 register of phases, sixteen frames at a time: the phases add as
// process adds them and truncate as int64 does. A phase only ever moves one way, so an
// oscillator's sixteen indices lie between its first and its last; where those are less than
// sixteen apart, one load of the sixteen entries from the least and a permute read what the
// indices would, and the other oscillators read their entries one by one. Answers the frames it
// took; runBatch takes the rest.
__attribute__((target("avx2,avx512f,avx512vl,avx512dq"))) int32
runEightWide(const float* const* tables, double* phases, const double* steps, float* const* outs, int32 count) {
    const __m512i mask = _mm512_set1_epi64(kLfoTableSize - 1);
    __m512d at = _mm512_loadu_pd(phases);
    const __m512d step = _mm512_loadu_pd(steps);
    const BatchRuns runs(tables, outs);
    const auto& table = runs.table;
    const auto& out = runs.out;
    int32 i = 0;
    for (; i + 16 <= count; i += 16) {
        // index[k] holds frame i + k of each oscillator; turned, index[j] and index[8 + j] hold
        // oscillator j's first and second eight frames.
        __m256 index[16];
        for (int32 k = 0; k < 16; k++) {
            const __m512i q = _mm512_and_si512(_mm512_maskz_cvttpd_epi64(0xFF, at), mask);
            index[k] = _mm256_castsi256_ps(_mm512_maskz_cvtepi64_epi32(0xFF, q));
            at = _mm512_add_pd(at, step);
        }
        alignas(32) int32 from[8];
        const uint32 near = nearRuns(index[0], index[15], 16, from);
        VsSimd8::transpose(index);
        VsSimd8::transpose(index + 8);
        for (int32 j = 0; j < kBatch; j++) {
            const __m512i q = _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(_mm256_castps_si256(index[j])),
                                                       _mm256_castps_si256(index[8 + j]), 1);
            if (near & (1u << j)) {
                const __m512 entries = _mm512_loadu_ps(table[j] + from[j]);
                _mm512_storeu_ps(out[j] + i,
                                 VsSimd16::permute(_mm512_sub_epi32(q, _mm512_set1_epi32(from[j])), entries));
            } else {
                alignas(64) int32 at16[16];
                _mm512_store_si512(at16, q);
                for (int32 k = 0; k < 16; k++)
                    out[j][i + k] = table[j][at16[k]];
            }
        }
    }
    _mm512_storeu_pd(phases, at);
    return i;
}

} // namespace

namespace {

// evenRunAvx2's whole eights of frames, N of them where N is not 0 (the usual blocks', whose
// loop then unrolls whole); answers the frames they took.
template <int32 N>
[[gnu::always_inline]] inline __attribute__((target("avx2"))) int32 evenEights(const float* table, double at, double d,
                                                                               float* out, int32 count) {
    const __m256d step = _mm256_set1_pd(d);
    const __m256d chunk = _mm256_set1_pd(8.0 * d);
    // Frames 0..3 and 4..7 of each chunk: adding the chunk's step to them is exact too.
    __m256d lo = _mm256_add_pd(_mm256_set1_pd(at), _mm256_mul_pd(step, _mm256_setr_pd(0.0, 1.0, 2.0, 3.0)));
    __m256d hi = _mm256_add_pd(_mm256_set1_pd(at), _mm256_mul_pd(step, _mm256_setr_pd(4.0, 5.0, 6.0, 7.0)));
    const int32 whole = N > 0 ? 8 * N : count & ~7;
    // A chunk's first index lies at most eight past the chunk's before, and its entries within
    // eight of it: where the run's first index lies far enough from the table's end, no chunk
    // wraps, and each one's entries start its first index less the same multiple of the table.
    const uint32 from = uint32(_mm_cvtsi128_si32(_mm256_cvttpd_epi32(lo)));
    if ((from & (kLfoTableSize - 1)) + uint32(whole) <= kLfoTableSize) [[likely]] {
        const uint32 cycle = from & ~uint32(kLfoTableSize - 1);
        for (int32 i = 0; i < whole; i += 8) {
            const __m128i first = _mm256_cvttpd_epi32(lo);
            const __m256i q = _mm256_set_m128i(_mm256_cvttpd_epi32(hi), first);
            const __m256 entries = _mm256_loadu_ps(table + (uint32(_mm_cvtsi128_si32(first)) - cycle));
            _mm256_storeu_ps(out + i,
                             _mm256_permutevar8x32_ps(entries, _mm256_sub_epi32(q, _mm256_broadcastd_epi32(first))));
            lo = _mm256_add_pd(lo, chunk);
            hi = _mm256_add_pd(hi, chunk);
        }
        return whole;
    }
    for (int32 i = 0; i < whole; i += 8) {
        const __m128i first = _mm256_cvttpd_epi32(lo);
        const __m256i q = _mm256_set_m128i(_mm256_cvttpd_epi32(hi), first);
        const uint32 start = uint32(_mm_cvtsi128_si32(first)) & (kLfoTableSize - 1);
        if (start <= kLfoTableSize - 8) [[likely]] {
            const __m256 entries = _mm256_loadu_ps(table + start);
            _mm256_storeu_ps(out + i,
                             _mm256_permutevar8x32_ps(entries, _mm256_sub_epi32(q, _mm256_broadcastd_epi32(first))));
        } else {
            // Entries that wrap around the table, gathered: a call here would have every run set up
            // an aligned frame for the registers it keeps across it.
            _mm256_storeu_ps(out + i,
                             _mm256_i32gather_ps(table, _mm256_and_si256(q, _mm256_set1_epi32(kLfoTableSize - 1)), 4));
        }
        lo = _mm256_add_pd(lo, chunk);
        hi = _mm256_add_pd(hi, chunk);
    }
    return whole;
}

} // namespace

// One oscillator's run whose phase steps evenly by d, 0 <= d <= 1, within int32's range: frame
// f's phase is at + f x d exactly however it is added, so eight frames add at once, and their
// entries lie within eight of the first frame's (a phase moves at most one entry a frame). A
// chunk whose entries wrap around the table reads them one by one.
bool VsLFO::evenRunAvx2(const float* table, double at, double d, float* out, int32 count) {
    int32 i = count == 32   ? evenEights<4>(table, at, d, out, count)
              : count == 64 ? evenEights<8>(table, at, d, out, count)
                            : evenEights<0>(table, at, d, out, count);
    for (; i < count; i++)
        out[i] = table[int64(at + double(i) * d) & (kLfoTableSize - 1)];
    return true;
}

namespace {

// evenEights sixteen frames at a time, in AVX-512 registers.
template <int32 N>
[[gnu::always_inline]] inline __attribute__((target("avx2,avx512f,avx512vl"))) int32
evenSixteens(const float* table, double at, double d, float* out, int32 count) {
    const __m512d step = _mm512_set1_pd(d);
    const __m512d chunk = _mm512_set1_pd(16.0 * d);
    __m512d lo =
        _mm512_add_pd(_mm512_set1_pd(at), _mm512_mul_pd(step, _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0)));
    __m512d hi = _mm512_add_pd(_mm512_set1_pd(at),
                               _mm512_mul_pd(step, _mm512_setr_pd(8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0)));
    const int32 whole = N > 0 ? 16 * N : count & ~15;
    // evenEights's run that no chunk wraps, sixteen frames a chunk.
    const uint32 from = uint32(_mm_cvtsi128_si32(_mm256_castsi256_si128(_mm512_maskz_cvttpd_epi32(0xFF, lo))));
    if ((from & (kLfoTableSize - 1)) + uint32(whole) <= kLfoTableSize) [[likely]] {
        const uint32 cycle = from & ~uint32(kLfoTableSize - 1);
        for (int32 i = 0; i < whole; i += 16) {
            const __m256i low = _mm512_maskz_cvttpd_epi32(0xFF, lo);
            const __m512i q =
                _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(low), _mm512_maskz_cvttpd_epi32(0xFF, hi), 1);
            const __m128i first = _mm256_castsi256_si128(low);
            const __m512 entries = _mm512_loadu_ps(table + (uint32(_mm_cvtsi128_si32(first)) - cycle));
            _mm512_storeu_ps(
                out + i, VsSimd16::permute(_mm512_sub_epi32(q, _mm512_maskz_broadcastd_epi32(0xFFFF, first)), entries));
            lo = _mm512_add_pd(lo, chunk);
            hi = _mm512_add_pd(hi, chunk);
        }
        return whole;
    }
    for (int32 i = 0; i < whole; i += 16) {
        const __m256i low = _mm512_maskz_cvttpd_epi32(0xFF, lo);
        const __m512i q =
            _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(low), _mm512_maskz_cvttpd_epi32(0xFF, hi), 1);
        const __m128i first = _mm256_castsi256_si128(low);
        const uint32 start = uint32(_mm_cvtsi128_si32(first)) & (kLfoTableSize - 1);
        if (start <= kLfoTableSize - 16) [[likely]] {
            const __m512 entries = _mm512_loadu_ps(table + start);
            _mm512_storeu_ps(
                out + i, VsSimd16::permute(_mm512_sub_epi32(q, _mm512_maskz_broadcastd_epi32(0xFFFF, first)), entries));
        } else {
            _mm512_storeu_ps(
                out + i, _mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xFFFF,
                                                  _mm512_and_si512(q, _mm512_set1_epi32(kLfoTableSize - 1)), table, 4));
        }
        lo = _mm512_add_pd(lo, chunk);
        hi = _mm512_add_pd(hi, chunk);
    }
    return whole;
}

} // namespace

// evenRunAvx2 sixteen frames at a time, in AVX-512 registers.
bool VsLFO::evenRunWide(const float* table, double at, double d, float* out, int32 count) {
    const int32 i = count == 32   ? evenSixteens<2>(table, at, d, out, count)
                    : count == 64 ? evenSixteens<4>(table, at, d, out, count)
                                  : evenSixteens<0>(table, at, d, out, count);
    // The phase at frame i is exact too.
    return i == count || evenRunAvx2(table, at + double(i) * d, d, out + i, count - i);
}

namespace {

template <int32 N>
void runBatch(const float* const* tables, double* phases, const double* steps, float* const* outs, int32 count,
              int32 from = 0) {
    double at[N], step[N];
    const float* table[N];
    float* out[N];
    for (int32 j = 0; j < N; j++) {
        at[j] = phases[j];
        step[j] = steps[j];
        table[j] = tables[j];
        out[j] = outs[j];
    }
    for (int32 i = from; i < count; i++) {
#pragma GCC unroll 8
        for (int32 j = 0; j < N; j++) {
            out[j][i] = table[j][int64(at[j]) & (kLfoTableSize - 1)];
            at[j] += step[j];
        }
    }
    for (int32 j = 0; j < N; j++)
        phases[j] = at[j];
}

// Plain runs of which only frames first, first + every, ... and the last are read, N side by
// side: every phase adds frame by frame as process adds it, and only those frames read a table.
template <int32 N>
void runKept(const float* const* tables, double* phases, const double* steps, float* const* outs, const int32* firsts,
             const int32* every, int32 count) {
    constexpr int32 kPiece = 64;
    double at[N], step[N];
    int32 next[N];
    for (int32 j = 0; j < N; j++) {
        at[j] = phases[j];
        step[j] = steps[j];
        next[j] = firsts[j];
    }
    // Each frame's phases of a piece of the run.
    double seen[kPiece][N];
    for (int32 from = 0; from < count; from += kPiece) {
        const int32 n = std::min(kPiece, count - from);
        for (int32 i = 0; i < n; i++) {
#pragma GCC unroll 8
            for (int32 j = 0; j < N; j++) {
                seen[i][j] = at[j];
                at[j] += step[j];
            }
        }
        for (int32 j = 0; j < N; j++) {
            const float* table = tables[j];
            float* out = outs[j];
            int32 k = next[j];
            for (; k < from + n; k += every[j])
                out[k] = table[int64(seen[k - from][j]) & (kLfoTableSize - 1)];
            next[j] = k;
            if (from + n == count) out[count - 1] = table[int64(seen[n - 1][j]) & (kLfoTableSize - 1)];
        }
    }
    for (int32 j = 0; j < N; j++)
        phases[j] = at[j];
}

} // namespace

void VsLFO::wholeRun(float* out, int32 count) {
    if (keepFirst < 0) return;
    keepFirst = -1;
    phase = runFrom;
    VsLFO::process(out, count);
}

void VsLFO::processMany(VsLFO* const* lfos, float* const* outs, int32 n, int32 count, int32 width) {
    if (count <= 0) {
        for (int32 i = 0; i < n; i++)
            lfos[i]->keepFirst = -1;
        return;
    }
    const bool wide = width >= 16 && kProcessorHasWideLfos;
    const bool avx2 = !wide && width >= 8 && kProcessorHasAvx2;
    const float* tables[kBatch];
    double phases[kBatch], steps[kBatch];
    float* runs[kBatch];
    VsLFO* batch[kBatch];
    // Each run's first entries are asked for at once: read one oscillator after another, a table
    // line that a block has let go is waited for as many times.
    for (int32 i = 0; i < n; i++)
        lfos[i]->prefetchRun();
    int32 m = 0;
    // Whether every phase of the batch's runs stays within int32's range, as runEightAvx2 asks.
    bool near = true;
    const auto flush = [&] {
        switch (m) {
        case 8:
            if (const int32 taken = wide           ? runEightWide(tables, phases, steps, runs, count)
                                    : avx2 && near ? runEightAvx2(tables, phases, steps, runs, count)
                                                   : 0;
                taken < count)
                runBatch<8>(tables, phases, steps, runs, count, taken);
            break;
        case 7:
            runBatch<7>(tables, phases, steps, runs, count);
            break;
        case 6:
            runBatch<6>(tables, phases, steps, runs, count);
            break;
        case 5:
            runBatch<5>(tables, phases, steps, runs, count);
            break;
        case 4:
            runBatch<4>(tables, phases, steps, runs, count);
            break;
        case 3:
            runBatch<3>(tables, phases, steps, runs, count);
            break;
        case 2:
            runBatch<2>(tables, phases, steps, runs, count);
            break;
        case 1:
            runBatch<1>(tables, phases, steps, runs, count);
            break;
        default:
            break;
        }
        for (int32 j = 0; j < m; j++)
            batch[j]->phase = phases[j];
        m = 0;
        near = true;
    };
    // The runs of kept frames, batched apart.
    const float* keptTables[kBatch];
    double keptPhases[kBatch], keptSteps[kBatch];
    float* keptRuns[kBatch];
    int32 keptFirsts[kBatch], keptEvery[kBatch];
    VsLFO* kept[kBatch];
    int32 k = 0;
    const auto flushKept = [&] {
        using Run =
            void (*)(const float* const*, double*, const double*, float* const*, const int32*, const int32*, int32);
        static constexpr Run kRuns[kBatch + 1] = {nullptr,    runKept<1>, runKept<2>, runKept<3>, runKept<4>,
                                                  runKept<5>, runKept<6>, runKept<7>, runKept<8>};
        if (k > 0) kRuns[k](keptTables, keptPhases, keptSteps, keptRuns, keptFirsts, keptEvery, count);
        for (int32 j = 0; j < k; j++)
            kept[j]->phase = keptPhases[j];
        k = 0;
    };
    for (int32 i = 0; i < n; i++) {
        VsLFO& lfo = *lfos[i];
        // staysUnfolded's reach.
        const double reach = std::fabs(lfo.phase) + double(count + 1) * std::fabs(lfo.phaseStep);
        // Fades, folds and a subclass's run are process's own.
        if (lfo.fadeCount != 0 || lfo.fadedOut || typeid(lfo) != typeid(VsLFO) || !(reach < 2251799813685248.0)) {
            lfo.keepFirst = -1;
            lfo.process(outs[i], count);
            continue;
        }
        if (lfo.keepFirst >= 0) {
            lfo.runFrom = lfo.phase;
            if (double d; evenSteps(lfo.phase, lfo.phaseStep, count, d)) {
                lfo.evenKeptRun(outs[i], count, d, lfo.keepFirst, lfo.keepEvery);
                continue;
            }
            keptTables[k] = lfo.waveTable;
            keptPhases[k] = lfo.phase;
            keptSteps[k] = lfo.phaseStep;
            keptRuns[k] = outs[i];
            keptFirsts[k] = lfo.keepFirst;
            keptEvery[k] = lfo.keepEvery;
            kept[k++] = &lfo;
            if (k == kBatch) flushKept();
            continue;
        }
        near = near && reach < 2147483647.0;
        tables[m] = lfo.waveTable;
        phases[m] = lfo.phase;
        steps[m] = lfo.phaseStep;
        runs[m] = outs[i];
        batch[m++] = &lfo;
        if (m == kBatch) flush();
    }
    flush();
    flushKept();
}
