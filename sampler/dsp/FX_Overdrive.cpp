/*
 * Shapes each channel with a biased square-law curve, removes the DC this creates, and blends the
 * result with the input. The constant part of the DC is computed from the bias in applyParameter,
 * and a slow follower per channel takes out what the signal adds. process loads the atomics once
 * per block, while the followers carry over between blocks until setSampleRate zeroes them.
 */
#include "sampler/dsp/FX_Overdrive.h"

#include "sampler/dsp/FX_Distort.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// The follower stops here instead of sinking into denormal numbers when the bias leaves no DC.
constexpr float kFollowerFloor = 1e-20f;

float dcCoefficient(float invRate) {
    return FX::smoothing(300.0f, invRate);
}

} // namespace

FX_Overdrive::FX_Overdrive() {
    setKind(1, kKindNone, 0.0f);
    dcCoef = dcCoefficient(invSampleRate);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Overdrive::~FX_Overdrive() = default;

// The result stays between -0.5, at b = 0, and 0.25. Above c = 0 the curve bends over and reaches
// 0.25 with zero slope at c = 0.5, so the flat part joins without a step; b = 0.9 gives 0.31 and
// then about 0.214.
float FX_Overdrive::shaper(float b) {
    float c = b * b - 0.5f;
    if (c > 0.0f) c = c > 0.5f ? 0.25f : c - c * c;
    return c;
}

void FX_Overdrive::setSampleRate(float rate) {
    active = storeRate(rate);
    dcCoef = dcCoefficient(invSampleRate);
    follower[0] = 0.0f;
    follower[1] = 0.0f;
    reapplyParameters();
}

void FX_Overdrive::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Overdrive::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        drive.store(std::exp(3.5f * v), kRelaxed);
        break;
    case 3: {
        // This is the shaper's result for the bias alone, so silence comes out as zero at once
        // instead of waiting for the follower. For values up to 1, y is at most 0.5 and the flat
        // part is not needed. A change to shaper must be repeated here.
        const float y = v * v - 0.5f;
        bias.store(v, kRelaxed);
        biasDC.store(y > 0.0f ? y - y * y : y, kRelaxed);
        break;
    }
    case 4:
        level.store(v * v, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Overdrive::getParameterName(int32 index, char* text) {
    if (text && !FX_Distort::nameDriveControl(index, text)) FX::getParameterName(index, text);
}

void FX_Overdrive::getParameterDisplay(int32 index, char* text) {
    if (text && !FX_Distort::showDriveControl(index, getParameter(index), text)) FX::getParameterDisplay(index, text);
}

void FX_Overdrive::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    const float m = mix.load(kRelaxed);
    // With no mix the input is left exactly as it is, and the followers keep their state.
    if (m == 0.0f) return;
    const float gain = drive.load(kRelaxed);
    const float b0 = bias.load(kRelaxed);
    const float silentDC = biasDC.load(kRelaxed);
    const float out = level.load(kRelaxed);
    const float coef = dcCoef;

    for (int32 ch = 0; ch < 2; ch++) {
        float* io = channels[ch];
        float dc = follower[ch];
        for (int32 s = 0; s < frames; s++) {
            const float x = io[s];
            const float c = shaper(x * gain + b0) - (dc + silentDC);
            // Uses c after the subtraction, so dc moves until the average of c is zero.
            dc = dc + c * coef;
            if (std::fabs(dc) < kFollowerFloor) dc = 0.0f;
            // A crossfade: m = 1 leaves c * out alone, m = 0.5 gives half of each.
            io[s] = x + (c * out - x) * m;
        }
        follower[ch] = dc;
    }
}
