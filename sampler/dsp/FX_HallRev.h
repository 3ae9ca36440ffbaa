#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Hall Reverb": the summed input runs through a pre-delay, an input low-pass and high-pass, a
// chain of four diffusing allpass stages and six damped comb filters; the odd combs feed the left
// output, the even ones the right. Buffers are sized for 0.1 s per line (0.4 s of pre-delay) by
// setSampleRate; until then process leaves the audio alone.
class FX_HallRev : public FX {
public:
    FX_HallRev();
    ~FX_HallRev() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kCombCount = 6;

    bool isReady() const { return ready; }
    int32 getLineLength() const { return lineLength; }
    int32 getPreDelayLength() const { return preLength; }
    // The pre-delay in samples that "Pre Del" asks for.
    int32 getPreDelay() const { return preDelay.load(std::memory_order_relaxed); }
    float getCombGain() const { return combGain.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);
    void clearState();

    float* preBuffer = nullptr;
    float* allpassBuffer = nullptr;
    float* combBuffer[kCombCount] = {};
    int32 preLength = 0;
    int32 lineLength = 0;
    int32 allpassLength = 0;
    int32 combLength[kCombCount] = {};
    int32 preWrite = 0;
    int32 lineWrite = 0;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> baseLength{0.0f};
    std::atomic<int32> preDelay{0};
    std::atomic<float> combGain{0.0f};
    std::atomic<float> wet{0.0f};
    std::atomic<float> damping{0.0f};
    std::atomic<float> highCoefficient{0.0f};
    std::atomic<float> lowCoefficient{0.0f};

    float lowPass = 0.0f;
    float follower = 0.0f;
    float combState[kCombCount] = {};
    bool ready = false;
};
