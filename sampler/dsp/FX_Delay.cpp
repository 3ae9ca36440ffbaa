/*
 * Runs a stereo echo from one circular line. Sync switch, time, balance, tempo and line length
 * together decide the two tap positions, so a change of any of them goes through applyTime, while
 * process only reads the finished taps. The line is written from high to low indices, which puts
 * older samples at higher positions.
 */
#include "sampler/dsp/FX_Delay.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

} // namespace

FX_Delay::FX_Delay() : FX_Delay(kMaxTime) {}

FX_Delay::FX_Delay(float maximumTime) : maxTime(maximumTime) {
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindFeedback, 0.5f);
    setKind(4, kKindNone, 0.5f);
    setKind(5, kKindHFDamp, 1.0f);
    // There is no line yet, so both taps come out as 0; the time fraction is set all the same, and
    // the display can use it.
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Delay::~FX_Delay() {
    releaseBuffer(buffer, length);
}

void FX_Delay::setSampleRate(float rate) {
    storeRate(rate);
    writePosition = 0;
    dampState = 0.0f;
    // The line must have its new length before the parameters are applied again, because the taps
    // are measured against it. An unsupported rate asks for a length of 0.
    prepareBuffer(buffer, length, isSupportedRate(rate) ? toSamples(maxTime * rate) : 0);
    reapplyParameters();
}

void FX_Delay::setTempo(float, float beatsPerSample) {
    // A tempo that cannot be used keeps the previous beat length, so synced taps stay where they
    // were.
    samplesPerBeat = samplesPerBeatFrom(beatsPerSample, samplesPerBeat);
    applyTime();
}

void FX_Delay::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Delay::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        wet.store(v, kRelaxed);
        break;
    case 1:
    case 2:
    case 4:
        applyTime();
        break;
    case 3:
        // Staying below 1 makes the repeats die away even at the top of the range.
        feedback.store(0.995f * v, kRelaxed);
        break;
    case 5:
        damping.store(dampingCoefficient(v, sampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Delay::applyTime() {
    const float t = delaySamples(paramValue[1] > 0.5f, samplesPerBeat, paramValue[2], length, fraction);
    int32 left = 0, right = 0;
    tapDelays(t, paramValue[4], left, right);
    leftDelay.store(left, kRelaxed);
    rightDelay.store(right, kRelaxed);
}

float FX_Delay::delaySamples(bool synced, float samplesPerBeat, float x, int32 length, float& c) {
    c = 0.999f * x * x + 0.001f;
    // With a length of 0 the longest delay would be -1, and the halving loop below would never
    // end.
    if (length < 2) return 0.0f;
    const float longest = float(length - 1);
    // With 66591 frames and x = 0.5, c is 0.25075 and the delay about 16697 samples.
    if (!synced) return longest * c;
    float t = samplesPerBeat / syncNoteValue(1.0f - x);
    // Catches infinity and NaN; halving infinity would never bring it under the limit.
    if (!(t <= 1e30f)) return 0.0f;
    // Halving keeps the delay in step with the beat: 88200 samples on a line with a longest delay
    // of 66590 become 44100.
    while (t > longest)
        t *= 0.5f;
    return t;
}

void FX_Delay::tapDelays(float t, float b, int32& left, int32& right) {
    // At b = 0.75 the left tap keeps t and the right one gets 0.75 t. At exactly 0.5 the other
    // branch multiplies by 1, so both taps are equal.
    if (b > 0.5f) {
        left = toSamples(t);
        right = toSamples(t * (1.5f - b));
    } else {
        right = toSamples(t);
        left = toSamples(t * (0.5f + b));
    }
}

void FX_Delay::balanceDisplay(char* text, float b) {
    char number[kTextSize];
    formatNumber(number, b < 0.5f ? b + 0.5f : 1.5f - b, 2, "");
    // The four extra characters hold the side letter and " x " in front of the number.
    char combined[kTextSize + 4];
    std::snprintf(combined, sizeof(combined), "%s x %s", b < 0.5f ? "L" : "R", number);
    copyText(text, combined);
}

float FX_Delay::dampingCoefficient(float v, float rate) {
    if (v >= 0.98f) return 1.0f;
    // At 44.1 kHz v = 0 gives 1 - exp(-5000 / 44100), about 0.11, the strongest damping.
    return 1.0f - std::exp(-(95000.0f * v * v * v + 5000.0f) / rate);
}

float FX_Delay::samplesPerBeatFrom(float beatsPerSample, float previous) {
    if (!(beatsPerSample > 0.0f)) return previous;
    const float samples = 1.0f / beatsPerSample;
    // A tiny positive input can overflow the reciprocal to infinity, which is refused here.
    return std::isfinite(samples) ? samples : previous;
}

void FX_Delay::getParameterName(int32 index, char* text) {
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

void FX_Delay::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2:
        if (getParameter(1) > 0.5f)
            syncNoteName(text, 1.0f - v);
        else
            formatNumber(text, maxTime * fraction, 3, " s");
        break;
    case 4:
        balanceDisplay(text, v);
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Delay::process(float* channels[2], int32 frames, double) {
    if (!buffer || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = length;
    // Limited to n - 1, because behind takes off the line length only once.
    const int32 kL = limitTap(leftDelay.load(kRelaxed), n);
    const int32 kR = limitTap(rightDelay.load(kRelaxed), n);
    const bool leftFeeds = kL > kR;
    const float m = wet.load(kRelaxed);
    // Both gains are 0.75 at m = 0.5, so the middle of the control is louder than a linear
    // crossfade; the ends are fully dry and fully wet.
    const float wetGain = 2.0f * m - m * m;
    const float dryGain = 1.0f - m * m;
    const float fb = feedback.load(kRelaxed);
    const float damp = damping.load(kRelaxed);
    const float offset = denormalOffset;

    float s = dampState;
    int32 wp = writePosition;
    for (int32 i = 0; i < frames; i++) {
        const float l = left[i];
        const float r = right[i];
        const float gL = buffer[behind(wp, kL, n)];
        const float gR = buffer[behind(wp, kR, n)];
        left[i] = gL * wetGain + l * dryGain;
        right[i] = gR * wetGain + r * dryGain;
        // Feeding back the longer tap makes the repeat period the full delay time, whichever side
        // the balance shortens.
        const float source = leftFeeds ? gL : gR;
        // The low-pass sits inside the feedback loop, so each repeat is damped once more. With
        // damp = 1 the state simply equals its input.
        s = s + ((l + r) * 0.5f + source * fb - s) * damp;
        buffer[wp] = s + offset;
        wp = wp == 0 ? n - 1 : wp - 1;
    }
    dampState = s;
    writePosition = wp;
    flipDenormalOffset();
}
