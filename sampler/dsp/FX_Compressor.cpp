/*
 * Maps the stored 0..1 control values to gain-law constants and applies one shared gain to both
 * channels. applyParameter derives an atomic from the stored value, and process copies the atomics
 * into locals when a block starts, so a change is heard from the next block on. The follower's
 * envelope and decay pass from block to block through the members.
 */
#include "sampler/dsp/FX_Compressor.h"

#include <algorithm>
#include <cmath>

namespace {

// Each setting stands alone, so no order is asked between them: a block may meet a new threshold
// together with the old ratio.
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Far below the lowest threshold: the follower stops there instead of sinking into denormal
// numbers under silence.
constexpr float kEnvelopeFloor = 1e-20f;

} // namespace

FX_Compressor::FX_Compressor() {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Compressor::~FX_Compressor() = default;

void FX_Compressor::setSampleRate(float rate) {
    active = storeRate(rate);
    envelope = 0.0f;
    decay = 0.0f;
    // Attack and release are worked out per sample, so they are derived again once the new rate is
    // stored.
    reapplyParameters();
}

void FX_Compressor::setParameter(int32 index, float value) {
    // applyParameter reads paramValue, not value, so the base class has to run first.
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Compressor::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        outGain.store(std::exp(4.6f * v - 2.3f), kRelaxed);
        break;
    case 2:
        // The decibel scale in natural-log form: v = 0.5 gives exp(-1.2) = 0.30, about -10.4 dB,
        // which the display rounds off to -10.0 dB.
        threshold.store(std::exp(4.6f * v - 3.5f), kRelaxed);
        break;
    case 3:
        // Reaches 1 near v = 0.94, where the output level stays level above the threshold; from
        // there up to 1.2 a louder input comes out quieter.
        ratioAmount.store(1.2f * v * v * v, kRelaxed);
        break;
    case 4:
        attack.store(smoothing(std::exp(9.0f - 4.0f * v), invSampleRate), kRelaxed);
        break;
    case 5:
        // The fall per second goes from exp(3.6) = 36.6 at v = 0 to exp(1) = 2.7 at v = 1, so
        // higher values let go more slowly.
        release.store(std::exp(-invSampleRate * std::exp(3.6f - 2.6f * v)), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Compressor::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
        copyText(text, "Output");
        break;
    case 2:
        copyText(text, "Thresh");
        break;
    case 3:
        copyText(text, "Ratio");
        break;
    case 4:
        copyText(text, "Attack");
        break;
    case 5:
        copyText(text, "Release");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Compressor::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 0:
        formatSigned(text, 40.0f * v - 20.0f, 1, " dB");
        break;
    case 2:
        formatSigned(text, 40.0f * v - 30.0f, 1, " dB");
        break;
    case 3:
        formatNumber(text, 19.0f * v * v + 1.0f, 1, " : 1");
        break;
    case 4:
    case 5:
        formatNumber(text, 100.0f * v, 0, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Compressor::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const float out = outGain.load(kRelaxed);
    const float thr = threshold.load(kRelaxed);
    const float invThr = 1.0f / thr;
    const float ratio = ratioAmount.load(kRelaxed);
    const float att = attack.load(kRelaxed);
    const float rel = release.load(kRelaxed);
    const float slide = 1.0f - rel;

    float env = envelope;
    float dec = decay;
    for (int32 s = 0; s < frames; s++) {
        // The louder channel sets the gain of both, which keeps the stereo balance.
        const float peak = std::max(std::fabs(left[s]), std::fabs(right[s]));
        if (peak > env) {
            env = env + (peak - env) * att;
            dec = 1.0f;
        } else {
            env = env * dec;
            if (env < kEnvelopeFloor) env = 0.0f;
            // Moved only after env has been scaled, so the first falling frame after a rise
            // multiplies by 1 and holds the peak.
            dec = dec + (rel - dec) * slide;
        }
        // At env = thr the divisor is 1, so the gain sets in without a jump. With ratio 0.5 and
        // env at twice thr it is 2 x 0.5 + 0.5 = 1.5, and the gain is out / 1.5.
        const float g = env > thr ? out / (env * invThr * ratio + 1.0f - ratio) : out;
        left[s] *= g;
        right[s] *= g;
    }
    envelope = env;
    decay = dec;
}
