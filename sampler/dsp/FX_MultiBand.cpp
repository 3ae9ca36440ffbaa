/*
 * Splits both channels into three bands, turns each band down as its level rises, and adds the
 * bands up again. setParameter converts values into gains and follower steps held in atomics,
 * which process loads once per block. The split coefficients and filter states are plain members,
 * written by setSampleRate without any guard against a running process call. With zero sensitivity
 * and unit gains the bands sum back to the input exactly, apart from rounding, because each split
 * subtracts its own low-pass output.
 */
#include "sampler/dsp/FX_MultiBand.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Moves env towards s by a fraction of the distance, using att on the way up and rel on the way
// down.
inline float follow(float env, float s, float att, float rel) {
    return env + (s - env) * (env < s ? att : rel);
}

} // namespace

FX_MultiBand::FX_MultiBand() {
    setKind(1, kKindNone, 0.0f);
    loCoef = 250.0f * invSampleRate;
    hiCoef = 18000.0f * invSampleRate;
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_MultiBand::~FX_MultiBand() = default;

void FX_MultiBand::setSampleRate(float rate) {
    active = std::isfinite(rate);
    // Written as a negated test; zero and negative rates are raised too. At 10000 Hz hiCoef is
    // 1.8, and a one-pole step must stay below 2 or the filter state grows without limit.
    if (!(rate >= kLowestRate) && active) rate = kLowestRate;
    storeRate(rate);
    loCoef = 250.0f * invSampleRate;
    hiCoef = 18000.0f * invSampleRate;
    hiLpL = hiLpR = loLpL = loLpR = 0.0f;
    envHigh = envMid = envLow = 0.0f;
    reapplyParameters();
}

void FX_MultiBand::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_MultiBand::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
    case 2:
    case 3:
    case 4:
        // The band gains depend on several of these four values together, so a change to one
        // recomputes the whole set.
        applyGains();
        break;
    case 5:
        // The exponential falls from about 8100 at 0 to 148 at 1; the one for the release falls
        // from about 37 to 2.7.
        attack.store(smoothing(std::exp(9.0f - 4.0f * v), invSampleRate), kRelaxed);
        break;
    case 6:
        release.store(smoothing(std::exp(3.6f - 2.6f * v), invSampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_MultiBand::applyGains() {
    const float out = paramValue[0];
    const float drive = paramValue[2];
    const float lohi = paramValue[3];
    const float mid = paramValue[4];
    // Output 0.5 and Drive 0 make the exponent 0 and a = 2. Lo/Hi 0.5 then gives the high and low
    // bands a gain of 1 each, and Mid 1 gives the middle band 1 as well. Drive adds up to a factor
    // of 11 here, which offsets the reduction that its sensitivity causes in process.
    const float a = 2.0f * std::exp(4.6f * out + 2.4f * drive - 2.3f);
    const float high = a * lohi;
    sensitivity.store(30.0f * drive * drive * drive, kRelaxed);
    highGain.store(high, kRelaxed);
    lowGain.store(a - high, kRelaxed);
    midGain.store(0.5f * mid * a, kRelaxed);
}

void FX_MultiBand::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
        copyText(text, "Output");
        break;
    case 2:
        copyText(text, "Drive");
        break;
    case 3:
        copyText(text, "Lo/Hi");
        break;
    case 4:
        copyText(text, "Mid");
        break;
    case 5:
        copyText(text, "Attack");
        break;
    case 6:
        copyText(text, "Release");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_MultiBand::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 0:
        formatSigned(text, 40.0f * v - 20.0f, 1, " dB");
        break;
    case 2:
        formatSigned(text, 30.0f * v, 1, " dB");
        break;
    case 3: {
        char low[kTextSize];
        char high[kTextSize];
        // A value of 0.25 gives the two parts 75 and 25. They are built separately and joined, the
        // second copied with its terminator.
        formatNumber(low, 100.0f - 100.0f * v, 0, " : ");
        formatNumber(high, 100.0f * v, 0, "");
        char both[2 * kTextSize];
        const size_t n = std::strlen(low);
        std::memcpy(both, low, n);
        std::memcpy(both + n, high, std::strlen(high) + 1);
        copyText(text, both);
        break;
    }
    case 4:
    case 5:
    case 6:
        formatNumber(text, 100.0f * v, 0, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_MultiBand::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const float sens = sensitivity.load(kRelaxed);
    const float gainHigh = highGain.load(kRelaxed);
    const float gainMid = midGain.load(kRelaxed);
    const float gainLow = lowGain.load(kRelaxed);
    const float att = attack.load(kRelaxed);
    const float rel = release.load(kRelaxed);
    const float lo = loCoef;
    const float hi = hiCoef;
    const float d = denormalOffset;

    float hL = hiLpL, hR = hiLpR, lL = loLpL, lR = loLpR;
    float eHigh = envHigh, eMid = envMid, eLow = envLow;
    for (int32 s = 0; s < frames; s++) {
        const float inL = left[s];
        const float inR = right[s];
        // The second split is fed from the first one's output, so the denormal offset added here
        // reaches lL and lR as well.
        hL = hL + (inL + d - hL) * hi;
        hR = hR + (inR + d - hR) * hi;
        lL = lL + (hL - lL) * lo;
        lR = lR + (hR - lR) * lo;

        const float highL = inL - hL, highR = inR - hR;
        const float midL = hL - lL, midR = hR - lR;
        const float lowL = lL, lowR = lR;

        // One follower serves both channels, so they get the same gain and keep their balance. The
        // sum is taken before the absolute value, so equal signals of opposite sign cancel and
        // leave the gain up.
        eHigh = follow(eHigh, std::fabs(highL + highR), att, rel);
        // With Drive at 0.5 the sensitivity is 3.75, so a followed level of 1 divides the band
        // gain by 4.75; a level of 0 leaves it whole.
        const float gHigh = gainHigh / (eHigh * sens + 1.0f);
        eMid = follow(eMid, std::fabs(midL + midR), att, rel);
        const float gMid = gainMid / (eMid * sens + 1.0f);
        eLow = follow(eLow, std::fabs(lowL + lowR), att, rel);
        const float gLow = gainLow / (eLow * sens + 1.0f);

        left[s] = midL * gMid + highL * gHigh + lowL * gLow;
        right[s] = midR * gMid + highR * gHigh + lowR * gLow;
    }
    hiLpL = hL;
    hiLpR = hR;
    loLpL = lL;
    loLpR = lR;
    envHigh = eHigh;
    envMid = eMid;
    envLow = eLow;
    flipDenormalOffset();
}
