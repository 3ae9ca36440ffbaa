#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Shelf EQ": a one-pole bass shelf and a one-pole treble shelf with an output gain; the result is
// clipped to -1..1. A rate that is not a positive finite number leaves the audio alone.
class FX_ShelfEQ : public FX {
public:
    FX_ShelfEQ();
    ~FX_ShelfEQ() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    // One-pole coefficients stay at or below this, where the followers are still stable.
    static constexpr float kCoefficientLimit = 1.6f;

    float getOutputGain() const { return outputGain.load(std::memory_order_relaxed); }
    float getBassCoefficient() const { return bassCoefficient.load(std::memory_order_relaxed); }
    float getBassGain() const { return bassGain.load(std::memory_order_relaxed); }
    float getTrebleCoefficient() const { return trebleCoefficient.load(std::memory_order_relaxed); }
    float getTrebleGain() const { return trebleGain.load(std::memory_order_relaxed); }

private:
    struct Channel {
        float lowpass = 0.0f;
        float high = 0.0f;
    };

    void applyParameter(int32 index);

    Channel channelState[2];
    bool active = true;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> outputGain{1.0f};
    std::atomic<float> bassCoefficient{0.0f};
    std::atomic<float> bassGain{0.0f};
    std::atomic<float> trebleCoefficient{0.0f};
    std::atomic<float> trebleGain{0.0f};
};
