#pragma once

#include "sampler/dsp/FX.h"

#include <atomic>

// "Stereo Delay": two damped lines of 1.5 s, one per side, read by two taps; "Feedback" runs from
// crossed (ping-pong) feedback through none at the centre to straight feedback, and the outputs
// are crossed with the feedback. The delay is a share of the line or a note value of the host
// tempo; "Balance" shortens one tap. The lines exist after setSampleRate; until then process
// leaves the audio alone.
class FX_StereoDel : public FX {
public:
    static constexpr float kMaxTime = 1.5f;

    FX_StereoDel();
    ~FX_StereoDel() override;

    void setSampleRate(float rate) override;
    void setTempo(float bpm, float beatsPerSample) override;
    void process(float* channels[2], int32 frames, double songPositionBeats) override;
    void setParameter(int32 index, float value) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;

    bool isReady() const { return buffer != nullptr; }
    // Frames of the line (each holds a left and a right sample).
    int32 getLineLength() const { return lineFrames; }
    int32 getLeftDelay() const { return leftDelay.load(std::memory_order_relaxed); }
    int32 getRightDelay() const { return rightDelay.load(std::memory_order_relaxed); }
    // q = 1.98 v - 0.99: above 0 straight, else crossed feedback of abs(q).
    float getCrossFeedback() const { return cross.load(std::memory_order_relaxed); }

private:
    void applyParameter(int32 index);
    void applyTime();

    float* buffer = nullptr;
    int32 bufferLength = 0;
    int32 lineFrames = 0;
    int32 writePosition = 0;
    float samplesPerBeat;
    float fraction = 0.0f;

    // Written by setParameter and setTempo on any thread, read once per block.
    std::atomic<int32> leftDelay{0};
    std::atomic<int32> rightDelay{0};
    std::atomic<float> cross{0.0f};
    std::atomic<float> damping{1.0f};
    std::atomic<float> mix{0.0f};

    float leftState = 0.0f;
    float rightState = 0.0f;
};
