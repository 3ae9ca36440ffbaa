/*
 * Works at two speeds: every 32 samples process turns the input level, the LFO angle and the pedal
 * into a target for the filter coefficient, and every sample runs both channels through the filter
 * with the current one. The setters hand their values over through atomics that process loads once
 * per block. After setSampleRate a synced LFO needs a call of setTempo, since the beats per update
 * are cleared there.
 */
#include "sampler/dsp/FX_Wah.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr float kTwoPi = 6.2831853f;
// The LFO angle wraps at 32 cycles.
constexpr float kAngleWrap = 201.06194f;

} // namespace

FX_Wah::FX_Wah() {
    setKind(4, kKindNone, 0.0f);
    setKind(5, kKindNone, 0.0f);
    setKind(6, kKindNone, 0.0f);
    setKind(7, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Wah::~FX_Wah() = default;

void FX_Wah::setSampleRate(float rate) {
    // The comparison is written so that NaN also ends at the lowest rate.
    sampleRate = rate >= kLowestRate ? rate : kLowestRate;
    invSampleRate = 1.0f / sampleRate;
    level = 0.0f;
    envelope = 0.0f;
    angle = 0.0f;
    beatsPerUpdate = 0.0f;
    for (Channel& channel : channelState)
        channel = Channel();
    // A count of 1 makes the next sample processed run an update at once.
    updateCounter = 1;
    inputCoefficient = 8000.0f * invSampleRate;
    lowerBound = 1700.0f * invSampleRate;
    range = 14900.0f * invSampleRate - 1700.0f * invSampleRate;
    smoothing = 1500.0f * invSampleRate;
    coefficient = 0.1f;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_Wah::setTempo(float, float beatsPerSample) {
    beatsPerUpdate = float(kUpdatePeriod) * beatsPerSample;
}

float FX_Wah::getRate() const {
    return lfoRate(paramValue[2]);
}

void FX_Wah::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Wah::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 1:
        sync.store(v > 0.5f, kRelaxed);
        break;
    case 2:
        // Both speeds are stored, so switching Sync needs no new value here. The free increment
        // uses the wrap of 32 cycles as 2 pi times the 32 samples of an update: 1 Hz at 44100 Hz
        // gives about 0.00456 radians per update. Changing kUpdatePeriod alone would detune it.
        radiansPerBeat.store(kTwoPi * syncNoteValue(v), kRelaxed);
        increment.store(kAngleWrap * getRate() * invSampleRate, kRelaxed);
        break;
    case 3:
        depth.store(3.0f * v - 1.5f, kRelaxed);
        break;
    case 4:
        pedal.store(v * v, kRelaxed);
        break;
    case 5:
        // The mode changes at 1 / 2.9 and 2 / 2.9, about 0.345 and 0.69. getParameterDisplay
        // repeats the formula and has to match.
        mode.store(std::clamp(int32(2.9f * v), int32(kAutoWah), int32(kModWah)), kRelaxed);
        break;
    case 6:
        damping.store(0.415f - 0.4f * v, kRelaxed);
        break;
    case 7:
        // One knob serves three uses: the envelope's decay in Auto, the reaction of the free LFO's
        // speed to the level, and the phase of the synced LFO.
        tracking.store(3.0f * v - 1.5f, kRelaxed);
        trackingDecay.store(FX::smoothing(4000.0f * v * v + 50.0f, invSampleRate), kRelaxed);
        syncPhaseOffset.store((v - 0.5f) * kTwoPi + 4.5f, kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Wah::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 4:
        copyText(text, "Pedal");
        break;
    case 5:
        copyText(text, "Mode");
        break;
    case 6:
        copyText(text, "Reso");
        break;
    case 7:
        copyText(text, "Tracking");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Wah::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = isValidIndex(index) ? paramValue[index] : 0.0f;
    switch (index) {
    case 2:
        if (sync.load(kRelaxed))
            syncNoteName(text, v);
        else
            formatNumber(text, getRate(), 2, " Hz");
        break;
    case 3:
    case 7: {
        // "%4.0f %%": the number right-aligned in four characters.
        char number[kTextSize];
        formatNumber(number, 200.0f * v - 100.0f, 0, " %");
        const size_t length = std::strlen(number);
        // The suffix takes two of the six characters: "50 %" gets two spaces, "-100 %" none.
        const size_t pad = length < 6 ? 6 - length : 0;
        char padded[kTextSize + 8];
        std::memset(padded, ' ', pad);
        std::memcpy(padded + pad, number, length + 1);
        copyText(text, padded);
        break;
    }
    case 5: {
        static const char* const names[] = {"Auto Wah", "Pedal Wah", "Mod Wah"};
        copyText(text, names[std::clamp(int32(2.9f * v), 0, 2)]);
        break;
    }
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Wah::process(float* channels[2], int32 frames, double songPositionBeats) {
    if (!channels || !channels[0] || !channels[1]) return;
    const int32 currentMode = mode.load(kRelaxed);
    const bool synced = sync.load(kRelaxed);
    const float b = currentMode == kAutoWah ? trackingDecay.load(kRelaxed) : 0.1f * smoothing;
    const float p = pedal.load(kRelaxed);
    const float d = depth.load(kRelaxed);
    const float q = damping.load(kRelaxed);
    const float track = tracking.load(kRelaxed);
    const float m = mix.load(kRelaxed);
    const float dryLowpass = 1.0f - m * m;
    float inc = increment.load(kRelaxed);
    if (synced) {
        const double perBeat = radiansPerBeat.load(kRelaxed);
        // Each block takes the angle from the song position, so a jump in the song carries the LFO
        // along; the increment moves it on within the block.
        angle = float(syncedTurn(songPositionBeats, perBeat, double(kTwoPi))) - 3.14159265f +
                syncPhaseOffset.load(kRelaxed);
        inc = float(perBeat) * beatsPerUpdate;
    }
    const float offset = denormalOffset;

    int32 counter = updateCounter;
    for (int32 s = 0; s < frames; s++) {
        if (--counter <= 0) {
            // Silence gives ln 0.1 + 1.3, about -1.0. The envelope starts at 0, jumps to a higher
            // value at once and otherwise shrinks towards 0, not towards that floor.
            const float levelNow = std::log(0.1f + level) + 1.3f;
            envelope = levelNow > envelope ? levelNow : envelope * (1.0f - b);
            const float speed = synced ? 1.0f : std::clamp(envelope * track + 1.0f, 0.5f, 2.0f);
            angle += inc * speed;
            if (angle > kAngleWrap) angle -= kAngleWrap;
            float f = p;
            // Clamping the cosine to half its height flattens the peaks, so the sweep dwells at
            // both ends.
            if (currentMode == kModWah)
                f = std::clamp(-std::cos(angle), -0.5f, 0.5f) * d + p;
            else if (currentMode == kAutoWah)
                f = d * envelope + p;
            f = std::clamp(f, 0.0f, 1.0f);
            coefficient += (std::min(f * range + lowerBound, kCoefficientLimit) - coefficient) * smoothing;
            level = 0.0f;
            counter = kUpdatePeriod;
        }
        const float k = coefficient;
        const float l = channels[0][s];
        const float r = channels[1][s];
        for (int32 ch = 0; ch < 2; ch++) {
            Channel& state = channelState[ch];
            const float in = ch == 0 ? l : r;
            const float x = 0.5f * in - state.lowpass + offset;
            // x - x * x peaks at 0.25 for x = 0.5, so the two branches meet there; 0.4 becomes
            // 0.24. Negative values are not limited.
            if (state.low > 0.5f)
                state.low = 0.25f;
            else if (state.low > 0.0f)
                state.low -= state.low * state.low;
            state.lowpass += x * inputCoefficient;
            // The band step below uses the low value just updated; swapping the two lines would
            // change the filter.
            state.low += k * state.band;
            state.band -= (state.low + x + state.band * q) * k;
            // A mix of 0 passes the input unchanged; at 1 only 4 * low remains.
            channels[ch][s] = in + (4.0f * state.low + dryLowpass * state.lowpass - in) * m;
        }
        level += (l + r) * (l + r);
    }
    // The count carries over, so blocks of 20 samples still update every 32.
    updateCounter = counter;
    flipDenormalOffset();
}
