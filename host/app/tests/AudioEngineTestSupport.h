#pragma once

#include "host/app/VstPlug.h"
#include "host/app/WendelbarAudio.h"
#include "host/audio/AsioSetup.h"
#include "host/audio/HALDriver.h"
#include "platform/PlatAudio.h"
#include "platform/PlatLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

// The test plug-in, loaded as a host loads one, asked for its 1 kHz sine (or, without, playing
// each note's velocity / 127 as a constant level).
class TestModule {
public:
    explicit TestModule(bool withSine = true) {
        sine = withSine;
        library = plat::openLibrary(SAMPLER_TEST_EFFECT_PATH);
        if (!library) return;
        auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(plat::findOwnSymbol(library, "VSTPluginMain"));
        if (entry) effect = entry(callback);
        if (effect) effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        plug->setEffect(effect);
    }
    ~TestModule() {
        plug->setEffect(nullptr);
        plug->release();
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        if (library) plat::closeLibrary(library);
    }
    TestModule(const TestModule&) = delete;
    TestModule& operator=(const TestModule&) = delete;

    AEffect* effect = nullptr;
    // The host's hold on it, as the engine is driven.
    VstPlug* plug = new VstPlug;

private:
    static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode == audioMasterCanDo && ptr)
            return sine && std::strcmp(static_cast<const char*>(ptr), "testSine") == 0 ? 1 : 0;
        return 0;
    }
    void* library = nullptr;
    static inline bool sine = true;
};

// The test module's sine at a frame counted from the start.
inline float expectedSine(std::int64_t frame, double rate) {
    return float(0.5 * std::sin(2.0 * 3.14159265358979323846 * 1000.0 * double(frame) / rate));
}

// Polls until the condition holds; false when it never does within a generous bound.
template <class Condition> bool eventually(Condition&& condition) {
    for (int i = 0; i < 10000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// The frequency of a signal from its rising zero crossings.
inline double crossingFrequency(const std::vector<float>& samples, double rate) {
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    return crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0.0;
}
