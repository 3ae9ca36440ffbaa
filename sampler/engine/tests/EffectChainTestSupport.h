#pragma once

#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectRegistry.h"

#include <atomic>
#include <cstring>
#include <vector>

// An effect that records what the chain asks of it and multiplies both channels by gain.
class RecordingEffect : public VsEffect {
public:
    explicit RecordingEffect(int32 parameters = 2, float gain = 1.0f) : parameters(parameters), gain(gain) {}
    int32 getNumParameters() override { return parameters; }
    float getParameter(int32 index) override { return index >= 0 && index < 32 ? values[index] : 0.0f; }
    void setParameter(int32 index, float value) override {
        if (index >= 0 && index < 32) values[index] = value;
    }
    void setSampleRateAndBlockSize(float rate, int32 size) override {
        VsEffect::setSampleRateAndBlockSize(rate, size);
        rateCalls++;
    }
    void process(float** channels, int32 frames, double, double) override {
        // A chain must never enter an effect that is being destroyed.
        if (dying.load()) enteredWhileDying.store(true);
        processCalls++;
        for (int32 c = 0; c < 2; c++)
            for (int32 k = 0; k < frames; k++)
                channels[c][k] *= gain;
    }
    int32 parameters;
    float gain;
    float values[32] = {};
    int32 rateCalls = 0;
    std::atomic<int32> processCalls{0};
    std::atomic<bool> dying{false};
    static inline std::atomic<bool> enteredWhileDying{false};
    static inline std::atomic<int32> destroyed{0};

protected:
    ~RecordingEffect() override {
        dying.store(true);
        destroyed++;
    }
};

// The registry's test effects, registered once per process: "A" with two parameters and "Wide"
// with five.
inline void registerTestEffects() {
    static const bool done = [] {
        effectRegistry.registerEffect(
            "A", [](const char*) -> VsEffect* { return new RecordingEffect(2); }, -1, 0);
        effectRegistry.registerEffect(
            "Wide", [](const char*) -> VsEffect* { return new RecordingEffect(5); }, -1, 0);
        return true;
    }();
    (void)done;
}
