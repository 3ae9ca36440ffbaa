#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Modulate L/R": the left input modulates the right one by ring modulation, an envelope, envelope
// ducking or an octave-band vocoder; the wet signal is the same on both outputs, each beside its
// chosen dry input. The vocoder halves its rate from band to band by running band n every 2^n samples
// with the same coefficients.
class FX_Mod_L_R : public FX {
public:
    FX_Mod_L_R();
    ~FX_Mod_L_R() override;

    void setSampleRate(float rate) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    enum Mode : int32 { kRingMod = 0, kEnvMod = 1, kEnvDuck = 2, kVocoder = 3 };
    enum Thru : int32 { kThruLeft = 0, kThruStereo = 1, kThruRight = 2 };
    static constexpr int32 kLevels = 8;
    static constexpr int32 kBlockSize = 12;
    static constexpr int32 kVocoderFloats = 120;
    // The vocoder's band filters run away above this coefficient; rates below 32000 Hz compute
    // them as at 32000 Hz.
    static constexpr float kSplitLimit = 1.0f;

    int32 getMode() const { return mode.load(std::memory_order_relaxed); }
    int32 getThru() const { return thru.load(std::memory_order_relaxed); }
    float getDrive() const { return drive.load(std::memory_order_relaxed); }
    float getFollower() const { return follower.load(std::memory_order_relaxed); }
    float getAttack() const { return attack.load(std::memory_order_relaxed); }
    float getVocoderEnvelope() const { return vocoderEnvelope.load(std::memory_order_relaxed); }
    float getEnvelope() const { return envelope; }

private:
    void applyParameter(int32 index);
    void processLevel(int32 level, float km, float kl, float kv);
    void clearVocoder();

    int32 lastMode = kRingMod;
    float envelope = 0.0f;
    float previousRight = 0.0f;
    int32 cycle = 0;
    float vocoder[kVocoderFloats] = {};

    // Written by setParameter on any thread, read once per block.
    std::atomic<int32> mode{kRingMod};
    std::atomic<int32> thru{kThruStereo};
    std::atomic<float> mix{0.5f};
    std::atomic<float> drive{1.0f};
    std::atomic<float> follower{0.0f};
    std::atomic<float> attack{0.0f};
    std::atomic<float> vocoderEnvelope{0.0f};
};
