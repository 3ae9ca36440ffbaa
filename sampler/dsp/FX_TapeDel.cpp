/*
 * Splits the echo between setters and the audio loop: the setters turn parameters, tempo and
 * sample rate into coefficients held in atomics, and process loads them once per block. The tape
 * is written from high to low positions, so a head placed above the write position reads what was
 * recorded that many samples earlier. setSampleRate has to run before process, because it requests
 * the tape and clears the running state.
 */
#include "sampler/dsp/FX_TapeDel.h"

#include "sampler/dsp/FX_Delay.h"

#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// With the write position and the head delay both at most n - 1, their sum stays below 2n, so
// process needs a single subtraction to wrap a head.
inline int32 limitHead(int32 k, int32 length) {
    return k < 0 ? 0 : (k > length - 1 ? length - 1 : k);
}

inline int32 down(int32 position, int32 length) {
    return position == 0 ? length - 1 : position - 1;
}

} // namespace

FX_TapeDel::FX_TapeDel() {
    setKind(2, kKindDelay, 0.5f);
    setKind(3, kKindFeedback, 0.5f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_TapeDel::~FX_TapeDel() {
    releaseBuffer(tape, tapeLength);
}

void FX_TapeDel::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    writePosition = 0;
    lowState = 0.0f;
    recordState = 0.0f;
    follower = 1.0f;
    for (float& entry : table)
        entry = 0.0f;
    tableWrite = kTableSize - 1;
    readerPosition = 0;
    readerFraction = 0.0f;
    readerStep = -1.0f;
    // At 44100 Hz the limit is about 5.5 samples. It and the tape length must be set before the
    // loop below, which derives the wander depth and the head delays from them.
    driftLimit = 0.0025f * rate * 0.05f;
    prepareBuffer(tape, tapeLength, isSupportedRate(rate) ? toSamples(kTapeTime * rate) : 0);
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
}

void FX_TapeDel::setTempo(float, float beatsPerSample) {
    samplesPerBeat = FX_Delay::samplesPerBeatFrom(beatsPerSample, samplesPerBeat);
    // A free delay ignores the tempo, but the beat length is kept for the moment Sync is switched
    // on.
    if (synced) {
        delayLength = beatsPerDelay * samplesPerBeat;
        applyHeads();
    }
}

void FX_TapeDel::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_TapeDel::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 1:
    case 2:
        applyDelay();
        applyHeads();
        break;
    case 3:
        feedback.store(0.25f * v * v, kRelaxed);
        break;
    case 4:
        // The coefficients have the one-pole form 1 - exp(-w / rate). At 44100 Hz, raising this
        // parameter from 0 to 1 lowers the recording coefficient from about 0.73 to 0.15, while
        // the low one rises from exactly 0, which process tests for, to about 0.11.
        recordCoefficient.store(1.0f - std::exp(-(57000.0f - 50000.0f * v) / sampleRate), kRelaxed);
        lowCoefficient.store(1.0f - std::exp(-5000.0f * v / sampleRate), kRelaxed);
        followerCoefficient.store(1.0f - std::exp(-std::exp(6.9f * v) / sampleRate), kRelaxed);
        driftDepth.store(v * v * driftLimit, kRelaxed);
        boost.store(1.0f + v * v, kRelaxed);
        break;
    default:
        applyHeads();
        break;
    }
}

void FX_TapeDel::applyDelay() {
    synced = paramValue[1] > 0.5f;
    const float x = paramValue[2];
    beatsPerDelay = 1.0f / syncNoteValue(1.0f - x);
    // Free times run from 0.05 s to 3 s, just inside the tape; 0.5 gives 0.7875 s. Synced times
    // have no such bound and rely on the halving in applyHeads.
    delayLength = synced ? beatsPerDelay * samplesPerBeat : (2.95f * x * x + 0.05f) * sampleRate;
}

void FX_TapeDel::applyHeads() {
    // The heads sit within the tape: a longer delay is halved until it fits.
    float d = delayLength;
    // An infinite length would stay infinite however often it is halved, so it must not enter the
    // loop. With a tape of 132741 samples, 176400 becomes 88200.
    if (tapeLength > 0 && std::isfinite(d))
        while (d >= float(tapeLength))
            d *= 0.5f;
    for (int32 i = 0; i < kHeadCount; i++)
        headDelay[i].store(toSamples((0.875f * paramValue[5 + i] + 0.125f) * d), kRelaxed);
    pan.store(0.5f - 0.5f * paramValue[9], kRelaxed);
    volume.store(2.0f * paramValue[10] * paramValue[10], kRelaxed);
}

int32 FX_TapeDel::getHeadDelay(int32 head) const {
    return head >= 0 && head < kHeadCount ? headDelay[head].load(kRelaxed) : 0;
}

void FX_TapeDel::getParameterName(int32 index, char* text) {
    if (!text) return;
    static const char* const names[] = {"Sync",   "Delay",  "Feedback", "Vintage", "Head 1",
                                        "Head 2", "Head 3", "Head 4",   "Pan 3+4", "Vol 3+4"};
    if (index >= 1 && index <= 10 && index != 3)
        copyText(text, names[index - 1]);
    else
        FX::getParameterName(index, text);
}

void FX_TapeDel::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 2:
        if (synced)
            syncNoteName(text, 1.0f - v);
        else
            formatNumber(text, delayLength / sampleRate, 3, " s");
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        // This is the share used in applyHeads, in percent; the two formulas have to change
        // together.
        formatNumber(text, 87.5f * v + 12.5f, 1, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_TapeDel::process(float* channels[2], int32 frames, double) {
    if (!tape || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const int32 n = tapeLength;

    int32 head[kHeadCount];
    for (int32 i = 0; i < kHeadCount; i++) {
        head[i] = writePosition + limitHead(headDelay[i].load(kRelaxed), n);
        if (head[i] >= n) head[i] -= n;
    }
    const float p = pan.load(kRelaxed);
    const float vol = volume.load(kRelaxed);
    const float gainBoost = boost.load(kRelaxed);
    const float m = mix.load(kRelaxed);
    const float wet = m * 0.25f * gainBoost;
    const float dry = 1.0f - m * m;
    const float loop = gainBoost * feedback.load(kRelaxed);
    const float k1 = lowCoefficient.load(kRelaxed);
    const float k2 = recordCoefficient.load(kRelaxed);
    const float kf = followerCoefficient.load(kRelaxed);
    const float depth = driftDepth.load(kRelaxed);
    const float offset = denormalOffset;

    float s1 = lowState;
    float s2 = recordState;
    float f = follower;
    int32 wp = writePosition;
    for (int32 i = 0; i < frames; i++) {
        // The outputs overwrite these buffers before the recording input is formed, so the dry
        // samples are kept first.
        const float l = left[i];
        const float r = right[i];
        const float h1 = tape[head[0]];
        const float h2 = tape[head[1]];
        const float h3 = tape[head[2]];
        const float h4 = tape[head[3]];

        const float back = h3 + h4;
        // At p = 0.5 both sides get half of h3 + h4; at 0 the left gets h4 and the right h3.
        const float mixed = h4 + (h3 - h4) * p;
        left[i] = dry * l + (mixed * vol + h2) * wet;
        right[i] = dry * r + ((back - mixed) * vol + h1) * wet;

        // The follower never falls below 1, so the division is safe.
        const float level = 3.0f * std::fabs(back);
        const float target = f < level ? level : 1.0f;
        f = f - (f - target) * kf;
        const float u = loop / f * back;

        const float x = l + r + u;
        const float hp = x - s1;
        // Without a follower the state would only sum up the offsets, which cancel only when
        // the blocks are equally long: it stays at rest.
        if (k1 != 0.0f) s1 = s1 + hp * k1 + offset;
        s2 = s2 + (u + hp - s2) * k2 + offset;

        table[tableWrite] = s2;
        if (--tableWrite < 0) {
            // A lap ends after 256 samples. A new lag is drawn and the step set to reach it one
            // lap later: from position 1 to goal 3 the step is 2 / 256 - 1, about -0.992, so the
            // reader slowly falls behind the writer.
            tableWrite = kTableSize - 1;
            table[kTableSize] = table[0];
            const float position = float(readerPosition) + readerFraction;
            float goal = position + randomBipolar() * depth;
            if (goal > driftLimit) goal = driftLimit;
            // Below 1 the reader would overtake the writer. The negated test also catches NaN, and
            // coming last it wins where the limit itself is under 1, at rates below 8000 Hz.
            if (!(goal >= 1.0f)) goal = 1.0f;
            readerStep = (goal - position) / float(kTableSize) - 1.0f;
        }
        readerFraction += readerStep;
        // A step below -1 can cross two entries in one sample, hence a loop.
        while (readerFraction < 0.0f) {
            readerFraction += 1.0f;
            readerPosition = readerPosition == 0 ? kTableSize - 1 : readerPosition - 1;
        }
        const float a = table[readerPosition];
        tape[wp] = a + readerFraction * (table[readerPosition + 1] - a);

        wp = down(wp, n);
        for (int32& h : head)
            h = down(h, n);
    }
    lowState = s1;
    recordState = s2;
    follower = f;
    writePosition = wp;
    flipDenormalOffset();
}
