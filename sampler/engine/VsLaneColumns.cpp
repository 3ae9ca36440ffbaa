// The control stages of a family member in a group, run a column of frames at a time: each stage
// over every frame of the column before the next stage, so the rows, the gains and the steps run
// eight (AVX2) or four frames wide in vector registers instead of through the voice's slots frame
// by frame.

#include "sampler/engine/VsRenderFamily.h"

#include "sampler/engine/VsLaneSimd.h"

#include <bit>
#include <cstdint>
#include <immintrin.h>

namespace {

// Frames of a column.
constexpr int32 kColumn = 64;

using SlotMask = uint64_t;

constexpr SlotMask bitOf(int32 slot) {
    return SlotMask(1) << slot;
}

// The control counter after count frames that each step it, back to 0 on the frame that finds it
// past 31.
int32 nextCounter(int32 counter, int32 count) {
    const int32 first = counter > 31 ? 0 : 32 - counter;
    if (first >= count) return counter + count;
    return (count - 1 - first) % 33;
}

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

#define COLUMN_WIDE VS_SIMD_WIDE
// Sixteen frames in AVX-512 registers; a mask is a vector of all-ones or zero lanes, as in the
// narrower ones.
struct Wide16 : VsSimd16 {
    COLUMN_WIDE static F ofMask(__mmask16 k) { return _mm512_castsi512_ps(_mm512_maskz_set1_epi32(k, -1)); }
    COLUMN_WIDE static __mmask16 toMask(F m) {
        const __m512i i = _mm512_castps_si512(m);
        return _mm512_test_epi32_mask(i, i);
    }
    COLUMN_WIDE static F equal(F a, F b) { return ofMask(_mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ)); }
    COLUMN_WIDE static F below(F a, F b) { return ofMask(_mm512_cmp_ps_mask(a, b, _CMP_LT_OS)); }
    COLUMN_WIDE static F select(F mask, F a, F b) { return _mm512_mask_blend_ps(toMask(mask), b, a); }
    COLUMN_WIDE static bool all(F mask) { return toMask(mask) == 0xFFFF; }
    COLUMN_WIDE static void storeIndex(int32* p, F v) { _mm512_store_si512(p, truncate(v)); }
    COLUMN_WIDE static void storeMask(int32* p, F v) { _mm512_store_si512(p, _mm512_castps_si512(v)); }
    static constexpr bool kGathers = true;
    // A column's frames mostly read a few neighbouring entries: when all sixteen lie within the
    // sixteen entries around the first frame's, those entries, permuted, are what the gather would
    // read, without its cost.
    COLUMN_WIDE static F gatherJoined(const float* tables, F q, F mask) {
        const __m512i second = _mm512_and_si512(_mm512_castps_si512(mask), _mm512_set1_epi32(kRateTableSize));
        const __m512i at = _mm512_add_epi32(truncate(q), second);
        const int32 from = _mm512_cvtsi512_si32(at) - 7;
        const __m512i near = _mm512_sub_epi32(at, _mm512_set1_epi32(from));
        if (from >= 0 && from <= 2 * kRateTableSize - 16 && _mm512_cmpgt_epu32_mask(near, _mm512_set1_epi32(15)) == 0)
            return permute(near, _mm512_loadu_ps(tables + from));
        return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xFFFF, at, tables, 4);
    }
    // float(double(scaled) x (1 -/+ double(pan))) on eight frames.
    template <bool Right> COLUMN_WIDE static H half(H scaled, H pan) {
        const __m512d one = _mm512_set1_pd(1.0);
        const __m512d w = up(pan);
        return down(_mm512_mul_pd(up(scaled), Right ? _mm512_add_pd(one, w) : _mm512_sub_pd(one, w)));
    }
    // Wide8's side on each half of eight.
    template <bool Right> COLUMN_WIDE static F side(F scaled, F pan) {
        return join(half<Right>(low(scaled), low(pan)), half<Right>(high(scaled), high(pan)));
    }
};

// What a column's vector stages read and write.
struct ColumnChunk {
    float (*column)[kColumn];
    const float* const* in;
    int32 rows;
    const int32* source;
    const int32* amount;
    const int32* destination;
    // The slots read from the block's runs, which end at the block's end.
    SlotMask loaded;
    // The slots whose columns hold one value through the block.
    SlotMask uniform;
    int32 count;
    // The members clear "Pitch" every frame.
    bool clearPitch;
    float baseLeft, baseRight, slewLeft, slewRight;
    float* product;
    float* targetLeft;
    float* targetRight;
    // The gains, written when the slews hold at their targets.
    float* left;
    float* right;
    // The steps, when pitch moves.
    const VstSamplerVoices* voices;
    float blockPitch, factor;
    float* steps;
    // Set by the rows' stage: the pitch column holds one value in every frame.
    bool* pitchHeld;
};

#define COLUMN_SPACE columns4
#define COLUMN_TARGET
#include "sampler/engine/VsLaneColumnsKernel.inc"
#undef COLUMN_TARGET
#undef COLUMN_SPACE
#define COLUMN_SPACE columns8
#define COLUMN_TARGET __attribute__((target("avx2")))
#include "sampler/engine/VsLaneColumnsKernel.inc"
#undef COLUMN_TARGET
#undef COLUMN_SPACE

#define COLUMN_SPACE columns16
#define COLUMN_TARGET COLUMN_WIDE
#include "sampler/engine/VsLaneColumnsKernel.inc"
#undef COLUMN_TARGET
#undef COLUMN_SPACE

COLUMN_WIDE bool chunkAvx512(const ColumnChunk& c) {
    return columns16::columnChunk<Wide16>(c);
}

COLUMN_WIDE void stepsAvx512(const ColumnChunk& c, const float* bend, bool held) {
    columns16::columnSteps<Wide16>(c, bend, held);
}

bool chunkSse(const ColumnChunk& c) {
    return columns4::columnChunk<Wide4>(c);
}

__attribute__((target("avx2"))) bool chunkAvx2(const ColumnChunk& c) {
    return columns8::columnChunk<Wide8>(c);
}

void stepsSse(const ColumnChunk& c, const float* bend, bool held) {
    columns4::columnSteps<Wide4>(c, bend, held);
}

__attribute__((target("avx2"))) void stepsAvx2(const ColumnChunk& c, const float* bend, bool held) {
    columns8::columnSteps<Wide8>(c, bend, held);
}

// Fills of held columns, at block start.
void fillSse(float* to, float value, int32 count) {
    columns4::fill<Wide4>(to, value, count);
}

} // namespace

bool VstSamplerVoice::memberColumnControls(int32 frames, float* runs, int32 channels, int32 kind, bool fewRows) {
    using namespace vsrender;
    static_assert(kModValueCount <= 64);
    // A glide moves its slot frame by frame, and the rows read that slot before it moves.
    if (frames <= 0 || modValues[kSlotGlideStep] != 0.0f) return false;
    VstSamplerVoices& vr = *voices;
    const int32 rows = modRowCount;
    // The slots loadSources writes every frame, and where from.
    const float* noiseRun = vr.modulationBuffers;
    const float* lfo1Run = noiseRun ? noiseRun + frames : nullptr;
    const float* lfo2Run = noiseRun ? noiseRun + 2 * frames : nullptr;
    struct Loaded {
        int32 slot;
        const float* run;
    };
    Loaded loads[6];
    int32 loadCount = 0;
    // The few-rows routines load LFO 1 and the step envelope only for their rows, and no LFO 2 or
    // noise.
    const bool sourcesOn = !fewRows || rows > 0;
    if (sourcesOn) loads[loadCount++] = {kSlotLfo1, modFlags & VstSample::kFeatureLfo1 ? lfo1Run : nullptr};
    if (!fewRows) loads[loadCount++] = {kSlotLfo2, modFlags & VstSample::kFeatureLfo2 ? lfo2Run : nullptr};
    if (!fewRows && (modFlags & VstSample::kFeatureNoise)) loads[loadCount++] = {kSlotNoise, noiseRun};
    if (voiceFlags & flagFilterEnvelope) loads[loadCount++] = {kSlotDcfEnvelope, filterEnvelopeRun};
    if (voiceFlags & flagAmpEnvelope) loads[loadCount++] = {kSlotDcaEnvelope, ampEnvelopeRun};
    if (sourcesOn && (modFlags & VstSample::kFeatureStepEnvelope))
        loads[loadCount++] = {kSlotStepEnvelope, vr.stepEnvelopeBuffer};
    SlotMask loaded = 0;
    for (int32 i = 0; i < loadCount; i++)
        loaded |= bitOf(loads[i].slot);
    // The members clear "Pitch" every frame; the few-rows routines leave it to their rows.
    const SlotMask cleared = bitOf(kSlotVolume) | bitOf(kSlotVolume2) | (fewRows ? 0 : bitOf(kSlotPitch));
    int32 source[12], amount[12], destination[12];
    SlotMask destinations = 0;
    const auto slotOf = [this](const float* p) {
        const std::ptrdiff_t s = p - modValues;
        return s >= 0 && s < kModValueCount ? int32(s) : -1;
    };
    for (int32 r = 0; r < rows; r++) {
        source[r] = slotOf(modSource[r]);
        amount[r] = slotOf(modAmount[r]);
        destination[r] = slotOf(modDest[r]);
        if (source[r] < 0 || amount[r] < 0 || destination[r] < 0) return false;
        destinations |= bitOf(destination[r]);
    }
    if (destinations & (loaded | bitOf(kSlotGainLeft) | bitOf(kSlotGainRight))) return false;
    // Each frame writes these; a row that reads one before the frame has written it reads the
    // last frame's value, which only the frame-by-frame order gives.
    const SlotMask written = loaded | cleared | destinations;
    SlotMask defined = loaded | cleared;
    for (int32 r = 1; r < rows; r++)
        defined |= bitOf(destination[r]);
    for (int32 r = 0; r < rows; r++) {
        if ((written & ~defined) & (bitOf(source[r]) | bitOf(amount[r]))) return false;
        defined |= bitOf(destination[r]);
    }
    SlotMask read = bitOf(kSlotPan) | bitOf(kSlotDcaEnvelope) | bitOf(kSlotCutoff) | bitOf(kSlotResonance) |
                    bitOf(kSlotDcfEnvelope) | bitOf(kSlotPitch);
    for (int32 r = 0; r < rows; r++)
        read |= bitOf(source[r]) | bitOf(amount[r]);
    // Each slot's column of the frames: a held value's, a loaded run's, or one the frames write.
    alignas(64) float column[kModValueCount][kColumn];
    // Set below for every slot the stages read or write, and never read elsewhere: left
    // uninitialised, as the column is.
    const float* in[kModValueCount];
    // The rows read a held column as its first frame; pan, the amplitude envelope and pitch are
    // read frame by frame.
    const SlotMask filled = bitOf(kSlotPan) | bitOf(kSlotDcaEnvelope) | bitOf(kSlotPitch);
    // As far as the widest vectors of the block's columns reach: a short block fills no more.
    const int32 heldFrames = std::min(kColumn, (frames + 15) & ~15);
    for (SlotMask held = read & ~written; held; held &= held - 1) {
        const int32 s = std::countr_zero(held);
        if (filled & bitOf(s))
            fillSse(column[s], modValues[s], heldFrames);
        else
            column[s][0] = modValues[s];
        in[s] = column[s];
    }
    for (SlotMask own = written & ~loaded; own; own &= own - 1) {
        const int32 s = std::countr_zero(own);
        in[s] = column[s];
    }
    SlotMask uniform = read & ~written;
    for (int32 i = 0; i < loadCount; i++) {
        if (!loads[i].run) {
            fillSse(column[loads[i].slot], 0.0f, heldFrames);
            in[loads[i].slot] = column[loads[i].slot];
            uniform |= bitOf(loads[i].slot);
        }
    }
    // At a refresh the filter reads these slots from the voice.
    const SlotMask refreshed = written & (bitOf(kSlotCutoff) | bitOf(kSlotResonance) | bitOf(kSlotDcfEnvelope));
    const bool pitchOn = (modFlags & VstSample::kFeaturePitch) != 0;
    // Sixteen frames at a time where the groups take sixteen lanes, eight where they take eight.
    const int32 width = laneWidth();
    const float rate = gainSlewRate;
    float slewLeft = modValues[kSlotGainLeft], slewRight = modValues[kSlotGainRight];
    float* gainsLeft = runs;
    float* gainsRight = runs + frames;
    float* steps = runs + 2 * frames;
    alignas(64) float product[kColumn], targetLeft[kColumn], targetRight[kColumn];
    // Every member set one by one: zeroing the whole first took a string store, slow to start, at
    // every block.
    ColumnChunk c;
    c.column = column;
    c.in = in;
    c.rows = rows;
    c.source = source;
    c.amount = amount;
    c.destination = destination;
    c.loaded = loaded;
    c.uniform = uniform;
    c.count = 0;
    c.clearPitch = !fewRows;
    c.baseLeft = baseGainLeft;
    c.baseRight = baseGainRight;
    c.slewLeft = slewLeft;
    c.slewRight = slewRight;
    c.product = product;
    c.targetLeft = targetLeft;
    c.targetRight = targetRight;
    c.left = nullptr;
    c.right = nullptr;
    c.voices = &vr;
    c.blockPitch = blockPitch;
    c.factor = rateFactor;
    c.steps = nullptr;
    bool pitchHeld = false;
    c.pitchHeld = &pitchHeld;
    int32 counter = controlCounter;
    int32 n = 0;
    for (int32 from = 0; from < frames; from += n) {
        n = std::min(kColumn, frames - from);
        for (int32 i = 0; i < loadCount; i++)
            if (loads[i].run) in[loads[i].slot] = loads[i].run + from;
        c.count = n;
        c.slewLeft = slewLeft;
        c.slewRight = slewRight;
        c.left = gainsLeft + from;
        c.right = gainsRight + from;
        c.steps = steps + from;
        if (!(width == 16 ? chunkAvx512(c) : width == 8 ? chunkAvx2(c) : chunkSse(c))) {
            // A moving slew, frame by frame, then the envelope.
            const float* envelope = in[kSlotDcaEnvelope];
            for (int32 k = 0; k < n; k++) {
                c.left[k] = slewGain(targetLeft[k], slewLeft, rate) * envelope[k];
                c.right[k] = slewGain(targetRight[k], slewRight, rate) * envelope[k];
            }
        }
        // The control refreshes: every 33rd frame, the one that finds the counter past 31.
        if (kind == kKindNone) {
            // Without a filter the counter paces the mono peak alone, and no refresh has values.
            if (channels == 1) counter = nextCounter(counter, n);
            for (int32 t = 3; t < 6; t++)
                std::fill(runs + t * frames + from, runs + t * frames + from + n, 0.0f);
        } else {
            for (int32 k = counter > 31 ? 0 : 32 - counter; k < n; k += 33) {
                for (SlotMask m = refreshed; m; m &= m - 1) {
                    const int32 s = std::countr_zero(m);
                    modValues[s] = in[s][k];
                }
                float* first = runs + 3 * frames;
                float* second = runs + 4 * frames;
                float* third = runs + 5 * frames;
                if (kind == kKindLadder) {
                    laneRefreshFilter<kKindLadder>();
                    laneCoefficients<kKindLadder>(from + k, first, second, third);
                } else if (kind == kKindMultiMode) {
                    laneRefreshFilter<kKindMultiMode>();
                    laneCoefficients<kKindMultiMode>(from + k, first, second, third);
                } else {
                    laneRefreshFilter<kKindStateVariable>();
                    laneCoefficients<kKindStateVariable>(from + k, first, second, third);
                }
            }
            counter = nextCounter(counter, n);
        }
        if (pitchOn)
            width == 16  ? stepsAvx512(c, in[kSlotPitch], pitchHeld)
            : width == 8 ? stepsAvx2(c, in[kSlotPitch], pitchHeld)
                         : stepsSse(c, in[kSlotPitch], pitchHeld);
        else
            std::fill(steps + from, steps + from + n, increment);
    }
    // The voice's slots and values as the last frame leaves them.
    for (SlotMask m = written; m; m &= m - 1) {
        const int32 s = std::countr_zero(m);
        modValues[s] = in[s][n - 1];
    }
    volumeProduct = product[n - 1];
    gainLeftNow = gainsLeft[frames - 1];
    gainRightNow = gainsRight[frames - 1];
    modValues[kSlotGainLeft] = slewLeft;
    modValues[kSlotGainRight] = slewRight;
    controlCounter = uint8(counter);
    return true;
}
