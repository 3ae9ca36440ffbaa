/*
 * A slow LFO sets new delay targets for three taps every 32 samples, and the taps are read and
 * mixed on every sample. Parameter changes reach the loop through relaxed atomics loaded once per
 * block. The LFO phase, the write position and the update counter are kept between calls, so the
 * sweep does not depend on block size. setSampleRate has to prepare the line before the parameters
 * are applied again, because the LFO increment is divided by the sample rate.
 */
#include "sampler/dsp/FX_Ensemble.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr float kTwoPi = 6.2831853f;

} // namespace

FX_Ensemble::FX_Ensemble() {
    setKind(1, kKindNone, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindNone, 0.0f);
    setKind(5, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

void FX_Ensemble::setSampleRate(float rate) {
    prepareLine(rate);
    phase = 0.0f;
    reapplyParameters();
}

void FX_Ensemble::setParameter(int32 index, float value) {
    // The base call comes first because applyParameter reads paramValue[index], not value.
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Ensemble::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        increment.store(169.3247f * getRate() / sampleRate, kRelaxed);
        applyDepth(0.25f);
        break;
    case 3:
        applyDepth(0.25f);
        break;
    case 4:
        shimmer.store(0.25f * v * v, kRelaxed);
        break;
    case 5:
        width.store(1.2f * v, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Ensemble::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 4:
        copyText(text, "Shimmer");
        break;
    case 5:
        copyText(text, "Width");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Ensemble::process(float* channels[2], int32 frames, double) {
    if (!line || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = ringLength;
    const float longest = float(n - 2);
    const float inc = increment.load(kRelaxed);
    const float d = depth.load(kRelaxed);
    const float sh = shimmer.load(kRelaxed);
    const float spreadFactor = width.load(kRelaxed);
    const float m = mix.load(kRelaxed);
    // The mix curves bend in opposite ways: mix 0 gives dry 1 and wet 0, mix 0.5 gives 0.75 and
    // 0.15, mix 1 gives 0 and 0.2.
    const float dry = 1.0f - m * m;
    const float wet = (2.0f * m - m * m) * 0.2f;

    int32 wp = writePosition;
    int32 counter = updateCounter;
    for (int32 s = 0; s < frames; s++) {
        // A reload to 32 is followed by 31 samples that count down to 1, so the next update falls
        // exactly 32 samples after the last.
        if (counter <= 1) {
            phase += inc;
            if (phase > kTwoPi) phase -= kTwoPi;
            const float t = phase;
            // The shimmer sines run at whole multiples of the phase (9, 8 and 7), so they stay
            // continuous when it wraps by a full turn. No target is negative: the third tap
            // reaches down to 0, the others to 0.5 d.
            const float targets[kVoiceCount] = {
                (1.5f + std::sin(t) + (std::sin(9.0f * t) + 1.0f) * sh) * d,
                (1.5f + std::sin(t + 2.0f) + (std::sin(8.0f * (t + 2.0f)) + 1.0f) * sh) * d,
                (1.0f + std::sin(t + 4.0f) + (std::sin(7.0f * (t + 4.0f)) + 1.0f) * sh) * d,
            };
            for (int32 i = 0; i < kVoiceCount; i++)
                readers[i].aim(targets[i], 0.0f, longest, wp, n, 1, float(kUpdatePeriod));
            counter = kUpdatePeriod;
        } else {
            counter--;
        }

        const float l = left[s];
        const float r = right[s];
        writeLine(wp, l + r);

        float o[kVoiceCount];
        for (int32 i = 0; i < kVoiceCount; i++)
            o[i] = readTap(i);
        const float sum = o[0] + o[1] + o[2];
        // Added on the left and taken away on the right, so it cancels when the outputs are
        // summed. With a factor of 0.6 the left weighs the taps 1.6, 0.4 and 1, the right 0.4, 1.6
        // and 1.
        const float spread = (o[0] - o[1]) * spreadFactor;
        left[s] = l * dry + (sum + spread) * wet;
        right[s] = r * dry + (sum - spread) * wet;
    }
    writePosition = wp;
    updateCounter = counter;
}
