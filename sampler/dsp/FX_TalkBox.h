#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "TalkBox": each channel runs through two state-variable filters tuned to the two formants of a
// vowel; the vowel moves along a cyclic path of 18 segments by the Vowel position, an LFO (which
// can follow the host's tempo and song position) and an envelope follower, updated every 32
// samples. The effect keeps 2 pi / rate where the others keep 1 / rate.
class FX_TalkBox : public FX {
public:
    FX_TalkBox();
    ~FX_TalkBox() override;

    void setSampleRate(float rate) override;
    void setTempo(float bpm, float beatsPerSample) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    static constexpr int32 kUpdatePeriod = 32;
    static constexpr int32 kSegments = 18;
    // The formant filters run away above this coefficient; formants that would need more (at low
    // rates) stop there.
    static constexpr float kCoefficientLimit = 1.4f;

    // First and second formant in Hz of path pair 0..18.
    static float formant1(int32 pair);
    static float formant2(int32 pair);
    float getCoefficient1() const { return k1; }
    float getCoefficient2() const { return k2; }
    float getPhase() const { return phase; }
    float getEnvelope() const { return envelope; }

private:
    struct Channel {
        float low1 = 0.0f;
        float band1 = 0.0f;
        float low2 = 0.0f;
        float band2 = 0.0f;
    };

    void applyParameter(int32 index);
    float getRate() const;

    Channel channelState[2];
    int32 updateCounter = 1;
    float phase = 0.0f;
    float envelope = 0.0f;
    float level = 0.0f;
    float k1 = 0.0f;
    float k2 = 0.0f;
    float beatsPerUpdate = 0.0f;

    // Written by setParameter on any thread, read once per block.
    std::atomic<bool> sync{false};
    std::atomic<float> increment{0.0f};
    std::atomic<float> unitsPerBeat{0.0f};
    std::atomic<float> vowel{0.0f};
    std::atomic<float> lfoDepth{0.0f};
    std::atomic<float> envelopeModulation{0.0f};
    std::atomic<float> attack{0.0f};
    std::atomic<float> release{0.0f};
    std::atomic<float> mix{0.5f};
};
