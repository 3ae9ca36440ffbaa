#include "sampler/dsp/FX_Distort.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

} // namespace

FX_Distort::FX_Distort() {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Distort::~FX_Distort() = default;

void FX_Distort::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    active = std::isfinite(rate) && rate > 0.0f;
    lowPass[0] = 0.0f;
    lowPass[1] = 0.0f;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_Distort::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Distort::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        drive.store(std::exp(6.9f * v), kRelaxed);
        break;
    case 3:
        shape.store(4.0f * v - 1.0f, kRelaxed);
        break;
    case 4:
        level.store(0.5f * v * v, kRelaxed);
        break;
    case 5:
        if (v > 0.51f) {
            const float t = v - 0.51f;
            toneCoef.store(1.0f - std::exp(-invSampleRate * (50000.0f * t * t * t + 50.0f)), kRelaxed);
            toneHigh.store(true, kRelaxed);
        } else if (v >= 0.49f) {
            toneCoef.store(1.0f, kRelaxed);
            toneHigh.store(false, kRelaxed);
        } else {
            toneCoef.store(1.0f - std::exp(-invSampleRate * (300000.0f * v * v * v + 500.0f)), kRelaxed);
            toneHigh.store(false, kRelaxed);
        }
        break;
    default:
        break;
    }
}

void FX_Distort::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Drive");
        break;
    case 3:
        copyText(text, "Bias");
        break;
    case 4:
        copyText(text, "Out");
        break;
    case 5:
        copyText(text, "Tone");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Distort::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2:
    case 4:
        formatNumber(text, 100.0f * v, 0, " %");
        break;
    case 3:
    case 5:
        formatSigned(text, 200.0f * v - 100.0f, 0, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Distort::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    const float m = mix.load(kRelaxed);
    if (m == 0.0f) return;
    const float gain = drive.load(kRelaxed);
    const float bias = shape.load(kRelaxed);
    const float out = level.load(kRelaxed);
    const float coef = toneCoef.load(kRelaxed);
    const bool high = toneHigh.load(kRelaxed);
    const float d = denormalOffset;

    for (int32 ch = 0; ch < 2; ch++) {
        float* io = channels[ch];
        float lp = lowPass[ch];
        for (int32 s = 0; s < frames; s++) {
            const float x = io[s] + d;
            lp = lp + (x - lp) * coef;
            float v = high ? (lp - x) * gain : lp * gain;
            float k;
            if (v > 1.0f || v < -1.0f) {
                v = v > 0.0f ? 1.0f : -1.0f;
                k = 1.0f;
            } else {
                k = v * v;
            }
            const float wet = (k * v + (v - k * v) * bias) * out;
            io[s] = x + (wet - x) * m;
        }
        lowPass[ch] = lp;
    }
    flipDenormalOffset();
}
