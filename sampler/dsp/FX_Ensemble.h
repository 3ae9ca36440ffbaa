#pragma once

#include "sampler/dsp/FX.h"
#include "sampler/dsp/FXWanderingReader.h"

#include <atomic>

// "Ensemble": the summed input runs through one mono line of 0.05 s read by three taps that one
// slow sine LFO sweeps a third of a cycle apart, each with a faster shimmer on top; the difference of
// the first two taps spreads the sum over the stereo field. The line exists after setSampleRate;
// until then process leaves the audio alone.
class FX_Ensemble : public FX {
public:
    FX_Ensemble();
    ~FX_Ensemble() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;

    static constexpr int32 kVoiceCount = 3;
    // Samples between two LFO updates.
    static constexpr int32 kUpdatePeriod = 32;

    bool isReady() const { return line != nullptr; }
    // Entries of the ring, without the guard entries behind it.
    int32 getLineLength() const { return ringLength; }
    // LFO rate in Hz, phase increment per update in radians, the sweep in samples and the shimmer and
    // width factors.
    float getRate() const;
    float getIncrement() const { return increment.load(std::memory_order_relaxed); }
    float getDepth() const { return depth.load(std::memory_order_relaxed); }
    float getShimmer() const { return shimmer.load(std::memory_order_relaxed); }
    float getWidth() const { return width.load(std::memory_order_relaxed); }
    // The current delay of voice 0..2 in samples, as the next update measures it.
    float getReaderDelay(int32 voice) const;

private:
    void applyParameter(int32 index);
    void applyDepth();

    float* line = nullptr;
    int32 lineLength = 0;
    int32 ringLength = 0;
    int32 writePosition = 0;
    FXWanderingReader readers[kVoiceCount];
    int32 updateCounter = 1;
    float phase = 0.0f;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> increment{0.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<float> shimmer{0.0f};
    std::atomic<float> width{0.0f};
    std::atomic<float> mix{0.0f};
};
