/*
 * Delays the summed input in one line and returns it through two moving taps, one per output.
 * Every 256 samples process advances the two LFO phases and aims each reader at a new delay;
 * between updates the readers glide by a fixed step. Increment, depth and pre-delay are held in
 * units that depend on the sample rate, so setSampleRate stores the rate first and then re-applies
 * every parameter.
 */
#include "sampler/dsp/FX_Chorus.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr float kTwoPi = 6.2831853f;

} // namespace

FX_Chorus::FX_Chorus() {
    setKind(1, kKindNone, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

void FX_Chorus::setSampleRate(float rate) {
    prepareLine(rate);
    phases[0] = phases[1] = 0.0f;
    reapplyParameters();
}

void FX_Chorus::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Chorus::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        increment.store(677.2988f * getRate() / sampleRate, kRelaxed);
        // applyDepth narrows the sweep at faster rates, so a new rate needs a new depth too. With
        // both controls at 0.5, the rate is 1 Hz and the depth about 110 samples at 44.1 kHz.
        applyDepth(0.5f);
        break;
    case 3:
        applyDepth(0.5f);
        break;
    case 4:
        // The added sample keeps the shortest delay at 1, the lower limit process passes to aim.
        preDelay.store(0.024f * sampleRate * v + 1.0f, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Chorus::getParameterName(int32 index, char* text) {
    if (!text) return;
    if (index == 4) {
        copyText(text, "Pre Del");
        return;
    }
    FX::getParameterName(index, text);
}

void FX_Chorus::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    if (index == 4) {
        // "%4.1f ms": the number right-aligned in four characters.
        char number[kTextSize];
        formatNumber(number, 24.0f * getParameter(index), 1, "");
        const size_t digits = std::strlen(number);
        char padded[kTextSize + 4] = "   ";
        // 6.0 has three characters, so one blank goes in front and the text reads " 6.0 ms".
        const size_t blanks = digits < 4 ? 4 - digits : 0;
        std::memcpy(padded + blanks, number, digits + 1);
        std::strcat(padded, " ms");
        copyText(text, padded);
        return;
    }
    FX::getParameterDisplay(index, text);
}

void FX_Chorus::process(float* channels[2], int32 frames, double) {
    if (!line || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = ringLength;
    // The interpolation reads one entry past the tap; the oldest entry is about to be overwritten.
    const float longest = float(n - 2);
    const float inc = increment.load(kRelaxed);
    const float d = depth.load(kRelaxed);
    const float pre = preDelay.load(kRelaxed);
    const float m = mix.load(kRelaxed);
    // At m = 0.5 dry is 0.75 and wet 0.375; at m = 1 they are 0 and 0.5, the half making up for
    // the line holding the sum of both channels.
    const float dry = 1.0f - m * m;
    const float wet = (2.0f * m - m * m) * 0.5f;

    int32 wp = writePosition;
    int32 counter = updateCounter;
    for (int32 s = 0; s < frames; s++) {
        // The counter carries over between blocks, so the update spacing does not depend on the
        // block size; prepareLine sets it to 1 so that the first sample aims the readers.
        if (counter <= 1) {
            phases[0] += inc;
            if (phases[0] > kTwoPi) phases[0] -= kTwoPi;
            phases[1] += 1.41f * inc;
            if (phases[1] > kTwoPi) phases[1] -= kTwoPi;
            // The sine plus 1 spans 0 to 2, so the delay moves between pre and pre + 2 d.
            const float targetLeft = (std::sin(phases[0]) + 1.0f) * d + pre;
            const float targetRight = (std::cos(phases[1]) + 1.0f) * d + pre;
            readers[0].aim(targetLeft, 1.0f, longest, wp, n, 1, float(kUpdatePeriod));
            readers[1].aim(targetRight, 1.0f, longest, wp, n, 1, float(kUpdatePeriod));
            counter = kUpdatePeriod;
        } else {
            counter--;
        }

        // Both inputs are saved first because the outputs overwrite them before their sum goes
        // into the line.
        const float l = left[s];
        const float r = right[s];
        const float tapLeft = readTap(0);
        const float tapRight = readTap(1);
        left[s] = dry * l + tapLeft * wet;
        right[s] = dry * r + tapRight * wet;
        writeLine(wp, l + r);
    }
    writePosition = wp;
    updateCounter = counter;
}
