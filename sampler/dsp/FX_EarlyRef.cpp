/*
 * Smears the summed input into a dense cluster of short echoes and mixes it back into each
 * channel. The stages share one circular line, laid end to end from the write position upwards, so
 * a single moving index advances them all. process takes the stage lengths from getStageDelays at
 * the start of a block, and the control side only changes atomics. The line has to be prepared for
 * the current rate before any of this runs.
 */
#include "sampler/dsp/FX_EarlyRef.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// One subtraction is enough because position is below length and k is at most length.
inline int32 behind(int32 position, int32 k, int32 length) {
    int32 p = position + k;
    if (p >= length) p -= length;
    return p;
}

} // namespace

FX_EarlyRef::FX_EarlyRef() {
    setKind(1, kKindNone, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindHFDamp, 0.75f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_EarlyRef::~FX_EarlyRef() {
    releaseBuffer(buffer, length);
}

void FX_EarlyRef::setSampleRate(float rate) {
    // The rate fields come first, since the base length and both filter coefficients computed at
    // the end depend on them.
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    writePosition = 0;
    lowPass = 0.0f;
    follower = 0.0f;
    // At 44.1 kHz this is 8820 samples. The five ratios add up to about 3.3, so the longest
    // setting, a base of 1112, needs about 3670 of them.
    prepareBuffer(buffer, length, isSupportedRate(rate) ? int32(0.2f * rate) : 0);
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_EarlyRef::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_EarlyRef::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        wet.store(v, kRelaxed);
        break;
    case 2:
        // The added 10 keeps the stages from shrinking to nothing at v = 0. At 44.1 kHz and v =
        // 0.5 the base is 275 + 10 = 285 samples.
        baseLength.store(std::floor(0.025f * sampleRate * v * v) + 10.0f, kRelaxed);
        // Longer times get a weaker coefficient, from 0.9 down to 0.5. It has to stay below 1, or
        // the recirculating stages would not decay.
        gain.store(-0.4f * v + 0.9f, kRelaxed);
        break;
    case 3:
        // At v = 0 the follower hardly moves and the lows stay in; larger values make it track
        // faster and take away more bass.
        lowCoefficient.store(2000.0f * v / sampleRate, kRelaxed);
        break;
    case 4:
        // At 44.1 kHz the coefficient goes from about 0.20 at v = 0 to about 0.90 at v = 1, so
        // higher values let more treble through.
        highCoefficient.store(1.0f - std::exp(-(90000.0f * v * v * v + 10000.0f) / sampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_EarlyRef::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Time");
        break;
    case 3:
        copyText(text, "Low EQ");
        break;
    case 4:
        copyText(text, "High EQ");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_EarlyRef::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    if (index == 2) {
        const float v = getParameter(index);
        formatNumber(text, 250.0f * v * v, 0, " ms");
        return;
    }
    FX::getParameterDisplay(index, text);
}

void FX_EarlyRef::getStageDelays(int32 delays[kStageCount]) const {
    // Uneven ratios spread the echoes of the stages instead of letting them fall on the same
    // frames.
    static constexpr float kRatio[kStageCount] = {0.3747f, 0.2823f, 0.7309f, 1.0f, 0.913f};
    const float d = baseLength.load(kRelaxed);
    // The chain must fit the line: a rate or value that asks for more keeps the stages that fit.
    int32 room = length;
    for (int32 i = 0; i < kStageCount; i++) {
        int32 k = toSamples(kRatio[i] * d);
        if (k > room) k = room;
        delays[i] = k;
        room -= k;
    }
}

void FX_EarlyRef::process(float* channels[2], int32 frames, double) {
    if (!buffer || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = length;
    int32 k[kStageCount];
    getStageDelays(k);
    const float a = gain.load(kRelaxed);
    // The first two stages use a slightly smaller coefficient than the other three.
    const float a1 = 0.83333f * a;
    const float w = wet.load(kRelaxed);
    const float hi = highCoefficient.load(kRelaxed);
    const float lo = lowCoefficient.load(kRelaxed);
    const float offset = denormalOffset;
    float* const line = buffer;

    float lp = lowPass;
    float fol = follower;
    int32 wp = writePosition;
    for (int32 s = 0; s < frames; s++) {
        const float inL = left[s];
        const float inR = right[s];
        lp = lp + (inL + inR - lp) * hi + offset;
        // Subtracting the slow follower from the low-passed sum removes the lows, so the two
        // filters together pass a band.
        const float x = lp - fol;
        fol = fol + x * lo + offset;

        const int32 q1 = behind(wp, k[0], n);
        // An allpass stage: the delayed entry minus the scaled input is the output, and the input
        // plus the scaled output goes back into the line.
        const float y1 = line[q1] - a1 * x;
        line[wp] = x + a1 * y1 + offset;
        const int32 q2 = behind(q1, k[1], n);
        const float y2 = line[q2] - a1 * y1;
        // The slot that stage one has just read becomes the input slot of stage two. Each read
        // must therefore come before the write to the same slot, and the stages have to run in
        // this order.
        line[q1] = y1 + a1 * y2 + offset;
        const int32 q3 = behind(q2, k[2], n);
        const float y3 = line[q3] - a * y2;
        line[q2] = y2 + a * y3 + offset;
        const int32 q4 = behind(q3, k[3], n);
        const float y4 = line[q4] - a * y3;
        line[q3] = y3 + a * y4 + offset;
        // The fifth stage takes the third stage's output too, in parallel with the fourth.
        const int32 q5 = behind(q4, k[4], n);
        const float y5 = line[q5] - a * y3;
        line[q4] = y3 + a * y5 + offset;

        // The two sides take different last stages, which gives a mono feed some width.
        left[s] = inL + (y5 - inL) * w;
        right[s] = inR + (y4 - inR) * w;
        // Moving down by one puts every stored entry one frame further behind the write position.
        wp = wp == 0 ? n - 1 : wp - 1;
    }
    lowPass = lp;
    follower = fol;
    writePosition = wp;
    flipDenormalOffset();
}
