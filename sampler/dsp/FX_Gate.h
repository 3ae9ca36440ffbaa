#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Gate": a peak follower over both channels opens the gate at once above the threshold; once the
// level has fallen below 70 % of it the gate holds open for 50 ms more and then closes towards the
// range's floor, which never reaches exactly 0. A rate that is not a positive finite number
// leaves the audio alone.
class FX_Gate : public FX {
public:
    FX_Gate();
    ~FX_Gate() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    bool isActive() const { return active; }
    // Frames the gate stays open after the level has fallen: 50 ms.
    int32 getHoldLength() const { return holdLength; }

private:
    void applyParameter(int32 index);

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> openGain{0.0f};
    std::atomic<float> closedGain{0.0f};
    std::atomic<float> threshold{0.0f};
    std::atomic<float> attack{0.0f};
    std::atomic<float> release{0.0f};

    float envelope = 0.0f;
    float gain = 0.0f;
    int32 holdCounter = 0;
    int32 holdLength = 0;
    bool active = true;
};
