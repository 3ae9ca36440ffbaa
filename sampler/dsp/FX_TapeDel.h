#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Tape Delay": a tape loop of 3.01 s read by four heads at shares of the delay time. Heads 1 and
// 2 feed the right and left outputs, heads 3 and 4 are panned and scaled together and also feed
// the recording back through a level follower that holds the loop down. The recording passes
// through filters and a resampler whose lag wanders between one and a few samples, which gives
// the wow; "Vintage" darkens the filters, deepens the wander and boosts the echoes. The tape
// exists after setSampleRate; until then process leaves the audio alone.
class FX_TapeDel : public FX {
public:
    static constexpr int32 kHeadCount = 4;
    static constexpr int32 kTableSize = 256;
    static constexpr float kTapeTime = 3.01f;
    static constexpr float kInitialDelay = 4410.0f;
    static constexpr float kInitialSamplesPerBeat = 22050.0f;

    FX_TapeDel();
    ~FX_TapeDel() override;

    void setSampleRate(float rate) override;
    void setTempo(float bpm, float beatsPerSample) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    bool isReady() const { return tape != nullptr; }
    int32 getTapeLength() const { return tapeLength; }
    // The delay time D in samples.
    float getDelayLength() const { return delayLength; }
    // Head 0..3's delay in samples.
    int32 getHeadDelay(int32 head) const;
    // The largest lag of the resampler, in samples (0.000125 x rate).
    float getDriftLimit() const { return driftLimit; }

private:
    void applyParameter(int32 index);
    void applyDelay();
    void applyHeads();

    float* tape = nullptr;
    int32 tapeLength = 0;
    int32 writePosition = 0;

    bool synced = false;
    float delayLength = kInitialDelay;
    float beatsPerDelay = 1.0f;
    float samplesPerBeat = kInitialSamplesPerBeat;
    float driftLimit = 0.0f;

    // Written by setParameter and setTempo on any thread, read once per block.
    std::atomic<int32> headDelay[kHeadCount] = {};
    std::atomic<float> pan{0.5f};
    std::atomic<float> volume{0.0f};
    std::atomic<float> feedback{0.0f};
    std::atomic<float> mix{0.0f};
    std::atomic<float> boost{1.0f};
    std::atomic<float> lowCoefficient{0.0f};
    std::atomic<float> recordCoefficient{1.0f};
    std::atomic<float> followerCoefficient{0.0f};
    std::atomic<float> driftDepth{0.0f};

    float lowState = 0.0f;
    float recordState = 0.0f;
    float follower = 1.0f;

    // The resampler: a ring of 256 entries written downwards, with a guard entry that mirrors
    // entry 0 for the interpolation (and one spare).
    float table[kTableSize + 2] = {};
    int32 tableWrite = kTableSize - 1;
    int32 readerPosition = 0;
    float readerFraction = 0.0f;
    float readerStep = -1.0f;
};
