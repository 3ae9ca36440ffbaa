/*
 * Shapes each channel with two resonant filters whose tuning is recomputed once every 32 samples
 * and held in between. At each update the summed input level drives an envelope, the LFO phase
 * advances, and both join the vowel position to give a point on the formant table, from which the
 * two filter coefficients are interpolated. The update counter, phase, envelope and filter states
 * carry over between blocks, so update spacing does not depend on block size. Settings arrive
 * through atomics loaded at the start of process.
 */
#include "sampler/dsp/FX_TalkBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr float kTwoPi = 6.2831853f;

// The vowel path: first and second formant in Hz; the last pair repeats the first.
constexpr float kFormants[FX_TalkBox::kSegments + 1][2] = {
    {300, 900},  {350, 800},  {410, 800},  {540, 850},  {700, 940},  {780, 1090}, {880, 1400},
    {650, 1700}, {550, 1750}, {410, 2020}, {300, 2450}, {300, 2020}, {360, 1760}, {440, 1350},
    {520, 1030}, {550, 880},  {450, 680},  {300, 770},  {300, 900}};

// The squared term runs from 126 at v = 0 through 32.25 at v = 0.5 to 1 at v = 1, so the steps
// become finer towards the upper end.
float envelopeCoefficient(float v, float radiansPerSample) {
    const float c = 1.0f - v;
    return FX::smoothing(125.0f * c * c + 1.0f, radiansPerSample);
}

} // namespace

FX_TalkBox::FX_TalkBox() {
    // Has to precede applyParameter, which uses the 2 pi / rate form for the LFO increment and the
    // envelope coefficients.
    invSampleRate = kTwoPi / sampleRate;
    for (int32 i = 4; i < 8; i++)
        setKind(i, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_TalkBox::~FX_TalkBox() = default;

float FX_TalkBox::formant1(int32 pair) {
    return kFormants[std::clamp(pair, 0, kSegments)][0];
}

float FX_TalkBox::formant2(int32 pair) {
    return kFormants[std::clamp(pair, 0, kSegments)][1];
}

void FX_TalkBox::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = kTwoPi / rate;
    k1 = k2 = 0.0f;
    // Clears the tempo as well, so setTempo has to be called after a rate change before a synced
    // LFO moves within a block again.
    beatsPerUpdate = 0.0f;
    envelope = 0.0f;
    level = 0.0f;
    phase = 0.0f;
    for (Channel& channel : channelState)
        channel = Channel();
    // Makes the very first sample run an update; until then k1 and k2 are 0 and the filters would
    // not respond.
    updateCounter = 1;
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_TalkBox::setTempo(float, float beatsPerSample) {
    beatsPerUpdate = float(kUpdatePeriod) * beatsPerSample;
}

float FX_TalkBox::getRate() const {
    return lfoRate(paramValue[2]);
}

void FX_TalkBox::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_TalkBox::applyParameter(int32 index) {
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
        unitsPerBeat.store(2.0f * syncNoteValue(v), kRelaxed);
        // One LFO cycle is 2 phase units. 10 * 2 pi is about 62.8, close to the 64 that 2 units
        // times 32 samples would take, so 1 Hz at 48 kHz steps by about 0.0013 per update.
        increment.store(10.0f * getRate() * invSampleRate, kRelaxed);
        break;
    case 3: {
        const float d = v - 0.5f;
        // The cube is flat around the centre and keeps the sign: v = 0.75 moves the vowel by up to
        // 1.56 segments, v = 1 by up to 12.5, and v = 0.5 not at all.
        lfoDepth.store(100.0f * d * d * d, kRelaxed);
        break;
    }
    case 4:
        vowel.store(16.0f * v, kRelaxed);
        break;
    case 5: {
        const float d = v - 0.5f;
        envelopeModulation.store(100.0f * d * d * d, kRelaxed);
        break;
    }
    case 6:
        attack.store(envelopeCoefficient(v, invSampleRate), kRelaxed);
        break;
    case 7:
        release.store(envelopeCoefficient(v, invSampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_TalkBox::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 4:
        copyText(text, "Vowel");
        break;
    case 5:
        copyText(text, "Env Mod");
        break;
    case 6:
        copyText(text, "Env Att");
        break;
    case 7:
        copyText(text, "Env Rel");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_TalkBox::getParameterDisplay(int32 index, char* text) {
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
    case 5:
        formatSigned(text, 200.0f * v - 100.0f, 0, " %");
        break;
    case 4: {
        static const char* const names[] = {"OO", "OU", "AH", "AA", "EH", "EE", "ER", "UH", "OH"};
        // 8.9 v gives nine names, each covering roughly two path segments: v = 0.5 gives 4, "EH",
        // at path position 8.
        copyText(text, names[std::clamp(int32(8.9f * v), 0, 8)]);
        break;
    }
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_TalkBox::process(float* channels[2], int32 frames, double songPositionBeats) {
    if (!channels || !channels[0] || !channels[1]) return;
    const bool synced = sync.load(kRelaxed);
    float inc = increment.load(kRelaxed);
    if (synced) {
        const double perBeat = unitsPerBeat.load(kRelaxed);
        // Each block takes its phase from the song position, so the LFO follows when the host
        // jumps; inc only carries it through the updates within the block.
        phase = float(syncedTurn(songPositionBeats, perBeat, 2.0)) - 0.5f;
        inc = float(perBeat) * beatsPerUpdate;
    }
    const float position = vowel.load(kRelaxed);
    const float depth = lfoDepth.load(kRelaxed);
    const float envMod = envelopeModulation.load(kRelaxed);
    const float att = attack.load(kRelaxed);
    const float rel = release.load(kRelaxed);
    const float m = mix.load(kRelaxed);
    const float dry = 1.0f - m * m;
    const float wet = 0.5f * m;
    const float offset = denormalOffset;

    int32 counter = updateCounter;
    for (int32 s = 0; s < frames; s++) {
        if (--counter <= 0) {
            // level is the sum of abs(l + r) since the last update, up to 64 for 32 samples at
            // full scale on both sides. It must be used before it is cleared for the next stretch.
            envelope += (level > envelope ? att : rel) * (level - envelope);
            level = 0.0f;
            phase += inc;
            if (phase > 1.0f) phase -= 2.0f;
            // In silence log(0.1) + 2.3 is nearly 0, so the envelope leaves the vowel where it is
            // set; the 0.1 also keeps the logarithm finite. The absolute value turns the phase
            // ramp from -1 to 1 into a triangle.
            float p = (std::log(0.1f + envelope) + 2.3f) * envMod + std::fabs(phase) * depth + position;
            // Far outside the path every position is as good as another; keep the wrap short.
            if (!std::isfinite(p)) p = 0.0f;
            // fmod keeps the sign, so a negative remainder is lifted by one lap: -0.5 becomes
            // 17.5, halfway between the last two table rows, giving 300 and 835 Hz.
            p = std::fmod(p, float(kSegments));
            if (p < 0.0f) p += float(kSegments);
            int32 segment = int32(p);
            // A tiny negative p can round to exactly 18 when the lap is added; segment + 1 would
            // then read past the table. Row 0 equals row 18, so the sound is the same.
            if (segment >= kSegments) segment = 0;
            const float t = p - std::floor(p);
            const float f1 = kFormants[segment][0] + (kFormants[segment + 1][0] - kFormants[segment][0]) * t;
            const float f2 = kFormants[segment][1] + (kFormants[segment + 1][1] - kFormants[segment][1]) * t;
            // 300 Hz at 48 kHz gives about 0.039. The limit takes effect only at low rates, for
            // 2450 Hz below about 11 kHz.
            k1 = std::min(f1 * invSampleRate, kCoefficientLimit);
            k2 = std::min(f2 * invSampleRate, kCoefficientLimit);
            counter = kUpdatePeriod;
        }
        const float l = channels[0][s] + offset;
        const float r = channels[1][s] + offset;
        for (int32 ch = 0; ch < 2; ch++) {
            Channel& state = channelState[ch];
            const float c = ch == 0 ? l : r;
            // The low state moves first and the band update uses its new value; this order is part
            // of the filter's recurrence. The small factor 0.07 is the damping, which makes the
            // formant peaks narrow and strong.
            state.low1 += k1 * state.band1;
            state.band1 -= (0.07f * state.band1 - c + state.low1) * k1;
            state.low2 += k2 * state.band2;
            // This is the high-pass output with its sign reversed, kept because it both updates
            // band2 and enters the mix. Subtracting it below adds the second filter's high-pass to
            // the first filter's low-pass.
            const float h2 = 0.07f * state.band2 - c + state.low2;
            state.band2 -= k2 * h2;
            channels[ch][s] = dry * c + wet * (state.low1 - h2);
        }
        level += std::fabs(l + r);
    }
    updateCounter = counter;
    flipDenormalOffset();
}
