#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Phaser": each channel runs through four first-order allpass stages with feedback around them; a
// parabolic LFO sweeps the stages' common coefficient, the right channel's sweep shifted by the
// stereo offset. It needs no buffers, and computes any sample rate below 20000 Hz as 20000 Hz.
class FX_Phaser : public FX {
public:
    FX_Phaser();
    ~FX_Phaser() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;

    static constexpr int32 kStageCount = 4;
    // Samples between two LFO updates.
    static constexpr int32 kUpdatePeriod = 32;
    static constexpr float kLowestRate = 20000.0f;
    // The stages stay stable only while the coefficient's magnitude is below 1; sweeps that would
    // reach beyond stop at this limit.
    static constexpr float kCoefficientLimit = 0.9999f;

    // LFO rate in Hz, phase increment per update (a cycle is 2), and the sweep's depth, centre,
    // stereo offset and the feedback factor.
    float getRate() const;
    float getIncrement() const { return increment.load(std::memory_order_relaxed); }
    float getDepth() const { return depth.load(std::memory_order_relaxed); }
    float getCentre() const { return centre.load(std::memory_order_relaxed); }
    float getStereoOffset() const { return stereoOffset.load(std::memory_order_relaxed); }
    float getFeedback() const { return feedback.load(std::memory_order_relaxed); }
    // The allpass coefficient of channel 0 (left) or 1 (right) after the last sample processed.
    float getCoefficient(int32 channel) const;

private:
    struct Channel {
        float coefficient = 0.0f;
        float slope = 0.0f;
        float state[kStageCount] = {};
        float last = 0.0f;
    };

    void applyParameter(int32 index);

    Channel channelState[2];
    int32 updateCounter = 1;
    float phase = 0.0f;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> increment{0.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<float> centre{0.0f};
    std::atomic<float> stereoOffset{0.0f};
    std::atomic<float> feedback{0.0f};
    std::atomic<float> mix{0.0f};
};
