#pragma once

#include "sampler/dsp/FX.h"
#include "sampler/dsp/FXWanderingReader.h"

#include <atomic>

// "Flanger": a stereo line of 0.025 s with negative feedback, read by one tap that a sine LFO sweeps
// around a pre-delay; the sweep folds back at zero delay, and the wet signal is subtracted from the
// dry one. The line holds frames of a left entry at an odd position and the right entry just below
// it. The line exists after setSampleRate; until then process leaves the audio alone.
class FX_Flanger : public FX {
public:
    FX_Flanger();
    ~FX_Flanger() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    // Samples between two LFO updates.
    static constexpr int32 kUpdatePeriod = 256;

    bool isReady() const { return line != nullptr; }
    // Frames of the ring, without the guard frame behind it.
    int32 getLineFrames() const { return ringLength / 2; }
    // LFO rate in Hz, phase increment per update in radians, sweep and pre-delay in samples, and the
    // feedback factor (0 down to -0.95).
    float getRate() const;
    float getIncrement() const { return increment.load(std::memory_order_relaxed); }
    float getDepth() const { return depth.load(std::memory_order_relaxed); }
    float getPreDelay() const { return preDelay.load(std::memory_order_relaxed); }
    float getFeedback() const { return feedback.load(std::memory_order_relaxed); }
    // The current delay of the tap in samples, as the next update measures it.
    float getReaderDelay() const;

private:
    void applyParameter(int32 index);

    float* line = nullptr;
    int32 lineLength = 0;
    int32 ringLength = 0;
    int32 writePosition = 1;
    FXWanderingReader reader;
    int32 updateCounter = 1;
    float phase = 0.0f;
    float lastLeft = 0.0f;
    float lastRight = 0.0f;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> increment{0.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<float> preDelay{0.0f};
    std::atomic<float> feedback{0.0f};
    std::atomic<float> mix{0.0f};
};
