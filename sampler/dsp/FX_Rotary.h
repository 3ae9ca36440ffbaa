#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Rotary Speaker": a crossover splits the summed input into a drum part, amplitude-modulated per
// channel by the drum rotor, and a horn part that runs through a short Doppler line and a chain
// of five allpass stages per channel swept by the horn rotor. Both rotors accelerate towards the
// speed "Rate" selects, stepping every 32 samples. Rates below 24 kHz run as 24 kHz. The Doppler
// line exists after setSampleRate; until then process leaves the audio alone.
class FX_Rotary : public FX {
public:
    FX_Rotary();
    ~FX_Rotary() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kUpdatePeriod = 32;
    static constexpr int32 kAllpassStages = 5;
    static constexpr float kLowestRate = 24000.0f;
    // Entries past the Doppler line's end that mirror its first ones, for the interpolated read.
    static constexpr int32 kGuardEntries = 2;
    // The sweep's allpass coefficient stays below this so that the stages stay stable at the
    // lowest rates, where the sweep would pass 1.
    static constexpr float kHighestAllpassCoefficient = 0.99f;

    enum Speed : int32 { kStop = 0, kSlow = 1, kFast = 2 };
    // The speed a "Rate" value selects: integer part of 2.9 v, limited to 0..2.
    static int32 speedOf(float v);

    bool isReady() const { return buffer != nullptr; }
    // Entries of the Doppler line, the guard entries included.
    int32 getDopplerLength() const { return length; }

    // Targets and accelerations in phase steps per update; speeds and phases as the last block
    // left them (read them between blocks).
    float getHornTarget() const { return hornTarget.load(std::memory_order_relaxed); }
    float getDrumTarget() const { return drumTarget.load(std::memory_order_relaxed); }
    float getHornAcceleration() const { return hornAcceleration.load(std::memory_order_relaxed); }
    float getDrumAcceleration() const { return drumAcceleration.load(std::memory_order_relaxed); }
    float getHornSpeed() const { return hornSpeed; }
    float getDrumSpeed() const { return drumSpeed; }
    float getHornPhase() const { return hornPhase; }
    float getDrumPhase() const { return drumPhase; }
    int32 getRestartCountdown() const { return restart.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);
    void updateTargets();
    // Zeroes the rotors, filters and allpass chains and computes the constants of the rate.
    void resetState();

    float* buffer = nullptr;
    int32 length = 0;
    int32 writePosition = 0;
    int32 readPosition = 0;
    float readFraction = 0.0f;
    float dopplerScale = 0.0f;

    // Written by setParameter on any thread, read once per block.
    std::atomic<int32> restart{2};
    std::atomic<float> hornTarget{0.0f};
    std::atomic<float> drumTarget{0.0f};
    std::atomic<float> hornAcceleration{0.0f};
    std::atomic<float> drumAcceleration{0.0f};
    std::atomic<float> width{0.0f};
    std::atomic<float> dirt{0.0f};
    std::atomic<float> mix{0.0f};
    std::atomic<float> crossover{0.0f};
    std::atomic<float> tone{0.0f};

    int32 counter = 1;
    float hornSpeed = 0.0f;
    float hornPhase = 0.0f;
    float drumSpeed = 0.0f;
    float drumPhase = 0.0f;
    float crossoverBand = 0.0f;
    float crossoverLow = 0.0f;
    float toneBand = 0.0f;
    float toneLow = 0.0f;
    float allpassCoefficient[2] = {};
    float allpassSlope[2] = {};
    float allpassState[2][kAllpassStages] = {};
    float drumGain[2] = {};
    float allpassOffset = 0.0f;
    float allpassScale = 0.0f;
};
