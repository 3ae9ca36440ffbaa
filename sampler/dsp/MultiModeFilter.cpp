#include "sampler/dsp/MultiModeFilter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// The per-sample and block routines, one instance per type and variant, chosen outside the
// sample loop. Each routine works on copies of the coefficients (and, in the block form, of the
// channel state), which the compiler keeps in registers.
struct MultiModeFilter::Routines {
    struct Coefficients {
        float f, q, inputGain, gain, k, twoMinusK, a1, a2, b0, b1, b2;
    };

    static Coefficients coefficientsOf(const MultiModeFilter& m) {
        return {m.f, m.q, m.inputGain, m.gain, m.k, m.twoMinusK, m.a1, m.a2, m.b0, m.b1, m.b2};
    }

    // Tiny magnitudes become exact zeros; so does a NaN, which would otherwise stay in the state.
    static float flush(float x) { return std::fabs(x) >= kFlushLevel ? x : 0.0f; }

    // The clipped state-variable core: the band-pass state s3 (held to -1..1, which keeps the filter
    // bounded at full resonance) and the low-pass state s2 after the high-pass term hp.
    static void core(const Coefficients& c, ChannelState& s, float hp) {
        float bp = s.s3 + c.f * hp;
        bp = bp >= -1.0f ? bp : -1.0f;
        bp = bp <= 1.0f ? bp : 1.0f;
        s.s3 = bp;
        s.s2 = s.s2 + c.f * s.s3;
    }

    template <int32 Type, bool Block> static float firstStage(const Coefficients& c, ChannelState& s, float x) {
        if constexpr (Type == kLowPass) {
            const float u = c.inputGain * x;
            const float hp = u + 2.0f * s.s0 + s.s1 - s.s2 - c.q * s.s3;
            s.s1 = s.s0;
            s.s0 = u;
            core(c, s, hp);
            return s.s2;
        } else if constexpr (Type == kHighPass) {
            const float hp = c.inputGain * x - s.s2 - c.q * s.s3;
            core(c, s, hp);
            return hp;
        } else if constexpr (Type == kBandPass) {
            const float u = c.inputGain * x;
            const float hp = u + s.s0 - s.s2 - c.q * s.s3;
            s.s0 = u;
            core(c, s, hp);
            return s.s3;
        } else if constexpr (Block) {
            // The notch's input history in the block form holds the scaled input.
            const float u = 0.36f * x;
            const float hp = 0.5f * s.s0 + 0.25f * s.s1 + c.gain * u - s.s2 - c.q * s.s3;
            s.s1 = s.s0;
            s.s0 = u;
            core(c, s, hp);
            return hp + s.s2;
        } else {
            const float hp = c.inputGain * x + 0.18f * s.s0 + 0.09f * s.s1 - s.s2 - c.q * s.s3;
            s.s1 = s.s0;
            s.s0 = x;
            core(c, s, hp);
            return hp + s.s2;
        }
    }

    // The second stage of variant 1. Low-pass and band-pass run a biquad per sample and an
    // equivalent state-variable stage in the block form.
    template <int32 Type, bool Block> static float secondStage(const Coefficients& c, ChannelState& s, float v) {
        if constexpr (Type == kLowPass && !Block) {
            const float y = c.b0 * v + c.b1 * s.s4 + c.b2 * s.s5 + c.a1 * s.s6 + c.a2 * s.s7;
            s.s5 = s.s4;
            s.s4 = v;
            s.s7 = s.s6;
            s.s6 = y;
            return y;
        } else if constexpr (Type == kLowPass) {
            const float t = c.gain * v;
            const float h2 = t + 2.0f * s.s4 + s.s5 - s.s6 - c.twoMinusK * s.s7;
            s.s5 = s.s4;
            s.s4 = t;
            s.s7 = s.s7 + c.k * h2;
            s.s6 = s.s6 + c.k * s.s7;
            return s.s6;
        } else if constexpr (Type == kHighPass) {
            const float h2 = c.gain * v - s.s6 - c.twoMinusK * s.s7;
            s.s7 = s.s7 + c.k * h2;
            s.s6 = s.s6 + c.k * s.s7;
            return h2;
        } else if constexpr (Type == kBandPass && !Block) {
            const float y = c.b0 * v + c.b2 * s.s5 + c.a1 * s.s6 + c.a2 * s.s7;
            s.s5 = s.s4;
            s.s4 = v;
            s.s7 = s.s6;
            s.s6 = y;
            return y;
        } else if constexpr (Type == kBandPass) {
            const float m = c.gain * v;
            const float h2 = m + s.s4 - s.s6 - c.twoMinusK * s.s7;
            s.s4 = m;
            s.s7 = s.s7 + c.k * h2;
            s.s6 = s.s6 + c.k * s.s7;
            return s.s7;
        } else {
            const float w = 0.5f * s.s4 + 0.25f * s.s5 + c.gain * v - s.s6 - c.twoMinusK * s.s7;
            s.s5 = s.s4;
            s.s4 = v;
            s.s7 = s.s7 + c.k * w;
            s.s6 = s.s6 + c.k * s.s7;
            return w + s.s6;
        }
    }

    template <int32 Type, int32 Variant, bool Block>
    static float filter(const Coefficients& c, ChannelState& s, float x) {
        const float v = firstStage<Type, Block>(c, s, flush(x));
        if constexpr (Variant == 1)
            return secondStage<Type, Block>(c, s, v);
        else
            return v;
    }

    template <int32 Type, int32 Variant> static void sample(const MultiModeFilter& m, ChannelState& s, float* x) {
        const Coefficients c = coefficientsOf(m);
        *x = filter<Type, Variant, false>(c, s, *x);
    }

    template <int32 Type, int32 Variant>
    static void block(const MultiModeFilter& m, ChannelState& state, float* buffer, uint32 frames) {
        const Coefficients c = coefficientsOf(m);
        ChannelState s = state;
        for (uint32 i = 0; i < frames; i++)
            buffer[i] = filter<Type, Variant, true>(c, s, buffer[i]);
        state = s;
    }

    static void flushState(ChannelState& s) {
        for (float* value : {&s.s0, &s.s1, &s.s2, &s.s3, &s.s4, &s.s5, &s.s6, &s.s7})
            *value = flush(*value);
    }

    static constexpr SampleRoutine sampleRoutines[2][4] = {
        {&sample<0, 0>, &sample<1, 0>, &sample<2, 0>, &sample<3, 0>},
        {&sample<0, 1>, &sample<1, 1>, &sample<2, 1>, &sample<3, 1>}};
    static constexpr BlockRoutine blockRoutines[2][4] = {{&block<0, 0>, &block<1, 0>, &block<2, 0>, &block<3, 0>},
                                                         {&block<0, 1>, &block<1, 1>, &block<2, 1>, &block<3, 1>}};
};

MultiModeFilter::MultiModeFilter() {
    setType(kLowPass);
    setVariant(0);
    setCutoff(1000.0f);
    setCutoff(1000.0f);
    setResonance(0.0f);
    coefficientsValid = false;
    updateCoefficients();
    reset();
}

void MultiModeFilter::setSampleRate(float rate, float inverseRate) {
    sampleRate = rate;
    piOverRate = inverseRate * 3.1415927f;
}

void MultiModeFilter::setCutoff(float hz) {
    if (!(hz >= 0.0f)) hz = 0.0f;
    hz = std::min(hz, 0.41f * sampleRate);
    const float newTarget = float(2.0 * std::sin(double(hz * piOverRate)));
    const float distance = target - newTarget;
    glide = 0.1f * distance * distance + 0.008f;
    target = newTarget;
}

void MultiModeFilter::setResonance(float r) {
    if (!(r >= 0.0f)) r = 0.0f;
    if (r > 1.0f) r = 1.0f;
    resonance = r;
    const float open = 1.0f - r;
    damping = open * open * open * open;
}

void MultiModeFilter::snapCutoff() {
    f = k = target;
    countdown = 0;
    coefficientsValid = false;
}

void MultiModeFilter::reset() {
    state[0] = ChannelState();
    state[1] = ChannelState();
    f = k = target;
    countdown = 0;
    coefficientsValid = false;
}

void MultiModeFilter::setType(int32 t) {
    // An unknown type would leave the coefficients of the routines in use without updates.
    if (t >= kLowPass && t <= kNotch) type = t;
    reset();
    selectRoutines();
}

void MultiModeFilter::setVariant(int32 v) {
    if (v == 0 || v == 1) variant = v;
    reset();
    selectRoutines();
}

void MultiModeFilter::selectRoutines() {
    sampleRoutine = Routines::sampleRoutines[variant][type];
    blockRoutine = Routines::blockRoutines[variant][type];
}

void MultiModeFilter::updateCoefficients() {
    countdown = kUpdateInterval;
    // States decaying into the denormal range are cut off here, at control rate.
    Routines::flushState(state[0]);
    Routines::flushState(state[1]);

    const float d = target - f;
    if (coefficientsValid && d > -0.0001f && d < 0.0001f) return;
    coefficientsValid = true;
    f = f + d * glide;
    k = f;
    twoMinusK = 2.0f - k;
    q = (2.0f - f) * damping;

    const float f2 = f * f;
    switch (type) {
    case kLowPass:
        gain = 0.5f;
        b0 = f2 / 2.0f;
        b1 = f2;
        b2 = f2 / 2.0f;
        break;
    case kHighPass:
        gain = (4.0f - f2) / 4.0f;
        if (variant == 1) gain *= gain;
        b0 = gain;
        b1 = -2.0f * gain;
        b2 = gain;
        break;
    case kBandPass:
        gain = (2.0f - f) / 2.0f;
        b0 = gain * f;
        b2 = -gain * f;
        break;
    default:
        gain = (4.0f - f2) / 4.0f;
        if (variant == 1) gain *= gain;
        break;
    }
    if ((type == kHighPass || type == kNotch) && variant == 1 && f > 1.0f) {
        k = 1.0f;
        twoMinusK = 1.0f;
    }
    inputGain = 0.36f * gain;
    const float open = 1.0f - k;
    a1 = 2.0f * open;
    a2 = -(open * open);
}

void MultiModeFilter::processSample(float* sample) {
    if (--countdown <= 0) updateCoefficients();
    sampleRoutine(*this, state[0], sample);
}

void MultiModeFilter::processSampleStereo(float* left, float* right) {
    if (--countdown <= 0) updateCoefficients();
    sampleRoutine(*this, state[0], left);
    sampleRoutine(*this, state[1], right);
}

void MultiModeFilter::processBlock(float* buffer, uint32 frames) {
    while (frames > 0) {
        if (countdown <= 0) updateCoefficients();
        const uint32 piece = std::min(frames, uint32(countdown));
        blockRoutine(*this, state[0], buffer, piece);
        buffer += piece;
        frames -= piece;
        countdown -= int32(piece);
    }
}

void MultiModeFilter::processBlockStereo(float* left, float* right, uint32 frames) {
    while (frames > 0) {
        if (countdown <= 0) updateCoefficients();
        const uint32 piece = std::min(frames, uint32(countdown));
        blockRoutine(*this, state[0], left, piece);
        blockRoutine(*this, state[1], right, piece);
        left += piece;
        right += piece;
        frames -= piece;
        countdown -= int32(piece);
    }
}
