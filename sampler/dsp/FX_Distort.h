#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Distortion": a cubic soft clipper that hard-limits beyond full scale, fed with a low-passed or
// (sign-inverted) high-passed copy of each channel, with a bias that blends the cubic with the
// plain signal. A rate that is not a positive number leaves the audio alone.
class FX_Distort : public FX {
public:
    FX_Distort();
    ~FX_Distort() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    bool isActive() const { return active; }
    float getToneCoefficient() const { return toneCoef.load(std::memory_order_relaxed); }
    // True when the shaper takes the low-pass minus the input.
    bool isToneHigh() const { return toneHigh.load(std::memory_order_relaxed); }

    // The name and text of the controls the overdrive shares: "Drive" and "Out" in percent, "Bias"
    // from -100 % to 100 %; false, writing nothing, for the other positions.
    static bool nameDriveControl(int32 index, char* text);
    static bool showDriveControl(int32 index, float v, char* text);

private:
    void applyParameter(int32 index);

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> mix{0.0f};
    std::atomic<float> drive{0.0f};
    std::atomic<float> shape{0.0f};
    std::atomic<float> level{0.0f};
    std::atomic<float> toneCoef{1.0f};
    std::atomic<bool> toneHigh{false};

    float lowPass[2] = {};
    bool active = true;
};
