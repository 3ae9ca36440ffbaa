// The control stages of a family member in a group, run a column of frames at a time: each stage
// over every frame of the column before the next stage, so the rows, the gains and the steps run
// four frames wide in vector registers instead of through the voice's slots frame by frame.

#include "sampler/engine/VsRenderFamily.h"

#include <cstdint>
#include <immintrin.h>

namespace {

// Frames of a column.
constexpr int32 kColumn = 32;

using SlotMask = uint64_t;

constexpr SlotMask bitOf(int32 slot) {
    return SlotMask(1) << slot;
}

// A whole column. The value passes each store opaque, so the loop stays vector stores instead of
// becoming a string store, which is slow to start.
void fill(float* to, float value) {
    const __m128 v = _mm_set1_ps(value);
    for (int32 k = 0; k < kColumn; k += 4) {
        __m128 w = v;
        asm("" : "+x"(w));
        _mm_store_ps(to + k, w);
    }
}

// The control counter after count frames that each step it, back to 0 on the frame that finds it
// past 31.
int32 nextCounter(int32 counter, int32 count) {
    const int32 first = counter > 31 ? 0 : 32 - counter;
    if (first >= count) return counter + count;
    return (count - 1 - first) % 33;
}

// Each frame's step at pitch bend[k] above the block's pitch: limitStep(pitchToRate(...) x
// factor), the table indices four at a time. Beyond twelve octaves the last entry, a pitch that
// is no number entry 0 of the upward table, as pitchToRate reads them.
void columnSteps(const VstSamplerVoices& vr, float blockPitch, float factor, const float* bend, float* steps,
                 int32 count) {
    alignas(16) int32 index[kColumn];
    alignas(16) int32 down[kColumn];
    alignas(16) float rate[kColumn];
    const __m128 base = _mm_set1_ps(blockPitch), zero = _mm_setzero_ps(), last = _mm_set1_ps(65535.0f);
    const __m128 scaleUp = _mm_set1_ps(float(rateIndexScaleUp)), scaleDown = _mm_set1_ps(float(rateIndexScaleDown));
    const int32 quarters = (count + 3) & ~3;
    for (int32 k = 0; k < quarters; k += 4) {
        const __m128 p = _mm_add_ps(base, _mm_load_ps(bend + k));
        const __m128 below = _mm_cmplt_ps(p, zero);
        const __m128 q =
            _mm_or_ps(_mm_and_ps(below, _mm_mul_ps(scaleDown, p)), _mm_andnot_ps(below, _mm_mul_ps(scaleUp, p)));
        // max first: a q that is no number leaves it as 0.
        const __m128 clamped = _mm_min_ps(_mm_max_ps(q, zero), last);
        _mm_store_si128(reinterpret_cast<__m128i*>(index + k), _mm_cvttps_epi32(clamped));
        _mm_store_si128(reinterpret_cast<__m128i*>(down + k), _mm_castps_si128(below));
    }
    const float* up = vr.rateTableUp;
    const float* downward = vr.rateTableDown;
    for (int32 k = 0; k < count; k++)
        rate[k] = (down[k] ? downward : up)[index[k]];
    const __m128 f = _mm_set1_ps(factor), limit = _mm_set1_ps(127.0f);
    int32 k = 0;
    for (; k + 4 <= count; k += 4)
        _mm_storeu_ps(steps + k, _mm_min_ps(_mm_mul_ps(_mm_load_ps(rate + k), f), limit));
    for (; k < count; k++)
        steps[k] = vsrender::limitStep(rate[k] * factor);
}

} // namespace

bool VstSamplerVoice::memberColumnControls(int32 frames, float* runs, int32 channels, int32 kind) {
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
    loads[loadCount++] = {kSlotLfo1, modFlags & VstSample::kFeatureLfo1 ? lfo1Run : nullptr};
    loads[loadCount++] = {kSlotLfo2, modFlags & VstSample::kFeatureLfo2 ? lfo2Run : nullptr};
    if (modFlags & VstSample::kFeatureNoise) loads[loadCount++] = {kSlotNoise, noiseRun};
    if (voiceFlags & flagFilterEnvelope) loads[loadCount++] = {kSlotDcfEnvelope, filterEnvelopeRun};
    if (voiceFlags & flagAmpEnvelope) loads[loadCount++] = {kSlotDcaEnvelope, ampEnvelopeRun};
    if (modFlags & VstSample::kFeatureStepEnvelope) loads[loadCount++] = {kSlotStepEnvelope, vr.stepEnvelopeBuffer};
    SlotMask loaded = 0;
    for (int32 i = 0; i < loadCount; i++)
        loaded |= bitOf(loads[i].slot);
    const SlotMask cleared = bitOf(kSlotVolume) | bitOf(kSlotVolume2) | bitOf(kSlotPitch);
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
                    bitOf(kSlotDcfEnvelope);
    for (int32 r = 0; r < rows; r++)
        read |= bitOf(source[r]) | bitOf(amount[r]);
    // Each slot's column of the frames: a held value's, a loaded run's, or one the frames write.
    alignas(32) float column[kModValueCount][kColumn];
    const float* in[kModValueCount] = {};
    for (SlotMask held = read & ~written; held; held &= held - 1) {
        const int32 s = std::countr_zero(held);
        fill(column[s], modValues[s]);
        in[s] = column[s];
    }
    for (SlotMask own = written & ~loaded; own; own &= own - 1) {
        const int32 s = std::countr_zero(own);
        in[s] = column[s];
    }
    for (int32 i = 0; i < loadCount; i++) {
        if (!loads[i].run) {
            fill(column[loads[i].slot], 0.0f);
            in[loads[i].slot] = column[loads[i].slot];
        }
    }
    // At a refresh the filter reads these slots from the voice.
    const SlotMask refreshed = written & (bitOf(kSlotCutoff) | bitOf(kSlotResonance) | bitOf(kSlotDcfEnvelope));
    const bool pitchOn = (modFlags & VstSample::kFeaturePitch) != 0;
    const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
    const float rate = gainSlewRate;
    float slewLeft = modValues[kSlotGainLeft], slewRight = modValues[kSlotGainRight];
    float* gainsLeft = runs;
    float* gainsRight = runs + frames;
    float* steps = runs + 2 * frames;
    alignas(16) float product[kColumn], targetLeft[kColumn], targetRight[kColumn];
    int32 counter = controlCounter;
    int32 n = 0;
    for (int32 from = 0; from < frames; from += n) {
        n = std::min(kColumn, frames - from);
        // Whole quarters; the frames past n of a short column are never read.
        const int32 quarters = (n + 3) & ~3;
        for (int32 i = 0; i < loadCount; i++)
            if (loads[i].run) in[loads[i].slot] = loads[i].run + from;
        fill(column[kSlotVolume], 0.0f);
        fill(column[kSlotVolume2], 0.0f);
        fill(column[kSlotPitch], 0.0f);
        // applyRowsPerSample, a row at a time.
        for (int32 r = 1; r < rows; r++)
            fill(column[destination[r]], 0.0f);
        for (int32 r = 0; r < rows; r++) {
            float* d = column[destination[r]];
            const float* a = in[amount[r]];
            const float* x = in[source[r]];
            // A loaded run ends at the block's end: its last quarter is read one frame at a time.
            const int32 whole = (loaded & (bitOf(amount[r]) | bitOf(source[r]))) ? n & ~3 : quarters;
            int32 k = 0;
            for (; k < whole; k += 4) {
                const __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(two, _mm_loadu_ps(a + k)), one), _mm_loadu_ps(x + k));
                _mm_store_ps(d + k, r == 0 ? t : _mm_add_ps(_mm_load_ps(d + k), t));
            }
            for (; k < n; k++) {
                const float t = (2.0f * a[k] - 1.0f) * x[k];
                d[k] = r == 0 ? t : d[k] + t;
            }
        }
        // volumeAndPan.
        {
            float* volume = column[kSlotVolume];
            float* volume2 = column[kSlotVolume2];
            const float* pan = in[kSlotPan];
            const __m128 baseLeft = _mm_set1_ps(baseGainLeft), baseRight = _mm_set1_ps(baseGainRight);
            const __m128d oneWide = _mm_set1_pd(1.0);
            // float(double(product x base) x (1 -+ double(pan))), two frames per double register.
            const auto side = [oneWide](__m128 scaled, __m128d panLow, __m128d panHigh, bool right) {
                const __m128d low = right ? _mm_add_pd(oneWide, panLow) : _mm_sub_pd(oneWide, panLow);
                const __m128d high = right ? _mm_add_pd(oneWide, panHigh) : _mm_sub_pd(oneWide, panHigh);
                const __m128 l = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(scaled), low));
                const __m128 h = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(scaled, scaled)), high));
                return _mm_movelh_ps(l, h);
            };
            for (int32 k = 0; k < quarters; k += 4) {
                const __m128 v = _mm_add_ps(_mm_load_ps(volume + k), one);
                const __m128 v2 = _mm_add_ps(_mm_load_ps(volume2 + k), one);
                _mm_store_ps(volume + k, v);
                _mm_store_ps(volume2 + k, v2);
                const __m128 p = _mm_mul_ps(v2, v);
                _mm_store_ps(product + k, p);
                const __m128 q = _mm_load_ps(pan + k);
                const __m128d panLow = _mm_cvtps_pd(q), panHigh = _mm_cvtps_pd(_mm_movehl_ps(q, q));
                _mm_store_ps(targetLeft + k, side(_mm_mul_ps(p, baseLeft), panLow, panHigh, false));
                _mm_store_ps(targetRight + k, side(_mm_mul_ps(p, baseRight), panLow, panHigh, true));
            }
        }
        // The slew, then the envelope. A slew at its target stays there.
        {
            const float* envelope = in[kSlotDcaEnvelope];
            float* left = gainsLeft + from;
            float* right = gainsRight + from;
            const __m128 atLeft = _mm_set1_ps(slewLeft), atRight = _mm_set1_ps(slewRight);
            __m128 still = _mm_castsi128_ps(_mm_set1_epi32(-1));
            const int32 whole = n & ~3;
            for (int32 k = 0; k < whole; k += 4)
                still = _mm_and_ps(still, _mm_and_ps(_mm_cmpeq_ps(_mm_load_ps(targetLeft + k), atLeft),
                                                     _mm_cmpeq_ps(_mm_load_ps(targetRight + k), atRight)));
            bool settled = _mm_movemask_ps(still) == 15;
            for (int32 k = whole; settled && k < n; k++)
                settled = targetLeft[k] == slewLeft && targetRight[k] == slewRight;
            int32 k = 0;
            if (settled) {
                for (; k < whole; k += 4) {
                    const __m128 e = _mm_loadu_ps(envelope + k);
                    _mm_storeu_ps(left + k, _mm_mul_ps(_mm_load_ps(targetLeft + k), e));
                    _mm_storeu_ps(right + k, _mm_mul_ps(_mm_load_ps(targetRight + k), e));
                }
                for (; k < n; k++) {
                    left[k] = targetLeft[k] * envelope[k];
                    right[k] = targetRight[k] * envelope[k];
                }
            } else {
                for (; k < n; k++) {
                    left[k] = slewGain(targetLeft[k], slewLeft, rate) * envelope[k];
                    right[k] = slewGain(targetRight[k], slewRight, rate) * envelope[k];
                }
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
                    refreshFilter<kKindLadder>(false);
                    laneCoefficients<kKindLadder>(from + k, first, second, third);
                } else {
                    refreshFilter<kKindStateVariable>(false);
                    laneCoefficients<kKindStateVariable>(from + k, first, second, third);
                }
            }
            counter = nextCounter(counter, n);
        }
        if (pitchOn)
            columnSteps(vr, blockPitch, rateFactor, column[kSlotPitch], steps + from, n);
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
