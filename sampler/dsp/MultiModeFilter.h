#pragma once

#include "framework/foundation/FTypes.h"

#include <bit>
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
    // The filter stores it as bit patterns (below); block routines and runs work on a float copy.
    template <class Value> struct StateOf {
        Value s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f, s5 = 0.0f, s6 = 0.0f, s7 = 0.0f;
        StateOf() = default;
        template <class Other>
        explicit StateOf(const StateOf<Other>& o)
            : s0(o.s0), s1(o.s1), s2(o.s2), s3(o.s3), s4(o.s4), s5(o.s5), s6(o.s6), s7(o.s7) {}
    };
    using ChannelState = StateOf<float>;

    MultiModeFilter();

    // inverseRate is 1 / rate.
    void setSampleRate(float rate, float inverseRate);
    // Limited to 0 .. 0.41 x sample rate; the coefficient glides there at the next updates.
    inline void setCutoff(float hz);
    // 0..1; a value that is not >= 0 counts as 0.
    inline void setResonance(float r);
    // Jumps to the cutoff's coefficient at the next sample instead of gliding.
    inline void snapCutoff();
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
    ChannelState getState(int32 channel) const { return ChannelState(state[channel & 1]); }

    // For callers that run the channel states and the per-sample arithmetic themselves (voices
    // rendered side by side): counts up to samples samples down, stopping at the first that
    // refreshes the coefficients, and answers how many it counted; refreshed tells whether the last
    // did, and moved whether that refresh changed the coefficients (false where it computed them
    // again from the same values). At such a sample the caller
    // flushes its states, as the per-sample call would; the filter's own states are the caller's
    // until it gives them back, and are left as they are.
    int32 countSamples(int32 samples, bool& refreshed, bool& moved) noexcept {
        const int32 due = countdown > 1 ? countdown : 1;
        refreshed = due <= samples;
        if (!refreshed) {
            countdown -= samples;
            return samples;
        }
        moved = glideCoefficients();
        return due;
    }
    // Whether steering such a filter to cutoff hz and resonance r (setCutoff, setResonance and
    // snapCutoff) and counting the refresh the snap brings would leave it as it is but for its
    // countdown and glide: a filter at rest at that cutoff, whose coefficients stay.
    bool steersAtRest(float hz, float r) const noexcept {
        hz = limitedCutoff(hz);
        r = limitedResonance(r);
        const auto bits = [](float v) { return std::bit_cast<uint32>(v); };
        // A coefficient above 0 takes the glide's zero step as itself.
        return bits(hz) == bits(targetHz) && bits(piOverRate) == bits(targetPiOverRate) && bits(r) == bits(resonance) &&
               f > 0.0f && bits(f) == bits(target) && bits(k) == bits(target) && computed &&
               bits(f) == bits(computedF) && bits(damping) == bits(computedDamping);
    }
    // Such a steer and its refresh, counted: the sample it refreshes is the first.
    void steerAtRest() noexcept {
        // setCutoff's glide over a distance of 0.
        glide = 0.008f;
        coefficientsValid = true;
        countdown = kUpdateInterval;
    }
    // Gives such a caller's state of a channel back.
    void setState(int32 channel, const ChannelState& s) { state[channel & 1] = StoredState(s); }

private:
    // A float kept in the filter as its bit pattern: a caller's float stores cannot alias it, so in
    // the caller's per-sample loop the compiler need not reload the filter's state and coefficients
    // after every sample it writes.
    class StoredFloat {
    public:
        StoredFloat() = default;
        StoredFloat(float v) : bits(std::bit_cast<uint32>(v)) {}
        operator float() const { return std::bit_cast<float>(bits); }

    private:
        uint32 bits = 0;
    };
    using StoredState = StateOf<StoredFloat>;
    struct Routines;
    using BlockRoutine = void (*)(const MultiModeFilter& filter, StoredState& s, float* buffer, uint32 frames);

    // Flushes both channel states and glides the coefficients. Inline and never throwing, so that
    // a caller's per-sample loop holds no call and no cleanup path.
    void updateCoefficients() noexcept;
    // The same after channel state 0 has been flushed by the caller.
    void refreshCoefficients() noexcept;
    // The coefficients' glide alone; false where they stay as they were.
    bool glideCoefficients() noexcept;
    // The ranges setCutoff and setResonance take their values into.
    float limitedCutoff(float hz) const noexcept {
        if (!(hz >= 0.0f)) hz = 0.0f;
        return 0.41f * sampleRate < hz ? 0.41f * sampleRate : hz;
    }
    static float limitedResonance(float r) noexcept {
        if (!(r >= 0.0f)) r = 0.0f;
        return r > 1.0f ? 1.0f : r;
    }
    // The coefficient a new cutoff glides to: out of line, with the sine the header leaves out.
    float newCutoffTarget(float hz) const;
    void selectRoutines();

    // variant * 4 + type.
    int32 sampleRoutine = 0;
    BlockRoutine blockRoutine = nullptr;
    float sampleRate = 44100.0f;
    float piOverRate = 7.1237926e-05f;
    float target = 0;
    // The cutoff and rate target was made from: a voice asks for the same one every block.
    float targetHz = -1.0f;
    float targetPiOverRate = 0.0f;
    float damping = 1;
    float glide = 0.008f;
    float resonance = 0;
    StoredFloat f = 0.0f;
    StoredFloat q = 0.0f;
    StoredFloat inputGain = 0.0f;
    StoredFloat k = 0.0f;
    StoredFloat twoMinusK = 2.0f;
    StoredFloat gain = 0.0f;
    StoredFloat a1 = 0.0f;
    StoredFloat a2 = 0.0f;
    StoredFloat b0 = 0.0f;
    StoredFloat b1 = 0.0f;
    StoredFloat b2 = 0.0f;
    int32 type = kLowPass;
    int32 variant = 0;
    int32 countdown = 0;
    bool coefficientsValid = false;
    // What the coefficients were last computed from, while they are still the ones in place.
    bool computed = false;
    float computedF = 0.0f;
    float computedDamping = 0.0f;
    StoredState state[2];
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
    template <class State> static void core(const Coefficients& c, State& s, float hp) {
        float bp = s.s3 + c.f * hp;
        bp = bp >= -1.0f ? bp : -1.0f;
        bp = bp <= 1.0f ? bp : 1.0f;
        s.s3 = bp;
        s.s2 = s.s2 + c.f * s.s3;
    }

    template <int32 Type, bool Block, class State> static float firstStage(const Coefficients& c, State& s, float x) {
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
    template <int32 Type, bool Block, class State> static float secondStage(const Coefficients& c, State& s, float v) {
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

    template <int32 Type, int32 Variant, bool Block, class State>
    static float filter(const Coefficients& c, State& s, float x) {
        const float v = firstStage<Type, Block>(c, s, flush(x));
        if constexpr (Variant == 1)
            return secondStage<Type, Block>(c, s, v);
        else
            return v;
    }

    template <int32 Type, int32 Variant>
    static void block(const MultiModeFilter& m, StoredState& state, float* buffer, uint32 frames) {
        const Coefficients c = coefficientsOf(m);
        ChannelState s(state);
        for (uint32 i = 0; i < frames; i++)
            buffer[i] = filter<Type, Variant, true>(c, s, buffer[i]);
        state = StoredState(s);
    }

    template <class State> static void flushState(State& s) {
        for (auto* value : {&s.s0, &s.s1, &s.s2, &s.s3, &s.s4, &s.s5, &s.s6, &s.s7})
            *value = flush(*value);
    }

    // The coefficients of a per-sample routine: a run's copies, or the filter's own, read inside
    // each routine so that it loads only those it uses.
    static const Coefficients& coefficientsFrom(const Coefficients& c) { return c; }
    static Coefficients coefficientsFrom(const MultiModeFilter& m) { return coefficientsOf(m); }

    // The per-sample routine of a type and variant; inlined into the caller's loop, where the
    // choice is a well-predicted branch instead of an indirect call. Left to itself the compiler
    // calls it out of line (eight routines are large), which puts the state back in memory.
    template <class Source, class State>
    [[gnu::always_inline]] static float sampleOf(int32 routine, const Source& source, State& s, float x) {
        switch (routine) {
        case 0:
            return filter<0, 0, false>(coefficientsFrom(source), s, x);
        case 1:
            return filter<1, 0, false>(coefficientsFrom(source), s, x);
        case 2:
            return filter<2, 0, false>(coefficientsFrom(source), s, x);
        case 3:
            return filter<3, 0, false>(coefficientsFrom(source), s, x);
        case 4:
            return filter<0, 1, false>(coefficientsFrom(source), s, x);
        case 5:
            return filter<1, 1, false>(coefficientsFrom(source), s, x);
        case 6:
            return filter<2, 1, false>(coefficientsFrom(source), s, x);
        default:
            return filter<3, 1, false>(coefficientsFrom(source), s, x);
        }
    }
    static constexpr BlockRoutine blockRoutines[2][4] = {{&block<0, 0>, &block<1, 0>, &block<2, 0>, &block<3, 0>},
                                                         {&block<0, 1>, &block<1, 1>, &block<2, 1>, &block<3, 1>}};
};

// Inline: the voices side by side steer a filter each at every control refresh.
inline void MultiModeFilter::setCutoff(float hz) {
    hz = limitedCutoff(hz);
    const bool same = hz == targetHz && piOverRate == targetPiOverRate;
    const float newTarget = same ? target : newCutoffTarget(hz);
    targetHz = hz;
    targetPiOverRate = piOverRate;
    const float distance = target - newTarget;
    glide = 0.1f * distance * distance + 0.008f;
    target = newTarget;
}

inline void MultiModeFilter::setResonance(float r) {
    r = limitedResonance(r);
    resonance = r;
    const float open = 1.0f - r;
    damping = open * open * open * open;
}

inline void MultiModeFilter::snapCutoff() {
    // A snap that moves the coefficient leaves the coefficients in place unlike computed ones.
    if (std::bit_cast<uint32>(float(f)) != std::bit_cast<uint32>(target) ||
        std::bit_cast<uint32>(float(k)) != std::bit_cast<uint32>(target))
        computed = false;
    f = k = target;
    countdown = 0;
    coefficientsValid = false;
}

inline void MultiModeFilter::updateCoefficients() noexcept {
    // States decaying into the denormal range are cut off here, at control rate.
    Routines::flushState(state[0]);
    refreshCoefficients();
}

inline void MultiModeFilter::refreshCoefficients() noexcept {
    Routines::flushState(state[1]);
    glideCoefficients();
}

inline bool MultiModeFilter::glideCoefficients() noexcept {
    countdown = kUpdateInterval;
    const float d = target - f;
    if (coefficientsValid && d > -0.0001f && d < 0.0001f) return false;
    coefficientsValid = true;
    f = f + d * glide;
    // The same coefficient and damping as the last computation give the same coefficients.
    const bool same = computed && std::bit_cast<uint32>(float(f)) == std::bit_cast<uint32>(computedF) &&
                      std::bit_cast<uint32>(damping) == std::bit_cast<uint32>(computedDamping);
    computed = true;
    computedF = f;
    computedDamping = damping;
    // Computed again, they would come out as they are.
    if (same) return false;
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
        if (variant == 1) gain = gain * gain;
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
        if (variant == 1) gain = gain * gain;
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
    return true;
}

[[gnu::always_inline]] inline void MultiModeFilter::processSample(float* sample) {
    if (--countdown <= 0) updateCoefficients();
    *sample = Routines::sampleOf(sampleRoutine, *this, state[0], *sample);
}

[[gnu::always_inline]] inline void MultiModeFilter::processSampleStereo(float* left, float* right) {
    if (--countdown <= 0) updateCoefficients();
    *left = Routines::sampleOf(sampleRoutine, *this, state[0], *left);
    *right = Routines::sampleOf(sampleRoutine, *this, state[1], *right);
}

// Filters one sample (or stereo frame) at a time with channel state 0 (and 1), the coefficients,
// the states and the countdown held in the run itself, where the compiler keeps them in registers:
// for a caller's loop that cannot use the block call. (A per-sample call on the filter passes the
// recurrence through the filter's memory every sample.) The output is the per-sample
// call's, bit for bit, including a new cutoff, resonance or snap given through the run. The states
// go back to the filter when the run ends; until then the filter itself may only be given a new
// cutoff or resonance.
template <int32 Channels> class MultiModeFilter::ChannelRun {
    static_assert(Channels == 1 || Channels == 2);

public:
    explicit ChannelRun(MultiModeFilter& filter)
        : m(filter), c(Routines::coefficientsOf(filter)), countdown(filter.countdown), routine(filter.sampleRoutine) {
        for (int32 ch = 0; ch < Channels; ch++)
            s[ch] = ChannelState(filter.state[ch]);
    }
    ~ChannelRun() {
        for (int32 ch = 0; ch < Channels; ch++)
            m.state[ch] = StoredState(s[ch]);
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
    // The update of processSample, inline: a call in the caller's loop would send the state
    // through memory. GCC keeps the state in registers when it is flushed here and only the
    // coefficients are updated in the filter (which also flushes its stale channel state 1,
    // overwritten when the run ends); clang does when the state goes through the filter's update.
    void refresh() {
#if defined(__clang__)
        for (int32 ch = 0; ch < Channels; ch++)
            m.state[ch] = StoredState(s[ch]);
        m.updateCoefficients();
        for (int32 ch = 0; ch < Channels; ch++)
            s[ch] = ChannelState(m.state[ch]);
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
