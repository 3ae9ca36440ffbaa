/*
 * Both channels are amplified by the drive, a smoothed follower tracks the louder one, and the
 * gain is lowered once the follower exceeds 1. The channels share one gain, so the stereo balance
 * is kept while limiting. The follower is the sole state carried between blocks, and setSampleRate
 * clears it. Its two speeds depend on the sample rate, so the rate has to be stored before the
 * parameters are applied again.
 */
#include "sampler/dsp/FX_Limiter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Far below any level that changes the gain: the follower stops there instead of sinking into
// denormal numbers under silence.
constexpr float kEnvelopeFloor = 1e-20f;

} // namespace

FX_Limiter::FX_Limiter() {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Limiter::~FX_Limiter() = default;

void FX_Limiter::setSampleRate(float rate) {
    active = storeRate(rate);
    envelope = 0.0f;
    reapplyParameters();
}

void FX_Limiter::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Limiter::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    const float x = 1.0f - v;
    switch (index) {
    case 0:
        outGain.store(std::exp(4.6052f * v - 3.0f), kRelaxed);
        break;
    case 2:
        // Runs from 2 to about 63. Limiting thus begins at a steady input peak of 0.5 with no
        // drive and near 0.016 at full drive.
        drive.store(2.0f * std::exp(3.4539f * v), kRelaxed);
        break;
    case 3:
        // The cube spreads out the slow end: the value passed on falls from 50100 through 6350 at
        // 0.5 to 100. Release goes from 51 to 1 in the same way, so higher settings react more
        // slowly.
        attack.store(smoothing(50000.0f * x * x * x + 100.0f, invSampleRate), kRelaxed);
        break;
    case 4:
        release.store(smoothing(50.0f * x * x * x + 1.0f, invSampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Limiter::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
        copyText(text, "Output");
        break;
    case 2:
        copyText(text, "Drive");
        break;
    case 3:
        copyText(text, "Attack");
        break;
    case 4:
        copyText(text, "Release");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Limiter::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 0:
        formatSigned(text, 40.0f * v - 20.0f, 1, " dB");
        break;
    case 2:
        formatSigned(text, 30.0f * v, 1, " dB");
        break;
    case 3:
    case 4:
        formatNumber(text, 100.0f * v, 0, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Limiter::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const float out = outGain.load(kRelaxed);
    const float dr = drive.load(kRelaxed);
    const float att = attack.load(kRelaxed);
    const float rel = release.load(kRelaxed);

    float env = envelope;
    for (int32 s = 0; s < frames; s++) {
        const float l = dr * left[s];
        const float r = dr * right[s];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // The follower approaches the peak gradually in both directions, with the attack
        // coefficient while rising and the release coefficient while falling.
        env = env + (peak - env) * (env < peak ? att : rel);
        if (env < kEnvelopeFloor) env = 0.0f;
        // With out 0.5 and a follower at 4 the gain is 0.125, so a driven peak of 4 leaves at 0.5.
        // While the follower still lags at 2, the same peak leaves at 1. Up to 1 the gain is
        // simply out, and the two formulas meet there without a step.
        const float g = env > 1.0f ? out / env : out;
        left[s] = l * g;
        right[s] = r * g;
    }
    envelope = env;
}
