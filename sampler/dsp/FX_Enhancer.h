#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Enhancer": each channel gains an excited treble part taken from its own state-variable filter,
// and both gain one boosted low part from a two-pole low-pass of their sum. Below 34 kHz (or at a
// rate that is not a number) the effect is bypassed.
class FX_Enhancer : public FX {
public:
    FX_Enhancer();
    ~FX_Enhancer() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr float kLowestRate = 34000.0f;

    bool isDisabled() const { return disabled; }
    // The treble filter's tuning coefficient and damping in use.
    float getHighTune() const { return hiF.load(std::memory_order_relaxed); }
    float getHighDamp() const { return hiDamp.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);

    struct Channel {
        float band = 0.0f;
        float low = 0.0f;
        float previous = 0.0f;
    };

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> hiGain{0.0f};
    std::atomic<float> hiF{0.0f};
    std::atomic<float> hiDamp{0.0f};
    std::atomic<float> hiMix{0.0f};
    std::atomic<float> loGain{0.0f};
    std::atomic<float> loCoef{0.0f};

    Channel channel[2];
    float lo1 = 0.0f;
    float lo2 = 0.0f;
    bool disabled = false;
};
