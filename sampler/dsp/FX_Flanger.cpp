/*
 * Stereo frames are written downwards through an interleaved ring while one interpolating reader
 * follows at a delay that is aimed anew every 256 samples. What the reader returns is both the wet
 * signal and the feedback for the next sample, so it is kept between blocks. Depth, pre-delay and
 * LFO increment are stored in samples or per update and must be derived again whenever the sample
 * rate changes, which setSampleRate does last.
 */
#include "sampler/dsp/FX_Flanger.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr float kTwoPi = 6.2831853f;

} // namespace

FX_Flanger::FX_Flanger() {
    setKind(1, kKindNone, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindFeedback, 0.75f);
    setKind(5, kKindNone, 0.5f);
    reader.reset(1);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Flanger::~FX_Flanger() {
    releaseBuffer(line, lineLength);
}

void FX_Flanger::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    writePosition = 1;
    reader.reset(1);
    updateCounter = 1;
    phase = 0.0f;
    lastLeft = lastRight = 0.0f;
    // The count is truncated before it is doubled, so n is even and the frames stay aligned. At
    // 44.1 kHz that is 2 * 1102 = 2204 entries, plus 2 for the guard frame.
    const int32 n = isSupportedRate(rate) ? 2 * int32(0.025f * rate) : 0;
    ringLength = prepareBuffer(line, lineLength, n > 0 ? n + 2 : 0) ? n : 0;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

float FX_Flanger::getRate() const {
    // An exponential scale: 0 gives 0.05 Hz, 0.5 gives 1 Hz and 1 gives 20 Hz.
    return std::exp(5.991464f * paramValue[2] - 2.995732f);
}

float FX_Flanger::getReaderDelay() const {
    return line ? reader.delay(writePosition, ringLength, 2) : 0.0f;
}

void FX_Flanger::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Flanger::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        // The factor is 2 pi times kUpdatePeriod, as the phase moves once per 256 samples. At 44.1
        // kHz and 20 Hz one step is about 0.73 rad, so a single subtraction in process wraps the
        // phase.
        increment.store(1608.4955f * getRate() / sampleRate, kRelaxed);
        break;
    case 3:
        // Depth and pre-delay reach 12 ms each, together 24 ms. At 44.1 kHz that is about 1058
        // samples, inside the longest delay of 1100.
        depth.store(0.012f * sampleRate * v, kRelaxed);
        break;
    case 4:
        // The magnitude stays at or below 0.95, so the loop loses level on each pass.
        feedback.store(-0.95f * v, kRelaxed);
        break;
    case 5:
        preDelay.store(0.012f * sampleRate * v, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Flanger::getParameterName(int32 index, char* text) {
    if (!text) return;
    if (index == 5) {
        copyText(text, "Pre Del");
        return;
    }
    FX::getParameterName(index, text);
}

void FX_Flanger::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    if (index == 3 || index == 5) {
        formatNumber(text, 12.0f * getParameter(index), 2, " ms");
        return;
    }
    FX::getParameterDisplay(index, text);
}

void FX_Flanger::process(float* channels[2], int32 frames, double) {
    if (!line || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = ringLength;
    // The interpolation reads one frame past the tap, and the oldest frame is the next to be written.
    const float longest = float(n / 2 - 2);
    const float inc = increment.load(kRelaxed);
    const float d = depth.load(kRelaxed);
    const float pre = preDelay.load(kRelaxed);
    const float fb = feedback.load(kRelaxed);
    const float m = mix.load(kRelaxed);
    const float dry = 1.0f - m * m;
    const float wet = (2.0f * m - m * m) * 0.5f;
    const float offset = denormalOffset;

    int32 wp = writePosition;
    int32 counter = updateCounter;
    float lastL = lastLeft;
    float lastR = lastRight;
    for (int32 s = 0; s < frames; s++) {
        if (counter <= 1) {
            phase += inc;
            if (phase > kTwoPi) phase -= kTwoPi;
            // A sweep deeper than the pre-delay goes negative and is mirrored: depth 400,
            // pre-delay 100 and a sine of -1 give -300, read as a delay of 300 samples.
            reader.aim(std::fabs(std::sin(phase) * d + pre), 0.0f, longest, wp, n, 2, float(kUpdatePeriod));
            counter = kUpdatePeriod;
        } else {
            counter--;
        }

        const float l = left[s];
        const float r = right[s];
        line[wp] = fb * lastL + l + offset;
        line[wp - 1] = fb * lastR + r + offset;
        wp -= 2;
        // After the frame at 1 and 0 is written, wp is -1. The copy behind the end lets a tap at b
        // = n - 1 read b + 2 and b + 1 without a wrap, and n - 1 is odd again, as the left entry
        // needs.
        if (wp < 0) {
            line[n] = line[0];
            line[n + 1] = line[1];
            wp = n - 1;
        }

        const int32 b = reader.position;
        const float f = reader.fraction;
        lastL = line[b] + (line[b + 2] - line[b]) * f;
        lastR = line[b - 1] + (line[b + 1] - line[b - 1]) * f;
        // dry and wet follow 1 - m^2 and m - m^2 / 2, so mix 0.5 gives 0.75 and 0.375.
        left[s] = l * dry - lastL * wet;
        right[s] = r * dry - lastR * wet;
        reader.advance(n, 2);
    }
    writePosition = wp;
    updateCounter = counter;
    lastLeft = lastL;
    lastRight = lastR;
    flipDenormalOffset();
}
