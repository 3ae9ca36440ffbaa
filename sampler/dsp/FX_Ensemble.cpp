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

FX_Ensemble::~FX_Ensemble() {
    releaseBuffer(line, lineLength);
}

void FX_Ensemble::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    writePosition = 0;
    for (FXWanderingReader& reader : readers)
        reader.reset(0);
    updateCounter = 1;
    phase = 0.0f;
    const int32 n = isSupportedRate(rate) ? int32(0.05f * rate) : 0;
    ringLength = prepareBuffer(line, lineLength, n > 0 ? n + 2 : 0) ? n : 0;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

float FX_Ensemble::getRate() const {
    return std::exp(5.991464f * paramValue[2] - 2.995732f);
}

float FX_Ensemble::getReaderDelay(int32 voice) const {
    if (voice < 0 || voice >= kVoiceCount || !line) return 0.0f;
    return readers[voice].delay(writePosition, ringLength, 1);
}

void FX_Ensemble::setParameter(int32 index, float value) {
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
        applyDepth();
        break;
    case 3:
        applyDepth();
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

// Faster rates get narrower sweeps: 0.024 s at most, 0.02 / rate seconds above 0.83 Hz.
void FX_Ensemble::applyDepth() {
    const float v = paramValue[3];
    depth.store(std::fmin(0.024f, 0.02f / getRate()) * sampleRate * 0.25f * v * v, kRelaxed);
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
    const float dry = 1.0f - m * m;
    const float wet = (2.0f * m - m * m) * 0.2f;

    int32 wp = writePosition;
    int32 counter = updateCounter;
    for (int32 s = 0; s < frames; s++) {
        if (counter <= 1) {
            phase += inc;
            if (phase > kTwoPi) phase -= kTwoPi;
            const float t = phase;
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
        line[wp] = l + r;
        if (--wp < 0) {
            line[n] = line[0];
            line[n + 1] = line[0];
            wp = n - 1;
        }

        float o[kVoiceCount];
        for (int32 i = 0; i < kVoiceCount; i++) {
            FXWanderingReader& reader = readers[i];
            o[i] = line[reader.position] + (line[reader.position + 1] - line[reader.position]) * reader.fraction;
            reader.advance(n, 1);
        }
        const float sum = o[0] + o[1] + o[2];
        const float spread = (o[0] - o[1]) * spreadFactor;
        left[s] = l * dry + (sum + spread) * wet;
        right[s] = r * dry + (sum - spread) * wet;
    }
    writePosition = wp;
    updateCounter = counter;
}
