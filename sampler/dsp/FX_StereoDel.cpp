/*
 * Runs two feedback delay lines stored as interleaved left/right frames in one buffer, with a
 * one-pole low-pass inside each loop. Time, balance, sync and tempo changes all meet in applyTime,
 * which publishes one tap distance per side; the other parameters go straight to their own
 * atomics. process reads both taps, picks which side each one feeds, writes the new frame and
 * steps the shared write position downwards.
 */
#include "sampler/dsp/FX_StereoDel.h"

#include "sampler/dsp/FX_Delay.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

} // namespace

// samplesPerBeat starts from a default so that a synced delay can be computed before the first
// setTempo.
FX_StereoDel::FX_StereoDel() : samplesPerBeat(FX_Delay::kDefaultSamplesPerBeat) {
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindFeedback, 0.75f);
    setKind(4, kKindNone, 0.5f);
    setKind(5, kKindHFDamp, 1.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_StereoDel::~FX_StereoDel() {
    releaseBuffer(buffer, bufferLength);
}

void FX_StereoDel::setSampleRate(float rate) {
    storeRate(rate);
    writePosition = 0;
    leftState = 0.0f;
    rightState = 0.0f;
    const int32 n = isSupportedRate(rate) ? toSamples(kMaxTime * rate) : 0;
    // The buffer needs two floats per frame. lineFrames drops to 0 when prepareBuffer fails, and
    // it has to be set before the parameters are reapplied because applyTime passes it on.
    lineFrames = prepareBuffer(buffer, bufferLength, 2 * n) ? n : 0;
    reapplyParameters();
}

void FX_StereoDel::setTempo(float, float beatsPerSample) {
    samplesPerBeat = FX_Delay::samplesPerBeatFrom(beatsPerSample, samplesPerBeat);
    applyTime();
}

void FX_StereoDel::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_StereoDel::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 1:
    case 2:
    case 4:
        applyTime();
        break;
    case 3:
        // Stays within -0.99..0.99, so the feedback gain is below 1 and repeats die away: v = 0.75
        // gives 0.495 straight, v = 0.25 gives -0.495 crossed.
        cross.store(1.98f * v - 0.99f, kRelaxed);
        break;
    case 5:
        damping.store(FX_Delay::dampingCoefficient(v, sampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

// The two delays depend on sync, time, balance, tempo and line length together, so a change to one
// of them recomputes both. The call also takes fraction, which the display multiplies by 1.5 s.
void FX_StereoDel::applyTime() {
    const float t = FX_Delay::delaySamples(paramValue[1] > 0.5f, samplesPerBeat, paramValue[2], lineFrames, fraction);
    int32 left = 0, right = 0;
    FX_Delay::tapDelays(t, paramValue[4], left, right);
    leftDelay.store(left, kRelaxed);
    rightDelay.store(right, kRelaxed);
}

void FX_StereoDel::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Delay");
        break;
    case 4:
        copyText(text, "Balance");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_StereoDel::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2:
        if (getParameter(1) > 0.5f)
            syncNoteName(text, 1.0f - v);
        else
            formatNumber(text, kMaxTime * fraction, 3, " s");
        break;
    case 3: {
        char number[kTextSize];
        // The distance from the centre is shown as 0 to 100 %: v = 0.25 reads "R/L 50%" and v =
        // 0.75 reads "L/R 50%".
        formatNumber(number, v < 0.5f ? (0.5f - v) * 200.0f : (v - 0.5f) * 200.0f, 0, "%");
        // The four extra characters hold "R/L " or "L/R " in front of a number of full length.
        char combined[kTextSize + 4];
        std::snprintf(combined, sizeof(combined), "%s %s", v < 0.5f ? "R/L" : "L/R", number);
        copyText(text, combined);
        break;
    }
    case 4:
        FX_Delay::balanceDisplay(text, v);
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_StereoDel::process(float* channels[2], int32 frames, double) {
    if (!buffer || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = lineFrames;
    const int32 kL = FX_Delay::limitTap(leftDelay.load(kRelaxed), n);
    const int32 kR = FX_Delay::limitTap(rightDelay.load(kRelaxed), n);
    const float q = cross.load(kRelaxed);
    const bool straight = q > 0.0f;
    const float amount = std::fabs(q);
    const float m = mix.load(kRelaxed);
    // Both gains are 0.75 at m = 0.5, while m = 0 leaves only the dry signal and m = 1 only the
    // wet one.
    const float wetGain = 2.0f * m - m * m;
    const float dryGain = 1.0f - m * m;
    const float damp = damping.load(kRelaxed);
    const float offset = denormalOffset;

    float sL = leftState;
    float sR = rightState;
    int32 wp = writePosition;
    for (int32 i = 0; i < frames; i++) {
        const float l = left[i];
        const float r = right[i];
        const float tapL = buffer[2 * FX_Delay::behind(wp, kL, n)];
        const float tapR = buffer[2 * FX_Delay::behind(wp, kR, n) + 1];
        // a serves the left side and b the right, for feedback and output alike. With q at or
        // below 0 they come from the opposite line, so a repeat changes sides on each pass.
        const float a = straight ? tapL : tapR;
        const float b = straight ? tapR : tapL;
        // The low-pass takes input and feedback together, so even the first echo is damped and
        // each further pass damps it again. Both taps were read before either write, so neither
        // side sees the other's new sample.
        sL = sL + (amount * a + l - sL) * damp;
        buffer[2 * wp] = sL + offset;
        sR = sR + (amount * b + r - sR) * damp;
        buffer[2 * wp + 1] = sR + offset;
        left[i] = l * dryGain + wetGain * a;
        right[i] = r * dryGain + wetGain * b;
        wp = wp == 0 ? n - 1 : wp - 1;
    }
    leftState = sL;
    rightState = sR;
    writePosition = wp;
    flipDenormalOffset();
}
