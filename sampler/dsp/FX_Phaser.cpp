/*
 * Sweeps notches through two channels by mixing each with a phase-shifted copy of itself.
 * Parameters become rate-scaled atomics in applyParameter, process loads them once, and an LFO
 * step every 32 samples sets a coefficient ramp for each channel. The stage memories, ramps and
 * phase persist between blocks as plain members, so setSampleRate must not overlap process.
 */
#include "sampler/dsp/FX_Phaser.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

inline float limitCoefficient(float c) {
    // Written as a negated comparison so that NaN ends at the lower limit too.
    if (!(c >= -FX_Phaser::kCoefficientLimit)) return -FX_Phaser::kCoefficientLimit;
    return c > FX_Phaser::kCoefficientLimit ? FX_Phaser::kCoefficientLimit : c;
}

} // namespace

FX_Phaser::FX_Phaser() {
    setKind(1, kKindNone, 0.0f);
    setKind(2, kKindRate, 0.5f);
    setKind(3, kKindDepth, 0.5f);
    setKind(4, kKindFeedback, 0.0f);
    setKind(5, kKindPhase, 0.5f);
    setKind(6, kKindNone, 0.5f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Phaser::~FX_Phaser() = default;

void FX_Phaser::setSampleRate(float rate) {
    // Zero, negative and NaN rates also fail this test and become the lowest rate, so the
    // divisions by sampleRate stay finite.
    sampleRate = rate >= kLowestRate ? rate : kLowestRate;
    invSampleRate = 1.0f / sampleRate;
    for (Channel& channel : channelState)
        channel = Channel();
    updateCounter = 1;
    phase = 0.0f;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

float FX_Phaser::getRate() const {
    return std::exp(5.991464f * paramValue[2] - 2.995732f);
}

float FX_Phaser::getCoefficient(int32 channel) const {
    return channel == 0 || channel == 1 ? channelState[channel].coefficient : 0.0f;
}

void FX_Phaser::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Phaser::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        // A cycle of 2 phase units and 32 samples per update make 64: 1 Hz at 44100 Hz gives
        // 0.00145.
        increment.store(64.0f * getRate() / sampleRate, kRelaxed);
        break;
    case 3: {
        const float x = 160.0f * v;
        depth.store(x * x / sampleRate, kRelaxed);
        break;
    }
    case 4:
        feedback.store(0.97f * v, kRelaxed);
        break;
    case 5:
        stereoOffset.store(2.0f * v, kRelaxed);
        break;
    case 6: {
        const float x = 29.5f * v;
        // With centre and depth both at 1 the sweep peaks at (26172 + 25600) / sampleRate - 1:
        // 0.17 at 44100 Hz, but 1.59 at 20000 Hz, where limitCoefficient steps in.
        centre.store((x * x * x + 500.0f) / sampleRate - 1.0f, kRelaxed);
        break;
    }
    default:
        break;
    }
}

void FX_Phaser::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 5:
        copyText(text, "Stereo");
        break;
    case 6:
        copyText(text, "Center");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Phaser::process(float* channels[2], int32 frames, double) {
    if (!channels || !channels[0] || !channels[1]) return;
    const float inc = increment.load(kRelaxed);
    const float d = depth.load(kRelaxed);
    const float c0 = centre.load(kRelaxed);
    const float offsetPhase = stereoOffset.load(kRelaxed);
    const float fb = feedback.load(kRelaxed);
    const float m = mix.load(kRelaxed);
    // Mix 0 gives dry 1 and wet 0, mix 1 the reverse, and 0.5 gives 0.75 for both.
    const float dry = 1.0f - m * m;
    const float wet = 2.0f * m - m * m;
    const float offset = denormalOffset;

    int32 counter = updateCounter;
    for (int32 s = 0; s < frames; s++) {
        if (counter <= 1) {
            phase += inc;
            // The wrap from 1 to -1 causes no jump, as the sweep uses the squared phase.
            if (phase > 1.0f) phase -= 2.0f;
            float rightPhase = phase + offsetPhase;
            if (rightPhase > 1.0f) rightPhase -= 2.0f;
            const float targets[2] = {limitCoefficient(phase * phase * d + c0),
                                      limitCoefficient(rightPhase * rightPhase * d + c0)};
            for (int32 ch = 0; ch < 2; ch++)
                channelState[ch].slope = (targets[ch] - channelState[ch].coefficient) / float(kUpdatePeriod);
            counter = kUpdatePeriod;
        } else {
            counter--;
        }

        for (int32 ch = 0; ch < 2; ch++) {
            Channel& state = channelState[ch];
            // Stepping before use brings the coefficient to its target on the 32nd sample of the
            // ramp.
            const float c = state.coefficient += state.slope;
            const float x = channels[ch][s] + offset;
            // Feedback takes the previous sample's output. Allpass stages have unit gain, so the
            // factor of at most 0.97 keeps the loop decaying.
            float y = x + fb * state.last;
            for (float& stage : state.state) {
                const float u = y;
                // First-order allpass with a single memory: stage must be updated from the new y
                // and the stage's own input u.
                y = c * u + stage;
                stage = u - c * y;
            }
            state.last = y;
            channels[ch][s] = y * wet + x * dry;
        }
    }
    updateCounter = counter;
    flipDenormalOffset();
}
