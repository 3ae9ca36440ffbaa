#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Bit Reduction": both channels are sampled every few frames, their float patterns cut to fewer
// bits (of the sample itself, or of the sample moved into one binade so that the steps are even),
// and the output slews towards each new value at a limited rate. A rate that is not a positive
// number leaves the audio alone.
class FX_Degrade : public FX {
public:
    FX_Degrade();
    ~FX_Degrade() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    // Offsets of the linear mode: added before masking, taken away after it.
    static constexpr float kLinearAdd = 12.5001f;
    static constexpr float kLinearSubtract = 12.5f;

    // The number of low bits "Depth" clears: 0 up to a depth of 0.1, then int(10.9 depth) plus 14
    // (compand) or 6 (linear).
    static int32 clearedBits(float depth, bool compand);

    bool isActive() const { return active; }
    int32 getHoldFrames() const { return holdFrames.load(std::memory_order_relaxed); }
    uint32 getMask() const { return mask.load(std::memory_order_relaxed); }
    bool isCompand() const { return compand.load(std::memory_order_relaxed); }
    float getSlewLimit() const { return slewLimit.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);
    void updateMask();
    int32 holdFramesFor(float v) const;

    // Written by setParameter on any thread, read once per block. The slope scale is taken from
    // the hold length in the block itself, so that the two always agree.
    std::atomic<float> mix{0.0f};
    std::atomic<int32> holdFrames{1};
    std::atomic<uint32> mask{0xFFFFFFFFu};
    std::atomic<bool> compand{false};
    std::atomic<float> slewLimit{0.0f};

    int32 holdCounter = 1;
    float held[2] = {};
    float slope[2] = {};
    bool active = true;
};
