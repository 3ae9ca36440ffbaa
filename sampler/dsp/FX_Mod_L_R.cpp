/*
 * Processes a block in place, with the left input as modulator and the right as carrier. Parameter
 * changes are turned into coefficients held in atomics; process loads them once at the top of a
 * block and works from local copies. Three of the modes share one envelope variable while the
 * vocoder keeps its bands in an array, so process compares the mode with lastMode and clears what
 * the new mode would otherwise inherit. Several coefficients depend on the rate, which is why
 * setSampleRate applies the parameters again.
 */
#include "sampler/dsp/FX_Mod_L_R.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
// The envelope of Env Mod stops here under silence instead of sinking into denormal numbers.
constexpr float kEnvelopeFloor = 1e-20f;

} // namespace

FX_Mod_L_R::FX_Mod_L_R() {
    setKind(1, kKindNone, 0.0f);
    setKind(4, kKindNone, 0.5f);
    setKind(5, kKindNone, 0.5f);
    for (int32 i = 0; i < kParameterCount; i++)
        applyParameter(i);
    // Matches the mode just applied, so the first block does not take it for a change.
    lastMode = mode.load(kRelaxed);
}

FX_Mod_L_R::~FX_Mod_L_R() = default;

void FX_Mod_L_R::clearVocoder() {
    std::memset(vocoder, 0, sizeof(vocoder));
}

void FX_Mod_L_R::setSampleRate(float rate) {
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    cycle = 0;
    envelope = 0.0f;
    previousRight = 0.0f;
    clearVocoder();
    // The Smooth coefficients contain the inverse rate, so the stored values must be applied again
    // after it is set.
    for (int32 i = 0; i < kParameterCount; i++)
        setParameter(i, paramValue[i]);
    lastMode = mode.load(kRelaxed);
}

void FX_Mod_L_R::setParameter(int32 index, float value) {
    FX::setParameter(index, value);
    applyParameter(index);
}

void FX_Mod_L_R::applyParameter(int32 index) {
    if (!isValidIndex(index)) return;
    const float v = paramValue[index];
    switch (index) {
    case 0:
        mix.store(v, kRelaxed);
        break;
    case 2:
        // With 3.9 instead of 4, a value of 1 truncates to the last mode, 3; 0.5 gives 1.95 and so
        // Env Mod. getParameterDisplay uses the same formula and must change with it.
        mode.store(std::clamp(int32(3.9f * v), int32(kRingMod), int32(kVocoder)), kRelaxed);
        break;
    case 3: {
        // The rates fall as the value rises: the attack rate goes from 602 per second at 0 to 2 at
        // 1. 1 - exp(-rate * invSampleRate) turns it into a step per sample that stays below 1.
        const float c = 1.0f - v;
        follower.store(1.0f - std::exp(-(200000.0f * c * c * c + 200.0f) * invSampleRate), kRelaxed);
        attack.store(1.0f - std::exp(-(600.0f * c * c + 2.0f) * invSampleRate), kRelaxed);
        vocoderEnvelope.store(1.0f - std::exp(-std::exp(8.0f * c + 0.6f) * invSampleRate), kRelaxed);
        break;
    }
    case 4:
        // 4.6052 is ln 100, so the gain runs from 1 to 100; 0.5 gives 10, which the display shows
        // as 0 dB.
        drive.store(std::exp(4.6052f * v), kRelaxed);
        break;
    case 5:
        thru.store(std::clamp(int32(2.9f * v), int32(kThruLeft), int32(kThruRight)), kRelaxed);
        break;
    default:
        break;
    }
}

void FX_Mod_L_R::getParameterName(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2:
        copyText(text, "Mode");
        break;
    case 3:
        copyText(text, "Smooth");
        break;
    case 4:
        copyText(text, "Drive");
        break;
    case 5:
        copyText(text, "Thru");
        break;
    default:
        FX::getParameterName(index, text);
        break;
    }
}

void FX_Mod_L_R::getParameterDisplay(int32 index, char* text) {
    if (!text) return;
    switch (index) {
    case 2: {
        static const char* const names[] = {"Ring Mod", "Env Mod", "Env Duck", "Vocoder"};
        copyText(text, names[std::clamp(int32(3.9f * paramValue[2]), 0, 3)]);
        break;
    }
    case 4:
        formatSigned(text, 40.0f * paramValue[4] - 20.0f, 1, " dB");
        break;
    case 5: {
        static const char* const names[] = {"Left", "Stereo", "Right"};
        copyText(text, names[std::clamp(int32(2.9f * paramValue[5]), 0, 2)]);
        break;
    }
    default:
        FX::getParameterDisplay(index, text);
        break;
    }
}

// One octave band: splits modulator and carrier with two state-variable stages each, follows the
// modulator band's level and adds the carrier band scaled by it to the sum of the bands above.
void FX_Mod_L_R::processLevel(int32 level, float km, float kl, float kv) {
    // The block before this band's own supplies its inputs, modulator in slot 3 and carrier in
    // slot 7, which are the low-pass outputs of the previous band. Level 7 works in block 8 and
    // reads block 9, which stays zero, hence 10 blocks of 12 floats.
    const float* in = vocoder + level * kBlockSize;
    float* s = vocoder + (level + 1) * kBlockSize;
    const float* above = vocoder + (level + 2) * kBlockSize;
    s[0] -= (s[1] + in[3] + 0.2f * s[0]) * km;
    s[1] += km * s[0];
    s[2] -= (s[1] + s[3] + 0.2f * s[2]) * kl;
    s[3] += kl * s[2];
    s[4] -= (in[7] + s[5] + 0.2f * s[4]) * km;
    s[5] += km * s[4];
    s[6] -= (s[5] + s[7] + 0.2f * s[6]) * kl;
    s[7] += kl * s[6];
    s[11] += (std::fabs(s[2]) - s[11]) * kv;
    // process runs this band before the next lower one, so above[9] is the sum left by that band's
    // previous run.
    const float z = s[11] * s[6] - 0.5f * above[9];
    s[8] -= (z + s[10] + s[9] + s[8]) * km;
    s[9] += s[8] * km;
    s[10] = z;
}

void FX_Mod_L_R::process(float* channels[2], int32 frames, double) {
    if (!channels || !channels[0] || !channels[1]) return;
    const int32 currentMode = mode.load(kRelaxed);
    if (currentMode != lastMode) {
        lastMode = currentMode;
        envelope = 0.0f;
        if (currentMode == kVocoder) clearVocoder();
    }
    const float m = mix.load(kRelaxed);
    const float dry = 1.0f - m * m;
    const int32 route = thru.load(kRelaxed);
    const float dr = drive.load(kRelaxed);
    const float ks = follower.load(kRelaxed);
    const float ka = attack.load(kRelaxed);
    const float kr = 0.1f * ka;
    const float kv = vocoderEnvelope.load(kRelaxed);
    // At 48000 Hz this gives 0.667 and km 0.537; at 22050 Hz the quotient of 1.45 is held at the
    // limit.
    const float kl = std::min(32000.0f * invSampleRate, kSplitLimit);
    const float km = 0.805f * kl;
    const float offset = denormalOffset;
    float* left = channels[0];
    float* right = channels[1];

    for (int32 i = 0; i < frames; i++) {
        float l = left[i];
        float r = right[i];
        float wet = 0.0f;
        switch (currentMode) {
        case kRingMod:
            envelope += (l + offset - envelope) * ks;
            wet = m * dr * envelope * r;
            break;
        case kEnvMod: {
            const float a = std::fabs(l);
            envelope += (a - envelope) * (a > envelope ? ka : kr);
            if (envelope < kEnvelopeFloor) envelope = 0.0f;
            wet = m * dr * envelope * r;
            break;
        }
        case kEnvDuck: {
            // A silent left input gives the target 4, a driven level of 1 gives 1, and from 2 up
            // the target is 0. The clamp comes before the square, which would otherwise make loud
            // input rise again.
            float e = 2.0f - std::fabs(l * dr);
            e = e >= 0.0f ? e * e : 0.0f;
            envelope += (e - envelope) * (e > envelope ? ka : kr);
            wet = m * envelope * r;
            break;
        }
        default: {
            l += offset;
            r += offset;
            cycle = (cycle - 1) & 127;
            vocoder[3] = l;
            vocoder[7] = r;
            processLevel(0, km, kl, kv);
            // Band k + 1 runs when the low k + 1 bits of cycle are set. From 0 the counter steps
            // to 127, where all eight bands run, then to 126, where band 0 runs alone. The masks
            // are nested, so the first miss ends the loop.
            for (int32 k = 0; k < kLevels - 1; k++) {
                const int32 bits = (2 << k) - 1;
                if ((cycle & bits) != bits) break;
                processLevel(k + 1, km, kl, kv);
            }
            const float* top = vocoder + kBlockSize;
            wet = m * 0.03f * dr * top[9] + 0.5f * dr * top[11] * (r - previousRight);
            previousRight = r;
            break;
        }
        }
        const float dryLeft = route == kThruRight ? r : l;
        const float dryRight = route == kThruLeft ? l : r;
        left[i] = dry * dryLeft + wet;
        right[i] = dry * dryRight + wet;
    }
    flipDenormalOffset();
}
