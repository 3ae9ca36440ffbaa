#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Limiter": both channels, driven, feed one peak follower; wherever the followed level passes 1
// the gain is divided by it, so a steady loud input settles at the "Output" level. A rate that is
// not a positive finite number leaves the audio alone.
class FX_Limiter : public FX {
public:
    FX_Limiter();
    ~FX_Limiter() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    bool isActive() const { return active; }

private:
    void applyParameter(int32 index);

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> outGain{0.0f};
    std::atomic<float> drive{0.0f};
    std::atomic<float> attack{0.0f};
    std::atomic<float> release{0.0f};

    float envelope = 0.0f;
    bool active = true;
};
