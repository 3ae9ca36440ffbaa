#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Wah Pedal": a resonant state-variable low-pass swept by an envelope follower (Auto), a fixed
// pedal position (Pedal) or an LFO (Mod), which can follow the host's tempo and song position. The
// sweep is updated every 32 samples and smoothed; rates below 10000 Hz compute as 10000 Hz.
class FX_Wah : public FX {
public:
    FX_Wah();
    ~FX_Wah() override;

    void setSampleRate(float rate) override;
    void setTempo(float bpm, float beatsPerSample) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kUpdatePeriod = 32;
    static constexpr float kLowestRate = 10000.0f;
    // Near 10000 Hz the top of the sweep would reach coefficients where the soft-limited filter
    // runs away at low resonance; the sweep stops here (above every rate of 11025 Hz and up).
    static constexpr float kCoefficientLimit = 1.35f;
    enum Mode : int32 { kAutoWah = 0, kPedalWah = 1, kModWah = 2 };

    int32 getMode() const { return mode.load(std::memory_order_relaxed); }
    // The filter's current frequency coefficient, its lower bound and its range.
    float getCoefficient() const { return coefficient; }
    float getLowerBound() const { return lowerBound; }
    float getRange() const { return range; }
    float getAngle() const { return angle; }

private:
    struct Channel {
        float lowpass = 0.0f;
        float low = 0.0f;
        float band = 0.0f;
    };

    void applyParameter(int32 index);
    float getRate() const;

    Channel channelState[2];
    int32 updateCounter = 1;
    float angle = 0.0f;
    float envelope = 0.0f;
    float level = 0.0f;
    float coefficient = 0.1f;
    float smoothing = 1500.0f / 44100.0f;
    float lowerBound = 1700.0f / 44100.0f;
    float range = 13200.0f / 44100.0f;
    float inputCoefficient = 8000.0f / 44100.0f;
    float beatsPerUpdate = 0.0f;

    // Written by setParameter on any thread, read once per block.
    std::atomic<bool> sync{false};
    std::atomic<int32> mode{kAutoWah};
    std::atomic<float> pedal{0.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<float> damping{0.415f};
    std::atomic<float> tracking{0.0f};
    std::atomic<float> trackingDecay{0.0f};
    std::atomic<float> syncPhaseOffset{0.0f};
    std::atomic<float> increment{0.0f};
    std::atomic<float> radiansPerBeat{0.0f};
    std::atomic<float> mix{0.5f};
};
