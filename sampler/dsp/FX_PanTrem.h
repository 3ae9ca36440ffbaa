#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Pan / Tremolo": a shaped and clipped triangle LFO sets each channel's gain every 256 samples,
// the right channel's LFO offset by "Phase" (0 a tremolo, half a cycle an auto-pan); the gains
// ramp linearly between updates, so changes never click and the effect fades in after a reset.
class FX_PanTrem : public FX {
public:
    FX_PanTrem();
    ~FX_PanTrem() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kUpdatePeriod = 256;

    // False at a rate outside the supported range, where process leaves the audio alone.
    bool isReady() const { return ready; }
    // LFO phase step per update; the phase runs from 0 to 2 over one cycle.
    float getPhaseIncrement() const { return increment.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);
    void clearState();

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> increment{0.0f};
    std::atomic<float> rightOffset{0.0f};
    std::atomic<float> shape{0.0f};
    std::atomic<float> amount{0.0f};

    int32 counter = 1;
    float phase = 0.0f;
    float leftGain = 0.0f;
    float rightGain = 0.0f;
    float leftSlope = 0.0f;
    float rightSlope = 0.0f;
    bool ready = true;
};
