/*
 * Modulates the level of two channels in place with a low-frequency triangle. setParameter turns a
 * stored control value into a ready-to-use atomic; process loads those atomics at its start and
 * carries the phase, gains and slopes from block to block in plain members. Those members have no
 * synchronisation, so setSampleRate, which resets them, must not overlap process. It also
 * reapplies the parameters, because the phase increment depends on the rate.
 */
#include "sampler/dsp/FX_PanTrem.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

} // namespace

FX_PanTrem::FX_PanTrem() {
    setKind(1, kKindNone, 0.0f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_PanTrem::~FX_PanTrem() = default;

void FX_PanTrem::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    ready = isSupportedRate(rate);
    clearState();
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

// A counter of 1 makes the first sample after a reset compute new targets, and the zero gains ramp
// up from there.
void FX_PanTrem::clearState() {
    counter = 1;
    phase = 0.0f;
    leftGain = 0.0f;
    rightGain = 0.0f;
    leftSlope = 0.0f;
    rightSlope = 0.0f;
}

void FX_PanTrem::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_PanTrem::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        amount.store(v, kRelaxed);
        break;
    case 2: {
        // Runs from 0.05 Hz at v = 0 to 20 Hz at v = 1, with 1 Hz at 0.5. A cycle is 2 phase units
        // and an update spans 256 samples, hence the 512: 1 Hz at 44100 Hz gives a step of 0.0116.
        const float hertz = std::exp(5.991464f * v - 2.995732f);
        increment.store(512.0f * hertz / sampleRate, kRelaxed);
        break;
    }
    case 3:
        rightOffset.store(2.0f * v, kRelaxed);
        break;
    case 4:
        shape.store((v - 0.25f) * 6.0f, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_PanTrem::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 3:
        copyText(text, "Phase");
        break;
    case 4:
        copyText(text, "Shape");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_PanTrem::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 3:
        formatNumber(text, 360.0f * v, 0, " deg");
        break;
    case 4:
        formatNumber(text, 200.0f * v - 100.0f, 0, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_PanTrem::process(float* channels[2], int32 frames, double) {
    if (!ready || !channels || !channels[0] || !channels[1]) return;
    const float a = amount.load(kRelaxed);
    // The LFO state stands still while the amount is 0 and resumes from the same phase and gains.
    if (a == 0.0f) return;
    float* left = channels[0];
    float* right = channels[1];

    // The triangle t (0..1) is steepened by the shape, lifted or lowered, and clipped.
    const float b = shape.load(kRelaxed);
    // At b = 0 the gain is 3t, held at 1.5 from t = 0.5 on. At b = 4.5 it is 7.5t - 4.5, so t =
    // 0.5 clips to 0 and t = 1 to 2.06.
    const float lift = b > 0.0f ? -b : 0.0f;
    const float steepness = std::fabs(b) + 3.0f;
    const float ceiling = 0.125f * b + 1.5f;
    const float step = increment.load(kRelaxed);
    const float offset = rightOffset.load(kRelaxed);
    const auto targetGain = [&](float p) {
        const float t = p <= 1.0f ? p : 2.0f - p;
        float f = t * steepness + lift;
        if (f < 0.0f) f = 0.0f;
        if (f > ceiling) f = ceiling;
        // Blends from unity to the full swing: f = 0 with a = 0.5 gives 0.5.
        return (f - 1.0f) * a + 1.0f;
    };

    int32 n = counter;
    float ph = phase;
    float gl = leftGain;
    float gr = rightGain;
    float sl = leftSlope;
    float sr = rightSlope;
    for (int32 s = 0; s < frames; s++) {
        if (--n <= 0) {
            n = kUpdatePeriod;
            ph += step;
            if (ph >= 2.0f) ph -= 2.0f;
            float pr = ph + offset;
            if (pr > 2.0f) pr -= 2.0f;
            // Each ramp starts from the gain actually reached, so rounding errors do not build up.
            sl = (targetGain(ph) - gl) * (1.0f / float(kUpdatePeriod));
            sr = (targetGain(pr) - gr) * (1.0f / float(kUpdatePeriod));
        }
        left[s] *= gl;
        gl += sl;
        right[s] *= gr;
        gr += sr;
    }
    counter = n;
    phase = ph;
    leftGain = gl;
    rightGain = gr;
    leftSlope = sl;
    rightSlope = sr;
}
