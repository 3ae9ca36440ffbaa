#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Non-Linear Reverb": a gated reverb. The summed, band-limited input is diffused by four allpass
// stages and fed, as its difference with a copy delayed by the gate length, into four running
// sums of loop lengths that divide that length: each sum repeats an input a whole number of
// times and then falls silent, so the tail is flat and ends after F x 2520 samples. A change of
// "Time" clears the effect at the next block. The lines exist after setSampleRate; until then
// process leaves the audio alone.
class FX_NonLinRev : public FX {
public:
    FX_NonLinRev();
    ~FX_NonLinRev() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kGateUnit = 2520;
    static constexpr int32 kAllpassCount = 4;
    static constexpr int32 kSumCount = 4;

    bool isReady() const { return ready; }
    // The gate multiplier F that "Time" asks for (at least 1).
    int32 getGateMultiplier() const { return gateMultiplier.load(std::memory_order_relaxed); }
    // The tail length in samples, F x 2520 with F made even from 6 up.
    int32 getGateLength() const;

private:
    void applyParameter(int32 index);
    // Clears every line and filter state; reallocates nothing.
    void clearMemory();
    static bool prepareFixed(int64*& buffer, int32& length, int32 newLength);
    static void releaseFixed(int64*& buffer, int32& length);

    float* allpassBuffer = nullptr;
    // The gate runs in fixed point (steps of 2^-32): in floating point, the rounding left over
    // when an input leaves a sum would circulate for ever (the loop gain is exactly 1) and the
    // tail would never end. In integers every input leaves its sums without a trace.
    int64* delayBuffer = nullptr;
    int64* sumBuffer[kSumCount] = {};
    int32 allpassLength = 0;
    int32 delayLength = 0;
    int32 sumLength[kSumCount] = {};
    int32 allpassWrite = 0;
    int32 lineWrite = 0;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> allpassBase{0.0f};
    std::atomic<int32> gateMultiplier{1};
    std::atomic<float> wet{0.0f};
    std::atomic<float> highCoefficient{0.0f};
    std::atomic<float> lowCoefficient{0.0f};
    std::atomic<bool> restart{false};

    float lowPass = 0.0f;
    float follower = 0.0f;
    bool ready = false;
};
