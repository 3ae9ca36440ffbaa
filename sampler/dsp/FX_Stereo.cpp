/*
 * Turns left and right into sum and difference, sends one of them through a circular delay line
 * and a three-band split, and recombines the result with the sum. setParameter derives gains,
 * delay and coefficients and publishes them in atomics; process loads them once per block and
 * alone moves the line position and filter states between rate changes. setSampleRate resizes the
 * line before it replays the parameters, because the delay and the coefficients depend on the
 * rate.
 */
#include "sampler/dsp/FX_Stereo.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

const char* const kModeNames[FX_Stereo::kModeCount] = {"Adjust", "Swap", "Comb", "Haas"};

// Mode steps lie at v = 1/3.9, 2/3.9 and 3/3.9, so 0.5 gives 1.95 and selects mode 1. The negated
// test also sends NaN to 0, so the result is always a valid index into kModeNames.
int32 modeOf(float v) {
    const float scaled = 3.9f * v;
    if (!(scaled >= 0.0f)) return 0;
    return scaled >= float(FX_Stereo::kModeCount - 1) ? FX_Stereo::kModeCount - 1 : int32(scaled);
}

} // namespace

FX_Stereo::FX_Stereo() {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Stereo::~FX_Stereo() {
    releaseBuffer(buffer, length);
}

void FX_Stereo::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    writePosition = 0;
    highState = 0.0f;
    lowState = 0.0f;
    // 20 ms of line leaves room above the longest delay of 16 ms: 882 entries against about 706
    // samples at 44.1 kHz.
    prepareBuffer(buffer, length, isSupportedRate(rate) ? int32(0.02f * rate) : 0);
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_Stereo::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Stereo::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        // The halving that sum and difference need is part of this gain: v = 0.5 gives about 0.5,
        // and (l - r + l + r) * 0.5 is l again, hence the displayed 0 dB.
        gain.store(std::exp(2.77588f * v - 2.07944f), kRelaxed);
        break;
    case 2:
        delay.store(toSamples(0.016f * sampleRate * v * v), kRelaxed);
        break;
    case 3:
        // Width and band weight multiply, so both at 0.5 give 2 * 0.5 = 1, an unchanged band; the
        // display shows each as 100 %.
        width.store(4.0f * v, kRelaxed);
        break;
    case 4:
    case 5:
        (index == 4 ? lowWeight : midWeight).store(v, kRelaxed);
        // The exponential form keeps both coefficients between 0 and 1 at any positive rate; at
        // 44.1 kHz they are about 0.044 and 0.288.
        lowCoefficient.store(1.0f - std::exp(-2000.0f / sampleRate), kRelaxed);
        highCoefficient.store(1.0f - std::exp(-15000.0f / sampleRate), kRelaxed);
        break;
    case 6:
        highWeight.store(v, kRelaxed);
        break;
    case 7:
        mode.store(modeOf(v), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Stereo::getParameterName(int32 index, char* text) {
    if (!text) return;
    static const char* const names[] = {"Output", "", "Delay", "Width", "Low", "Mid", "High", "Mode"};
    if (index >= 0 && index < int32(sizeof(names) / sizeof(names[0])))
        copyText(text, names[index]);
    else
        FX::getParameterName(index, text);
}

void FX_Stereo::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 0:
        formatSigned(text, 24.0f * v - 12.0f, 1, " dB");
        break;
    case 2:
        // The delay line runs 0.016 sr v^2 samples behind: 16 v^2 ms.
        formatNumber(text, 16.0f * v * v, 3, " ms");
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        formatNumber(text, 200.0f * v, 0, " %");
        break;
    case 7:
        copyText(text, kModeNames[modeOf(v)]);
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Stereo::process(float* channels[2], int32 frames, double) {
    if (!buffer || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = length;
    int32 k = delay.load(kRelaxed);
    if (k > n - 1) k = n - 1;
    const int32 m = mode.load(kRelaxed);
    const bool delayMid = m == kComb || m == kHaas;
    // A negative width turns the side signal over, so with unit weights and no delay left becomes
    // sum - side = 2r and the channels trade places.
    const float w = m == kSwap ? -width.load(kRelaxed) : width.load(kRelaxed);
    const float g = gain.load(kRelaxed);
    const float wLow = w * lowWeight.load(kRelaxed);
    const float wMid = w * midWeight.load(kRelaxed);
    const float wHigh = w * highWeight.load(kRelaxed);
    const float kLow = lowCoefficient.load(kRelaxed);
    const float kHigh = highCoefficient.load(kRelaxed);
    const float offset = denormalOffset;
    float* const line = buffer;

    float s1 = highState;
    float s2 = lowState;
    int32 wp = writePosition;
    // Positions count down, so an older sample lies at a higher index: with n = 882, wp = 800 and
    // k = 705 the read starts at 1505 - 882 = 623.
    int32 rp = wp + k;
    if (rp >= n) rp -= n;
    for (int32 s = 0; s < frames; s++) {
        const float l = left[s];
        const float r = right[s];
        const float side = l - r;
        const float sum = l + r;
        // Writing comes before reading because with k = 0 both positions are the same and the
        // current sample has to come back.
        line[wp] = (delayMid ? sum : side) + offset;
        const float x = line[rp];
        s1 = s1 + (x - s1) * kHigh;
        s2 = s2 + (s1 - s2) * kLow;
        // The three bands x - s1, s1 - s2 and s2 add up to x, so equal weights only scale the
        // delayed signal and leave its spectrum alone.
        const float shaped = (x - s1) * wHigh + (s1 - s2) * wMid + s2 * wLow;
        if (m == kHaas) {
            left[s] = g * sum;
            right[s] = g * shaped;
        } else {
            // In the Comb mode shaped is the delayed sum; adding it on the left and subtracting it
            // on the right puts the peaks of one channel where the other has notches.
            left[s] = (shaped + sum) * g;
            right[s] = (sum - shaped) * g;
        }
        wp = wp == 0 ? n - 1 : wp - 1;
        rp = rp == 0 ? n - 1 : rp - 1;
    }
    highState = s1;
    lowState = s2;
    writePosition = wp;
    flipDenormalOffset();
}
