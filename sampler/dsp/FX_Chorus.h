#pragma once

#include "sampler/dsp/FX.h"
#include "sampler/dsp/FXWanderingReader.h"

#include <atomic>

// "Chorus": the summed input runs through one mono line of 0.05 s read by two taps, each swept by
// its own sine LFO (the right one 1.41 times as fast) around a pre-delay; the left tap feeds the left
// output, the right tap the right one. The line exists after setSampleRate; until then process leaves
// the audio alone.
class FX_Chorus : public FX {
public:
    FX_Chorus();
    ~FX_Chorus() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    // Samples between two LFO updates.
    static constexpr int32 kUpdatePeriod = 256;

    bool isReady() const { return line != nullptr; }
    // Entries of the ring, without the guard entries behind it.
    int32 getLineLength() const { return ringLength; }
    // LFO rate in Hz, phase increment per update in radians, half the swing and the pre-delay in samples.
    float getRate() const;
    float getIncrement() const { return increment.load(std::memory_order_relaxed); }
    float getDepth() const { return depth.load(std::memory_order_relaxed); }
    float getPreDelay() const { return preDelay.load(std::memory_order_relaxed); }
    // The current delay of tap 0 (left) or 1 (right) in samples, as the next update measures it.
    float getReaderDelay(int32 tap) const;

private:
    void applyParameter(int32 index);
    void applyDepth();

    float* line = nullptr;
    int32 lineLength = 0;
    int32 ringLength = 0;
    int32 writePosition = 0;
    FXWanderingReader readers[2];
    int32 updateCounter = 1;
    float phases[2] = {};

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> increment{0.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<float> preDelay{1.0f};
    std::atomic<float> mix{0.0f};
};
