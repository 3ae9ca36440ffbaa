#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Stereo Width": mid/side processing. The side signal (or, in the "Comb" and "Haas" modes, the
// mid signal) is delayed by up to 16 ms, split into three bands by two one-pole low-passes,
// weighted per band and by the width, and added back to the mid signal. The delay line exists
// after setSampleRate; until then process leaves the audio alone.
class FX_Stereo : public FX {
public:
    enum Mode : int32 { kAdjust = 0, kSwap = 1, kComb = 2, kHaas = 3 };
    static constexpr int32 kModeCount = 4;

    FX_Stereo();
    ~FX_Stereo() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    bool isReady() const { return buffer != nullptr; }
    int32 getLineLength() const { return length; }
    // The delay "Delay" asks for, in samples.
    int32 getDelay() const { return delay.load(std::memory_order_relaxed); }
    float getOutputGain() const { return gain.load(std::memory_order_relaxed); }
    int32 getMode() const { return mode.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);

    float* buffer = nullptr;
    int32 length = 0;
    int32 writePosition = 0;

    // Written by setParameter on any thread, read once per block.
    std::atomic<int32> mode{kAdjust};
    std::atomic<int32> delay{0};
    std::atomic<float> gain{0.0f};
    std::atomic<float> width{0.0f};
    std::atomic<float> lowWeight{0.0f};
    std::atomic<float> midWeight{0.0f};
    std::atomic<float> highWeight{0.0f};
    std::atomic<float> lowCoefficient{0.0f};
    std::atomic<float> highCoefficient{0.0f};

    float highState = 0.0f;
    float lowState = 0.0f;
};
