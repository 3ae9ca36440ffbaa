#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Early Reflections": the summed, band-limited input through five allpass stages chained in one
// line of 0.2 s; the fourth stage feeds the right output and a fifth stage, parallel to it, the
// left. The line exists after setSampleRate; until then process leaves the audio alone.
class FX_EarlyRef : public FX {
public:
    FX_EarlyRef();
    ~FX_EarlyRef() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kStageCount = 5;

    bool isReady() const { return buffer != nullptr; }
    int32 getLineLength() const { return length; }
    // The delays of the five stages for the current "Time", in samples.
    void getStageDelays(int32 delays[kStageCount]) const;

private:
    void applyParameter(int32 index);

    float* buffer = nullptr;
    int32 length = 0;
    int32 writePosition = 0;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> baseLength{10.0f};
    std::atomic<float> gain{0.0f};
    std::atomic<float> wet{0.0f};
    std::atomic<float> highCoefficient{0.0f};
    std::atomic<float> lowCoefficient{0.0f};

    float lowPass = 0.0f;
    float follower = 0.0f;
};
