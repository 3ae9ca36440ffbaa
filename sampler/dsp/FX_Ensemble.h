#pragma once

#include "sampler/dsp/FXSweptLine.h"

#include <atomic>

// "Ensemble": the summed input runs through one mono line of 0.05 s read by three taps that one
// slow sine LFO sweeps a third of a cycle apart, each with a faster shimmer on top; the difference of
// the first two taps spreads the sum over the stereo field. The line exists after setSampleRate;
// until then process leaves the audio alone.
class FX_Ensemble : public FXSweptLine<3> {
public:
    FX_Ensemble();

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;

    // The taps, each one voice.
    static constexpr int32 kVoiceCount = 3;
    // Samples between two LFO updates.
    static constexpr int32 kUpdatePeriod = 32;

    // The shimmer and width factors.
    float getShimmer() const { return shimmer.load(std::memory_order_relaxed); }
    float getWidth() const { return width.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);

    float phase = 0.0f;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> shimmer{0.0f};
    std::atomic<float> width{0.0f};
};
