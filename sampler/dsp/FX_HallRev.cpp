/*
 * The reverb runs sample by sample over ring buffers whose write positions move downwards, so
 * older samples lie at higher indices. The pre-delay has a ring and a write position of its own,
 * while the allpass chain and the combs share one position because their lines have equal length.
 * setSampleRate sizes the buffers and marks the effect ready once all of them were obtained. Delay
 * lengths and coefficients depend on the rate and are derived again after that.
 */
#include "sampler/dsp/FX_HallRev.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// One-pole coefficient of a damping control: 10 kHz at 0 up to 100 kHz at 1 (cubic).
float dampingCoefficient(float v, float rate) {
    // At 44.1 kHz this gives about 0.20 at 0, 0.38 at 0.5 and 0.90 at 1. It stays below 1 for a
    // positive rate, so the filters using it do not overshoot; a higher value means less damping.
    return 1.0f - std::exp(-(90000.0f * v * v * v + 10000.0f) / rate);
}

// A tap k samples behind position: one wrap by comparison suffices, as k never exceeds length.
inline int32 behind(int32 position, int32 k, int32 length) {
    // With length 100, position 90 and k 25, 115 wraps to 15. When k equals length the result is
    // position itself.
    int32 p = position + k;
    if (p >= length) p -= length;
    return p;
}

inline int32 limitTap(int32 k, int32 length) {
    return k < 0 ? 0 : (k > length ? length : k);
}

} // namespace

FX_HallRev::FX_HallRev() {
    setKind(1, kKindNone, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindHFDamp, 0.75f);
    setKind(5, kKindNone, 0.0f);
    setKind(6, kKindHFDamp, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_HallRev::~FX_HallRev() {
    releaseBuffer(preBuffer, preLength);
    releaseBuffer(allpassBuffer, allpassLength);
    for (int32 i = 0; i < kCombCount; i++)
        releaseBuffer(combBuffer[i], combLength[i]);
}

void FX_HallRev::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    clearState();
    const bool supported = isSupportedRate(rate);
    const int32 n = supported ? int32(0.1f * rate) : 0;
    bool complete = supported;
    // The call stands left of && so that it runs even after an earlier failure; the other way
    // round, the remaining buffers would keep their old size.
    complete = prepareBuffer(preBuffer, preLength, 4 * n) && complete;
    complete = prepareBuffer(allpassBuffer, allpassLength, n) && complete;
    for (int32 i = 0; i < kCombCount; i++)
        complete = prepareBuffer(combBuffer[i], combLength[i], n) && complete;
    lineLength = complete ? n : 0;
    ready = complete;
    // Tap lengths, pre-delay and filter coefficients are all scaled by the rate, so they must be
    // worked out again.
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_HallRev::clearState() {
    preWrite = 0;
    lineWrite = 0;
    lowPass = 0.0f;
    follower = 0.0f;
    for (float& s : combState)
        s = 0.0f;
}

void FX_HallRev::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_HallRev::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        wet.store(v, kRelaxed);
        break;
    case 2:
        // Runs from -0.58 to -0.98. The magnitude stays below 1, so the comb loops die away, more
        // slowly as the control rises.
        combGain.store(-0.4f * v - 0.58f, kRelaxed);
        baseLength.store(0.09f * sampleRate, kRelaxed);
        break;
    case 3:
        preDelay.store(toSamples(0.399f * sampleRate * v * v), kRelaxed);
        break;
    case 4:
        damping.store(dampingCoefficient(v, sampleRate), kRelaxed);
        break;
    case 5:
        // At 0 the follower in process does not move, which switches the high-pass off.
        lowCoefficient.store(2000.0f * v / sampleRate, kRelaxed);
        break;
    case 6:
        highCoefficient.store(dampingCoefficient(v, sampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_HallRev::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Time");
        break;
    case 3:
        copyText(text, "Pre Del");
        break;
    case 5:
        copyText(text, "Low EQ");
        break;
    case 6:
        copyText(text, "Hi EQ");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_HallRev::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2:
        formatNumber(text, 9.5f * v * v * v + 0.5f, 2, " s");
        break;
    case 3:
        formatNumber(text, 400.0f * v * v, 0, " ms");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_HallRev::process(float* channels[2], int32 frames, double) {
    if (!ready || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = lineLength;

    // Taps of this block; each is limited to its line so that no rate or value reads outside it.
    const float l = baseLength.load(kRelaxed);
    // The four allpass taps lie end to end in one ring, so their sum has to fit as well. At 44.1
    // kHz they are about 580, 437, 1131 and 1548 samples, together roughly 3696 of 4410.
    const float f = 0.39f * l;
    const int32 k1 = limitTap(int32(0.3747f * f), n);
    const int32 k2 = limitTap(int32(0.2823f * f), n);
    const int32 k3 = limitTap(int32(0.7309f * f), n);
    const int32 k4 = limitTap(int32(f), n);
    int32 c[kCombCount];
    float product = l;
    static constexpr float kCombRatio[kCombCount] = {1.0f, 0.9231f, 0.9444f, 0.8971f, 0.918f, 0.8929f};
    for (int32 i = 0; i < kCombCount; i++) {
        // The ratios accumulate, each relative to the comb before: at 44.1 kHz about 3969, 3664,
        // 3460, 3104, 2850 and 2544 samples.
        product *= kCombRatio[i];
        c[i] = limitTap(int32(product), n);
    }
    // One less than the length, because the ring is written before it is read: a tap of the full
    // length would wrap onto the sample just stored and give no delay.
    const int32 pre = limitTap(preDelay.load(kRelaxed), preLength - 1);
    const float a = combGain.load(kRelaxed);
    const float w = wet.load(kRelaxed);
    const float damp = damping.load(kRelaxed);
    const float hi = highCoefficient.load(kRelaxed);
    const float lo = lowCoefficient.load(kRelaxed);
    const float offset = denormalOffset;

    float lp = lowPass;
    float fol = follower;
    float ds[kCombCount];
    for (int32 i = 0; i < kCombCount; i++)
        ds[i] = combState[i];
    int32 pw = preWrite;
    int32 wp = lineWrite;
    float* const ap = allpassBuffer;

    for (int32 s = 0; s < frames; s++) {
        const float inL = left[s];
        const float inR = right[s];

        preBuffer[pw] = inL + inR;
        const float p = preBuffer[behind(pw, pre, preLength)];

        lp = lp + (0.2f * p - lp) * hi + offset;
        // Taking away a slow follower of the low-passed signal leaves its upper part, which makes
        // this a high-pass.
        const float x = lp - fol;
        fol = fol + x * lo;

        // Four allpass stages sharing one line: each writes where the previous one read.
        const int32 q1 = behind(wp, k1, n);
        const float y1 = ap[q1] - 0.833f * x;
        // wp can be written now because nothing later in the chain reads it. The same holds for
        // q1, q2 and q3: each is read by one stage before the next overwrites it.
        ap[wp] = x + 0.833f * y1;
        const int32 q2 = behind(q1, k2, n);
        const float y2 = ap[q2] - 0.833f * y1;
        ap[q1] = y1 + 0.833f * y2;
        const int32 q3 = behind(q2, k3, n);
        const float y3 = ap[q3] - 0.65f * y2;
        ap[q2] = y2 + 0.65f * y3;
        const int32 q4 = behind(q3, k4, n);
        const float y = ap[q4] - 0.65f * y3;
        ap[q3] = y3 + 0.65f * y;

        float e[kCombCount];
        for (int32 i = 0; i < kCombCount; i++) {
            float* comb = combBuffer[i];
            e[i] = comb[behind(wp, c[i], n)];
            // The low-pass sits inside the loop, so high frequencies lose more on each round trip
            // than low ones.
            ds[i] = ds[i] + (a * e[i] - ds[i]) * damp;
            // Written after the tap is read, so that a tap of the full length n still finds the
            // oldest sample.
            comb[wp] = ds[i] + y;
        }

        // A crossfade: w = 0 leaves the input unchanged and w = 1 gives reverb alone. The combs
        // are heard before their damping filter.
        left[s] = inL + (a * (e[4] + e[2] + e[0]) + y - inL) * w;
        right[s] = inR + (y + a * (e[5] + e[3] + e[1]) - inR) * w;

        // The two positions wrap separately, as the pre-delay ring is four times as long as the
        // others.
        pw = pw == 0 ? preLength - 1 : pw - 1;
        wp = wp == 0 ? n - 1 : wp - 1;
    }

    lowPass = lp;
    follower = fol;
    for (int32 i = 0; i < kCombCount; i++)
        combState[i] = ds[i];
    preWrite = pw;
    lineWrite = wp;
    flipDenormalOffset();
}
