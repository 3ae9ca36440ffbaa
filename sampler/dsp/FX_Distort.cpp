/*
 * Shapes each channel by tone filter, drive, clipper and dry/wet mix, in that order. Parameter
 * changes are turned into coefficients once, in applyParameter, and process reads them at the
 * start of a block; only the filter state of each channel lives on between blocks. The two static
 * helpers hold the texts for drive, bias and output, so that another effect can show the same
 * controls.
 */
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
    // The tone coefficient needs the new rate, so this comes before the parameters are applied
    // again.
    active = storeRate(rate);
    lowPass[0] = 0.0f;
    lowPass[1] = 0.0f;
    reapplyParameters();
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
        // From 1 at v = 0 to exp(6.9), about 992 or 60 dB, at v = 1.
        drive.store(std::exp(6.9f * v), kRelaxed);
        break;
    case 3:
        // Runs from -1 to 3. The value 0 at v = 0.25 leaves the pure cubic, and 1 at v = 0.5,
        // shown as 0 %, leaves the signal straight up to the clipping point.
        shape.store(4.0f * v - 1.0f, kRelaxed);
        break;
    case 4:
        level.store(0.5f * v * v, kRelaxed);
        break;
    case 5:
        // The control has a neutral zone from 0.49 to 0.51. There the coefficient 1 makes the
        // low-pass equal its input; the flag must be false as well, since the difference taken in
        // high mode would then be 0.
        if (v > 0.51f) {
            const float t = v - 0.51f;
            toneCoef.store(smoothing(50000.0f * t * t * t + 50.0f, invSampleRate), kRelaxed);
            toneHigh.store(true, kRelaxed);
        } else if (v >= 0.49f) {
            toneCoef.store(1.0f, kRelaxed);
            toneHigh.store(false, kRelaxed);
        } else {
            // Rises from 500 at v = 0 to about 35800 just below the neutral zone, so turning down
            // from the centre darkens the sound step by step.
            toneCoef.store(smoothing(300000.0f * v * v * v + 500.0f, invSampleRate), kRelaxed);
            toneHigh.store(false, kRelaxed);
        }
        break;
    default:
        break;
    }
}

bool FX_Distort::nameDriveControl(int32 index, char* text) {
    static const char* const names[] = {"Drive", "Bias", "Out"};
    // Positions 2 to 4 map to the three names; the false result tells the caller to fall back on
    // the base class.
    if (index < 2 || index > 4) return false;
    copyText(text, names[index - 2]);
    return true;
}

// Takes the value as an argument because a static function has no parameters of its own to read.
bool FX_Distort::showDriveControl(int32 index, float v, char* text) {
    if (index == 2 || index == 4)
        formatNumber(text, 100.0f * v, 0, " %");
    else if (index == 3)
        formatSigned(text, 200.0f * v - 100.0f, 0, " %");
    else
        return false;
    return true;
}

void FX_Distort::getParameterName(int32 index, char* text) {
    if (!text) return;
    if (index == 5)
        copyText(text, "Tone");
    else if (!nameDriveControl(index, text))
        FX::getParameterName(index, text);
}

void FX_Distort::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    if (index == 5)
        formatSigned(text, 200.0f * v - 100.0f, 0, " %");
    else if (!showDriveControl(index, v, text))
        FX::getParameterDisplay(index, text);
}

void FX_Distort::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    const float m = mix.load(kRelaxed);
    // Fully dry blocks leave the filter state untouched, so it resumes from its last value when
    // the mix is raised.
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
                // k is the square of v, which is 1 at the limit, so the curve meets the clipped
                // part without a step, and the output there is plus or minus out for every bias.
                k = 1.0f;
            } else {
                k = v * v;
            }
            // With v = 0.5 the cubic part is 0.125; a bias of 0 gives 0.125 x out, and a bias of 1
            // gives 0.5 x out.
            const float wet = (k * v + (v - k * v) * bias) * out;
            io[s] = x + (wet - x) * m;
        }
        lowPass[ch] = lp;
    }
    flipDenormalOffset();
}
