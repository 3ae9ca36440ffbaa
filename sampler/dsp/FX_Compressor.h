#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Compressor": one peak follower over both channels; above the threshold the gain falls with the
// level by the ratio. The follower's fall starts slowly after each rise and quickens, as its decay
// factor slides from 1 towards the release factor. A rate that is not a positive finite number
// leaves the audio alone.
class FX_Compressor : public FX {
public:
    FX_Compressor();
    ~FX_Compressor() override;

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
    std::atomic<float> threshold{1.0f};
    std::atomic<float> ratioAmount{0.0f};
    std::atomic<float> attack{0.0f};
    std::atomic<float> release{0.0f};

    float envelope = 0.0f;
    float decay = 0.0f;
    bool active = true;
};
