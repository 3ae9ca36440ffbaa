#pragma once

#include "framework/foundation/FTypes.h"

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

    // In place, with channel state 0.
    void processSample(float* sample);
    // In place, left with channel state 0, right with channel state 1.
    void processSampleStereo(float* left, float* right);
    void processBlock(float* buffer, uint32 frames);
    void processBlockStereo(float* left, float* right, uint32 frames);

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
    using SampleRoutine = void (*)(const MultiModeFilter& filter, ChannelState& s, float* sample);
    using BlockRoutine = void (*)(const MultiModeFilter& filter, ChannelState& s, float* buffer, uint32 frames);

    void updateCoefficients();
    void selectRoutines();

    SampleRoutine sampleRoutine = nullptr;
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
