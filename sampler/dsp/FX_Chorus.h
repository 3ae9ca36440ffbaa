#pragma once

#include "sampler/dsp/FXSweptLine.h"

#include <atomic>

// "Chorus": the summed input runs through one mono line of 0.05 s read by two taps, each swept by
// its own sine LFO (the right one 1.41 times as fast) around a pre-delay; the left tap feeds the left
// output, the right tap the right one. The line exists after setSampleRate; until then process leaves
// the audio alone.
class FX_Chorus : public FXSweptLine<2> {
public:
    FX_Chorus();

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    // Samples between two LFO updates.
    static constexpr int32 kUpdatePeriod = 256;

    // The pre-delay in samples; the depth is half the swing, tap 0 the left one.
    float getPreDelay() const { return preDelay.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);

    float phases[2] = {};

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> preDelay{1.0f};
};
