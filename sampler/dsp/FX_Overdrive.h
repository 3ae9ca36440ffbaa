#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Overdrive": a squaring shaper on the driven and biased input makes even harmonics; a one-pole
// follower per channel takes away the DC the shaper and the bias leave. A rate that is not a
// positive number leaves the audio alone.
class FX_Overdrive : public FX {
public:
    FX_Overdrive();
    ~FX_Overdrive() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    // The shaper: c = b^2 - 0.5, above 0 bent to c - c^2 and held at 0.25 beyond c = 0.5.
    static float shaper(float b);

    bool isActive() const { return active; }
    // The shaper's output for a silent input at the current bias.
    float getBiasDC() const { return biasDC.load(std::memory_order_relaxed); }
    float getDCCoefficient() const { return dcCoef; }

private:
    void applyParameter(int32 index);

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> mix{0.0f};
    std::atomic<float> drive{0.0f};
    std::atomic<float> bias{0.0f};
    std::atomic<float> biasDC{0.0f};
    std::atomic<float> level{0.0f};

    float dcCoef = 0.0f;
    float follower[2] = {};
    bool active = true;
};
