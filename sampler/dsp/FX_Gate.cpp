/*
 * A level follower drives a hold counter, and the counter alone decides whether the gain glides
 * towards its open or its closed value. The follower reads the input before the gain is applied,
 * so the gate's own action does not feed back into its decision. One gain serves both channels,
 * which keeps their balance. Follower, gain and counter carry over between blocks, and
 * setSampleRate clears them, so the gate starts closed.
 */
#include "sampler/dsp/FX_Gate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Far below the lowest threshold: the follower stops there instead of sinking into denormal
// numbers under silence.
constexpr float kEnvelopeFloor = 1e-20f;

} // namespace

// The hold time is set here as well because active starts out true, so process can run before
// setSampleRate is called.
FX_Gate::FX_Gate() : holdLength(toSamples(0.05f * sampleRate)) {
    setKind(1, kKindNone, 0.0f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
}

FX_Gate::~FX_Gate() = default;

void FX_Gate::setSampleRate(float rate) {
    active = storeRate(rate);
    envelope = 0.0f;
    gain = 0.0f;
    holdCounter = 0;
    holdLength = active ? toSamples(0.05f * rate) : 0;
    reapplyParameters();
}

void FX_Gate::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Gate::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
    // Output and range share this case because the closed gain is a fraction of the open one.
    // Output 0.5 gives an open gain of 1; a range of 0.75 then closes to 0.25, and a range of 1
    // leaves just the 1e-10.
    case 3: {
        const float open = std::exp(4.6f * paramValue[0] - 2.3f);
        openGain.store(open, kRelaxed);
        closedGain.store(open * (1.0f - paramValue[3]) + 1e-10f, kRelaxed);
        break;
    }
    case 2:
        threshold.store(std::exp(4.6f * v - 4.6f), kRelaxed);
        break;
    case 4:
        // The value passed on falls from about 2981 to 2.7 as the control rises; for release it
        // falls from about 1097 to 0.37.
        attack.store(smoothing(std::exp(8.0f - 7.0f * v), invSampleRate), kRelaxed);
        break;
    case 5:
        release.store(smoothing(std::exp(7.0f - 8.0f * v), invSampleRate), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Gate::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 0:
        copyText(text, "Output");
        break;
    case 2:
        copyText(text, "Thresh");
        break;
    case 3:
        copyText(text, "Range");
        break;
    case 4:
        copyText(text, "Attack");
        break;
    case 5:
        copyText(text, "Release");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Gate::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    const float v = getParameter(index);
    switch (index) {
    case 0:
        formatSigned(text, 40.0f * v - 20.0f, 1, " dB");
        break;
    case 2:
        formatSigned(text, 40.0f * v - 40.0f, 1, " dB");
        break;
    case 3:
    case 4:
    case 5:
        formatNumber(text, 100.0f * v, 0, " %");
        break;
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

void FX_Gate::process(float* channels[2], int32 frames, double) {
    if (!active || !channels || !channels[0] || !channels[1]) return;
    float* left = channels[0];
    float* right = channels[1];
    const float open = openGain.load(kRelaxed);
    const float closed = closedGain.load(kRelaxed);
    const float thr = threshold.load(kRelaxed);
    const float lowThr = 0.7f * thr;
    const float att = attack.load(kRelaxed);
    const float rel = release.load(kRelaxed);
    // The follower's decay per sample is a fifth of the release coefficient, so the release
    // control also sets how soon the hold begins to run out.
    const float fall = 1.0f - 0.2f * rel;
    const int32 hold = holdLength;

    float env = envelope;
    float g = gain;
    int32 counter = holdCounter;
    for (int32 s = 0; s < frames; s++) {
        // Selects instead of branches: on music the tests flip unpredictably.
        const float peak = std::max(std::fabs(left[s]), std::fabs(right[s]));
        float down = env * fall;
        down = down < kEnvelopeFloor ? 0.0f : down;
        // A rise is taken over at once; otherwise the level decays.
        env = env < peak ? peak : down;
        // Between lowThr and thr the counter keeps its value, so the gate stays as it was. With a
        // threshold of 0.1, a level of 0.08 neither opens a closed gate nor starts the countdown
        // of an open one.
        const int32 next = env < lowThr && counter != 0 ? counter - 1 : counter;
        counter = env > thr ? hold : next;
        const float target = counter != 0 ? open : closed;
        const float rate = counter != 0 ? att : rel;
        // The gain moves a fraction of the remaining distance per sample, so a change of target
        // causes no jump.
        g = g + (target - g) * rate;
        left[s] *= g;
        right[s] *= g;
    }
    envelope = env;
    gain = g;
    holdCounter = counter;
}
