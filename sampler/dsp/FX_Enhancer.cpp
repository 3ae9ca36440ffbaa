/*
 * Parameters are turned into filter coefficients as they are set, and the audio loop then works
 * from those coefficients alone. The coefficients are relaxed atomics that process loads once at
 * its start, so a change made during a block is heard from the next one. Filter memories are
 * copied to locals for the loop and written back after it. Tuning depends on the sample rate, so
 * setSampleRate clears the memories and applies the parameters again.
 */
#include "sampler/dsp/FX_Enhancer.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// The treble filter is stable while f^2 + 2 f damp < 4; near 34 kHz the highest tunings would pass
// that bound, so f is held a little inside it. From about 41 kHz up no tuning reaches the limit.
constexpr float kStableBound = 3.9f;

// Solves f^2 + 2 f damp = kStableBound for f and takes the smaller of that and the request. With
// damp 0.6 the limit is about 1.464: a request of 60000 / 34000 = 1.765 is cut to it, while 60000
// / 44100 = 1.361 passes.
float stableTune(float f, float damp) {
    const float limit = std::sqrt(damp * damp + kStableBound) - damp;
    return f > limit ? limit : f;
}

} // namespace

FX_Enhancer::FX_Enhancer() {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Enhancer::~FX_Enhancer() = default;

void FX_Enhancer::setSampleRate(float rate) {
    // The negated comparison also catches a rate that is not a number, which a plain rate <
    // kLowestRate would let through.
    disabled = !(rate >= kLowestRate) || !std::isfinite(rate);
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    channel[0] = Channel();
    channel[1] = Channel();
    lo1 = 0.0f;
    lo2 = 0.0f;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_Enhancer::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Enhancer::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        hiGain.store(std::exp(v) - 1.0f, kRelaxed);
        break;
    case 2: {
        // Damping falls from 1.8 at 0 to 0.6 at 1, and the limit on f depends on it, so damp is
        // worked out first.
        const float x = 1.0f - v;
        const float damp = 1.2f * x * x + 0.6f;
        hiDamp.store(damp, kRelaxed);
        hiF.store(stableTune((45000.0f * v + 15000.0f) * invSampleRate, damp), kRelaxed);
        hiMix.store(x, kRelaxed);
        break;
    }
    case 3:
        loGain.store(std::exp(1.6f * v) - 1.0f, kRelaxed);
        break;
    case 4:
        loCoef.store((1600.0f * v * v + 400.0f) * invSampleRate, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Enhancer::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
        copyText(text, "Hi Depth");
        break;
    case 2:
        copyText(text, "Hi Tune");
        break;
    case 3:
        copyText(text, "Lo Depth");
        break;
    case 4:
        copyText(text, "Lo Tune");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Enhancer::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 0:
    case 3:
        formatSigned(text, 18.0f * v, 1, " dB");
        break;
    case 2:
        formatNumber(text, 10.0f * v + 2.0f, 0, " kHz");
        break;
    case 4:
        formatNumber(text, 80.0f * v + 40.0f, 0, " Hz");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Enhancer::process(float* channels[2], int32 frames, double) {
    if (disabled || !channels || !channels[0] || !channels[1]) return;
    const float gainHigh = hiGain.load(kRelaxed);
    const float f = hiF.load(kRelaxed);
    const float damp = hiDamp.load(kRelaxed);
    const float mix = hiMix.load(kRelaxed);
    const float gainLow = loGain.load(kRelaxed);
    const float c = loCoef.load(kRelaxed);
    const float d = denormalOffset;

    Channel state[2] = {channel[0], channel[1]};
    float l1 = lo1;
    float l2 = lo2;
    float* const out[2] = {channels[0], channels[1]};
    for (int32 s = 0; s < frames; s++) {
        // Uses the low-pass state from before this sample. On a steady input both poles settle at
        // the channel sum, which leaves 0.85 of it times the gain.
        const float lowBoost = (l1 * -0.15f + l2) * gainLow;
        // Both inputs are kept before either output is written, because the buffers are processed
        // in place and the low-pass below still needs the unprocessed pair.
        const float x[2] = {out[0][s] + d, out[1][s] + d};
        for (int32 ch = 0; ch < 2; ch++) {
            Channel& st = state[ch];
            const float h = x[ch] + st.previous - st.low - damp * st.band;
            st.band = st.band + h * f;
            // Takes the band value updated just above; the stability bound of stableTune holds for
            // this order of the two steps.
            st.low = st.low + st.band * f;
            st.previous = x[ch];
            // At full tuning mix is 0, so the treble part shrinks to gainHigh * h; at zero depth
            // gainHigh is exp(0) - 1 = 0 and the part vanishes.
            out[ch][s] = x[ch] + lowBoost + gainHigh * (h + mix * (2.0f * x[ch] - st.low - h) - 2.0f * mix * st.band);
        }
        l1 = l1 + (x[0] + x[1] - l1) * c;
        l2 = l2 + (l1 - l2) * c;
    }
    channel[0] = state[0];
    channel[1] = state[1];
    lo1 = l1;
    lo2 = l2;
    flipDenormalOffset();
}
