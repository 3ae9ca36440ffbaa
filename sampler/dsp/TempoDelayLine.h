#pragma once

#include "framework/foundation/FTypes.h"

#include <atomic>

// A mono-fed stereo delay with feedback, damping in the feedback path and an optional delay length
// in beats of the host tempo. The two inputs are mixed into one delay; the wet signal is panned to
// the two outputs.
//
// Processing allocates nothing and takes no lock. Changes that move the buffer or its positions
// (length, sample rate, time, sync factor, clear) may come from another thread: they hold
// processing off and wait for a running block to end, so a block during such a change leaves its
// outputs as they are. The other settings are read once per block.
class TempoDelayLine {
public:
    static constexpr int32 kDefaultMaxDelayMs = 2000;
    static constexpr int32 kSyncFactorCount = 14;

    // 0 stands for kDefaultMaxDelayMs.
    explicit TempoDelayLine(int32 maxDelayMs = 0);
    TempoDelayLine(const TempoDelayLine&) = delete;
    TempoDelayLine& operator=(const TempoDelayLine&) = delete;
    ~TempoDelayLine();

    // A zeroed buffer of int(ms x rate / 1000) samples, then the stored time applied again. False
    // when the buffer could not be allocated (the line then has none and processes nothing).
    bool setMaxDelay(int32 ms);
    void setSampleRate(double rate);
    // The time as a fraction 0..1 of the buffer; it also picks the sync factor.
    void setTime(float fraction);
    // The sync factor picked from the table by a fraction 0..1.
    void setSyncFactorFromFraction(double fraction);
    // The delay length in beats when tempo sync is on.
    void setSyncFactor(double beats);
    // Zeroes the buffer and the damping memory; ramped values jump to their targets.
    void clear();

    void setFeedback(float value) { feedbackTarget.store(value, std::memory_order_relaxed); }
    void setDamping(float value) { damping.store(value, std::memory_order_relaxed); }
    void setLevel(float value) { level.store(value, std::memory_order_relaxed); }
    // The share of the wet signal sent right.
    void setPan(float value) { pan.store(value, std::memory_order_relaxed); }
    void setWetGain(float value) { wetGain.store(value, std::memory_order_relaxed); }
    void setDry(float value) { dry.store(value, std::memory_order_relaxed); }
    // Targets of the two input gains; processing ramps towards them over a block.
    void setInputGains(float left, float right);
    void setTempoSync(bool on) { tempoSync.store(on, std::memory_order_relaxed); }

    // 0 time, 1 feedback, 2 damping, 3 pan, 4 wet gain, 5 level, 6 tempo sync (1 or 0); else 0.
    float getParameter(int32 index) const;

    // Replaces the two outputs, or adds to them. A tempo above 0 sets the delay when tempo sync
    // is on.
    void process(const float* const* inputs, float* const* outputs, int32 frames, double tempo);
    void processAdding(const float* const* inputs, float* const* outputs, int32 frames, double tempo);

    // Brackets a change made from another thread in several steps; processing does nothing
    // in between. Brackets nest.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return updating.load(std::memory_order_acquire) > 0; }

    // The sync factor at a fraction 0..1 of the table.
    static double syncFactorFor(double fraction);

    double getSampleRate() const { return sampleRate; }
    double getSyncFactor() const { return syncFactor; }
    int32 getMaxDelay() const { return maxDelayMs; }
    int32 getBufferLength() const { return bufferLength; }
    int32 getDelaySamples() const { return delaySamples; }
    int32 getReadIndex() const { return readIndex; }
    int32 getWriteIndex() const { return writeIndex; }

private:
    bool rebuild(int32 ms, double rate);
    void run(const float* const* inputs, float* const* outputs, int32 frames, double tempo, bool adding);
    // The write position delaySamples after the read position.
    void placeWriteIndex();
    void resetRamps();

    double sampleRate = 44100.0;
    double syncFactor = 1.0;
    float time = 0;
    std::atomic<float> feedbackTarget{0};
    float feedback = 0;
    std::atomic<float> damping{0};
    std::atomic<float> level{1.0f};
    std::atomic<float> pan{0.5f};
    float dampState = 0;
    std::atomic<float> gainLeftTarget{0.5f};
    std::atomic<float> gainRightTarget{0.5f};
    float gainLeft = 0.5f;
    float gainRight = 0.5f;
    std::atomic<float> wetGain{1.0f};
    std::atomic<float> dry{0};
    float antiDenormal = 1e-9f;
    int32 maxDelayMs = kDefaultMaxDelayMs;
    int32 bufferLength = 0;
    int32 delaySamples = 0;
    int32 writeIndex = 0;
    int32 readIndex = 0;
    float* buffer = nullptr;
    std::atomic<int32> updating{0};
    std::atomic<bool> processing{false};
    std::atomic<bool> tempoSync{false};
};
