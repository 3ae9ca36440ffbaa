#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Multiband": two one-pole splits divide each channel into a high, a middle and a low band; each
// band is compressed by its own follower of both channels summed and the three are mixed again
// with the "Lo/Hi" and "Mid" weights. Rates below 10 kHz run as 10 kHz, where the splits are still
// stable; a rate that is not a finite number leaves the audio alone.
class FX_MultiBand : public FX {
public:
    FX_MultiBand();
    ~FX_MultiBand() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr float kLowestRate = 10000.0f;

    bool isActive() const { return active; }

private:
    void applyParameter(int32 index);
    void applyGains();

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> sensitivity{0.0f};
    std::atomic<float> highGain{0.0f};
    std::atomic<float> midGain{0.0f};
    std::atomic<float> lowGain{0.0f};
    std::atomic<float> attack{0.0f};
    std::atomic<float> release{0.0f};

    // Set by setSampleRate.
    float loCoef = 0.0f;
    float hiCoef = 0.0f;

    float hiLpL = 0.0f;
    float hiLpR = 0.0f;
    float loLpL = 0.0f;
    float loLpR = 0.0f;
    float envHigh = 0.0f;
    float envMid = 0.0f;
    float envLow = 0.0f;
    bool active = true;
};
