/*
 * Adds scaled copies of two one-pole followers to each sample, raising or lowering the low and the
 * high end per channel. Parameter changes become gains and coefficients at once and are published
 * through relaxed atomics, which process loads at its start so that a block runs on constant
 * settings. Coefficients depend on the rate, so setSampleRate stores it first and then replays the
 * parameters.
 */
#include "sampler/dsp/FX_ShelfEQ.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

} // namespace

FX_ShelfEQ::FX_ShelfEQ() {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 4; i < 8; i++)
        setKind(i, kKindNone, 0.5f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_ShelfEQ::~FX_ShelfEQ() = default;

void FX_ShelfEQ::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    // A rate of 0 makes invSampleRate infinite, which the coefficient limit would turn into 1.6;
    // this flag keeps process from filtering with it.
    active = std::isfinite(rate) && rate > 0.0f;
    for (Channel& channel : channelState)
        channel = Channel();
    outputGain.store(1.0f, kRelaxed);
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_ShelfEQ::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_ShelfEQ::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    const float b = v - 0.5f;
    switch (index) {
    case 0:
        // v = 0 gives 0.251, v = 0.5 gives 1 and v = 1 gives 3.98, matching the displayed -12 to
        // +12 dB.
        outputGain.store(std::exp(2.7631f * v - 1.38155f), kRelaxed);
        break;
    case 2:
        // Far below the corner the gain settles at 1 + bassGain: 1 + 12 * 0.25 = 4 at full boost,
        // 1 - 0.95 = 0.05 at full cut.
        bassCoefficient.store(std::min((b > 0.0f ? 700.2f : 3500.0f) * invSampleRate, kCoefficientLimit), kRelaxed);
        bassGain.store(b > 0.0f ? 12.0f * b * b : 1.9f * b, kRelaxed);
        break;
    case 3:
        // A boost gets 67000 / 44100 = 1.52 at 44.1 kHz and meets the 1.6 limit at rates below
        // 41.875 kHz.
        trebleCoefficient.store(std::min((b > 0.0f ? 67000.0f : 17000.0f) * invSampleRate, kCoefficientLimit),
                                kRelaxed);
        trebleGain.store(b > 0.0f ? 12.0f * b * b : 1.8f * b, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_ShelfEQ::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
        copyText(text, "Output");
        break;
    case 2:
        copyText(text, "Bass");
        break;
    case 3:
        copyText(text, "Treble");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_ShelfEQ::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
    case 2:
    case 3:
        formatSigned(text, 24.0f * paramValue[index] - 12.0f, 1, " dB");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_ShelfEQ::process(float* channels[2], int32 frames, double) {
    if (!channels || !channels[0] || !channels[1] || !active) return;
    const float gain = outputGain.load(kRelaxed);
    const float bc = bassCoefficient.load(kRelaxed);
    const float bg = bassGain.load(kRelaxed);
    const float tc = trebleCoefficient.load(kRelaxed);
    const float tg = trebleGain.load(kRelaxed);
    const float offset = denormalOffset;
    for (int32 ch = 0; ch < 2; ch++) {
        Channel& state = channelState[ch];
        float* samples = channels[ch];
        for (int32 s = 0; s < frames; s++) {
            const float x = samples[s];
            state.lowpass += (x - state.lowpass) * bc + offset;
            // The treble part is the input minus its follower as the previous sample left it, so
            // this must come before state.high is updated; the bass part uses the follower already
            // updated.
            const float y = (bg * state.lowpass + x + (x - state.high) * tg) * gain;
            state.high += (x - state.high) * tc + offset;
            samples[s] = std::clamp(y, -1.0f, 1.0f);
        }
    }
    flipDenormalOffset();
}
