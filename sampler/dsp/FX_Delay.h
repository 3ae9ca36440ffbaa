#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Delay": one mono line fed with the summed input through a damping low-pass, read by two taps,
// one per output; the longer tap feeds back. The delay is a share of the line or a note value of
// the host tempo, and "Balance" shortens one of the taps. The line exists after setSampleRate;
// until then process leaves the audio alone.
class FX_Delay : public FX {
public:
    static constexpr float kMaxTime = 1.51f;
    // Samples per beat until the first setTempo: 120 bpm at 44.1 kHz.
    static constexpr float kDefaultSamplesPerBeat = 22050.0f;

    FX_Delay();
    ~FX_Delay() override;

    void setSampleRate(float rate) override;
    void setTempo(float bpm, float beatsPerSample) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    bool isReady() const { return buffer != nullptr; }
    float getMaxTime() const { return maxTime; }
    int32 getLineLength() const { return length; }
    int32 getLeftDelay() const { return leftDelay.load(std::memory_order_relaxed); }
    int32 getRightDelay() const { return rightDelay.load(std::memory_order_relaxed); }
    float getSamplesPerBeat() const { return samplesPerBeat; }

    // The delay time in samples on a line of length samples: synced, the note value x selects,
    // halved until it fits; free, the share c = 0.999 x^2 + 0.001 of length - 1. c is always set.
    static float delaySamples(bool synced, float samplesPerBeat, float x, int32 length, float& c);
    // The two tap delays for time t and balance b: above 0.5 the right tap is shortened to
    // t x (1.5 - b), else the left one to t x (0.5 + b).
    static void tapDelays(float t, float b, int32& left, int32& right);
    static void balanceDisplay(char* text, float b);
    // The one-pole coefficient of "HF Damp": 1 (no damping) from 0.98 up.
    static float dampingCoefficient(float v, float rate);
    // Samples per beat from the host's beats per sample; what is not a positive finite number
    // leaves previous as it is.
    static float samplesPerBeatFrom(float beatsPerSample, float previous);
    // The entry k frames behind position on a line of length frames written downwards.
    static int32 behind(int32 position, int32 k, int32 length) {
        const int32 p = position + k;
        return p >= length ? p - length : p;
    }
    // A tap's delay limited to the line.
    static int32 limitTap(int32 k, int32 length) { return k < 0 ? 0 : (k > length - 1 ? length - 1 : k); }

protected:
    explicit FX_Delay(float maximumTime);

    float maxTime = kMaxTime;

private:
    void applyParameter(int32 index);
    void applyTime();

    float* buffer = nullptr;
    int32 length = 0;
    int32 writePosition = 0;
    float samplesPerBeat = kDefaultSamplesPerBeat;
    float fraction = 0.0f;

    // Written by setParameter and setTempo on any thread, read once per block.
    std::atomic<int32> leftDelay{0};
    std::atomic<int32> rightDelay{0};
    std::atomic<float> feedback{0.0f};
    std::atomic<float> damping{1.0f};
    std::atomic<float> wet{0.0f};

    float dampState = 0.0f;
};
