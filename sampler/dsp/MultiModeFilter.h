#pragma once

#include "framework/foundation/FTypes.h"

#include <cmath>
#include <initializer_list>

// The voices' resonant filter: a clipped state-variable filter (low-pass, high-pass, band-pass or
// notch) of one two-pole stage, or two for a steeper slope. The coefficient glides towards each
// new cutoff and is recomputed once every 32 samples, so a sample costs a few multiply-adds. One
// object filters a mono signal or the two channels of a stereo signal with shared coefficients.
// Processing allocates nothing and takes no lock.
class MultiModeFilter {
public:
    enum : int32 { kLowPass = 0, kHighPass = 1, kBandPass = 2, kNotch = 3 };
    static constexpr int32 kUpdateInterval = 32;
    // Inputs and states of smaller magnitude (about -300 dB) are taken as exact zeros, so that a
    // decaying filter never runs on denormal numbers.
    static constexpr float kFlushLevel = 1e-15f;

    // The memory of one channel: s0, s1 input history, s2 low-pass, s3 band-pass, s4..s7 second stage.
    struct ChannelState {
        float s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
    };

    MultiModeFilter();

    // inverseRate is 1 / rate.
    void setSampleRate(float rate, float inverseRate);
    // Limited to 0 .. 0.41 x sample rate; the coefficient glides there at the next updates.
    void setCutoff(float hz);
    // 0..1; a value that is not >= 0 counts as 0.
    void setResonance(float r);
    // Jumps to the cutoff's coefficient at the next sample instead of gliding.
    void snapCutoff();
    // Clears both channel states; the next sample recomputes the coefficients.
    void reset();
    // 0..3 (low-pass, high-pass, band-pass, notch) and 0..1; both reset the filter. A value out of
    // range keeps the current choice.
    void setType(int32 t);
    void setVariant(int32 v);

    // In place, with channel state 0; for callers that filter one sample at a time.
    inline void processSample(float* sample);
    // In place, left with channel state 0, right with channel state 1.
    inline void processSampleStereo(float* left, float* right);
    void processBlock(float* buffer, uint32 frames);
    void processBlockStereo(float* left, float* right, uint32 frames);
    // Per-sample filtering for a caller's loop, with the state held in registers (below): mono with
    // channel state 0, stereo with channel states 0 and 1.
    template <int32 Channels> class ChannelRun;
    using SampleRun = ChannelRun<1>;
    using StereoSampleRun = ChannelRun<2>;

    float getSampleRate() const { return sampleRate; }
    float getTarget() const { return target; }
    float getDamping() const { return damping; }
    float getGlide() const { return glide; }
    float getResonance() const { return resonance; }
    // The current (gliding) coefficient 2 sin(pi fc / fs).
    float getF() const { return f; }
    float getQ() const { return q; }
    float getInputGain() const { return inputGain; }
    float getK() const { return k; }
    float getTwoMinusK() const { return twoMinusK; }
    float getGain() const { return gain; }
    float getA1() const { return a1; }
    float getA2() const { return a2; }
    float getB0() const { return b0; }
    float getB1() const { return b1; }
    float getB2() const { return b2; }
    int32 getType() const { return type; }
    int32 getVariant() const { return variant; }
    int32 getCountdown() const { return countdown; }
    bool areCoefficientsValid() const { return coefficientsValid; }
    const ChannelState& getState(int32 channel) const { return state[channel & 1]; }

private:
    struct Routines;
    using BlockRoutine = void (*)(const MultiModeFilter& filter, ChannelState& s, float* buffer, uint32 frames);

    // Flushes both channel states and glides the coefficients; it never throws, so that a caller's
    // loop needs no cleanup path keeping values alive across the call.
    void updateCoefficients() noexcept;
    // The same after channel state 0 has been flushed by the caller.
    void refreshCoefficients() noexcept;
    void selectRoutines();

    // variant * 4 + type.
    int32 sampleRoutine = 0;
    BlockRoutine blockRoutine = nullptr;
    float sampleRate = 44100.0f;
    float piOverRate = 7.1237926e-05f;
    float target = 0;
    float damping = 1;
    float glide = 0.008f;
    float resonance = 0;
    float f = 0;
    float q = 0;
    float inputGain = 0;
    float k = 0;
    float twoMinusK = 2;
    float gain = 0;
    float a1 = 0;
    float a2 = 0;
    float b0 = 0;
    float b1 = 0;
    float b2 = 0;
    int32 type = kLowPass;
    int32 variant = 0;
    int32 countdown = 0;
    bool coefficientsValid = false;
    ChannelState state[2];
};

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

    // The per-sample routine of a type and variant; inlined into the caller's loop, where the
    // choice is a well-predicted branch instead of an indirect call. Left to itself the compiler
    // calls it out of line (eight routines are large), which puts the state back in memory.
    [[gnu::always_inline]] static float sampleOf(int32 routine, const Coefficients& c, ChannelState& s, float x) {
        switch (routine) {
        case 0:
            return filter<0, 0, false>(c, s, x);
        case 1:
            return filter<1, 0, false>(c, s, x);
        case 2:
            return filter<2, 0, false>(c, s, x);
        case 3:
            return filter<3, 0, false>(c, s, x);
        case 4:
            return filter<0, 1, false>(c, s, x);
        case 5:
            return filter<1, 1, false>(c, s, x);
        case 6:
            return filter<2, 1, false>(c, s, x);
        default:
            return filter<3, 1, false>(c, s, x);
        }
    }
    static constexpr BlockRoutine blockRoutines[2][4] = {{&block<0, 0>, &block<1, 0>, &block<2, 0>, &block<3, 0>},
                                                         {&block<0, 1>, &block<1, 1>, &block<2, 1>, &block<3, 1>}};
};

inline void MultiModeFilter::processSample(float* sample) {
    if (--countdown <= 0) updateCoefficients();
    *sample = Routines::sampleOf(sampleRoutine, Routines::coefficientsOf(*this), state[0], *sample);
}

inline void MultiModeFilter::processSampleStereo(float* left, float* right) {
    if (--countdown <= 0) updateCoefficients();
    const Routines::Coefficients c = Routines::coefficientsOf(*this);
    *left = Routines::sampleOf(sampleRoutine, c, state[0], *left);
    *right = Routines::sampleOf(sampleRoutine, c, state[1], *right);
}

// Filters one sample (or stereo frame) at a time with channel state 0 (and 1), the coefficients,
// the states and the countdown held in the run itself, where the compiler keeps them in registers:
// for a caller's loop that cannot use the block call. (A per-sample call on the filter reloads all
// of them every sample, since the caller's stores may alias them.) The output is the per-sample
// call's, bit for bit, including a new cutoff, resonance or snap given through the run. The states
// go back to the filter when the run ends; until then the filter itself may only be given a new
// cutoff or resonance.
template <int32 Channels> class MultiModeFilter::ChannelRun {
    static_assert(Channels == 1 || Channels == 2);

public:
    explicit ChannelRun(MultiModeFilter& filter)
        : m(filter), c(Routines::coefficientsOf(filter)), countdown(filter.countdown), routine(filter.sampleRoutine) {
        for (int32 ch = 0; ch < Channels; ch++)
            s[ch] = filter.state[ch];
    }
    ~ChannelRun() {
        for (int32 ch = 0; ch < Channels; ch++)
            m.state[ch] = s[ch];
        m.countdown = countdown;
    }
    ChannelRun(const ChannelRun&) = delete;
    ChannelRun& operator=(const ChannelRun&) = delete;

    // Inlined, or the state would go through memory again.
    [[gnu::always_inline]] float operator()(float x) requires(Channels == 1) {
        if (--countdown <= 0) refresh();
        return Routines::sampleOf(routine, c, s[0], x);
    }
    [[gnu::always_inline]] void operator()(float& left, float& right) requires(Channels == 2) {
        if (--countdown <= 0) refresh();
        left = Routines::sampleOf(routine, c, s[0], left);
        right = Routines::sampleOf(routine, c, s[1], right);
    }

    // The filter's own setters; none touches what the run holds.
    void setCutoff(float hz) { m.setCutoff(hz); }
    void setResonance(float r) { m.setResonance(r); }
    // The snap moves the coefficients and clears the countdown: the run's next sample refreshes its
    // copies, as the filter's next call would.
    void snapCutoff() {
        m.snapCutoff();
        countdown = 0;
    }

private:
    // The update of processSample. The two compilers need it in different forms to keep the state
    // in registers in the caller's loop: clang keeps whatever lives across a call in memory for
    // the whole loop, so the state goes through the filter around the call; GCC packs state that
    // is written to memory into vectors throughout the loop, so it is flushed here and only the
    // coefficients are updated out of line (which also flushes the filter's stale channel state
    // 1, overwritten when the run ends).
    void refresh() {
#if defined(__clang__)
        for (int32 ch = 0; ch < Channels; ch++)
            m.state[ch] = s[ch];
        m.updateCoefficients();
        for (int32 ch = 0; ch < Channels; ch++)
            s[ch] = m.state[ch];
#else
        for (int32 ch = 0; ch < Channels; ch++)
            Routines::flushState(s[ch]);
        m.refreshCoefficients();
#endif
        c = Routines::coefficientsOf(m);
        countdown = m.countdown;
    }

    MultiModeFilter& m;
    Routines::Coefficients c;
    ChannelState s[Channels];
    int32 countdown;
    int32 routine;
};
