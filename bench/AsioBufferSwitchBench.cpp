// One buffer switch of the standalone host: a null device's period through the driver, the
// driver host and the audio engine with the test plug-in's sine, at 64 frames, 48 kHz and 16
// outputs (a period of 1.33 ms).

#include "host/app/VstPlug.h"
#include "host/app/WendelbarAudio.h"
#include "host/audio/AsioSetup.h"
#include "platform/PlatAudio.h"
#include "bench/BenchModule.h"
#include "platform/PlatLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterCanDo && ptr) return std::strcmp(static_cast<const char*>(ptr), "testSine") == 0 ? 1 : 0;
    return 0;
}

void BM_BufferSwitch64Frames16Outputs(benchmark::State& state) {
    setenv("SAMPLER_AUDIO", "null", 1);
    void* library = nullptr;
    const VstEntry entry = openVstEntry(SAMPLER_TEST_EFFECT_PATH, library);
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect) {
        state.SkipWithError("no test module");
        return;
    }
    plat::clearAudioDevices();
    plat::AudioDeviceDescription device;
    device.name = "Bench";
    device.maker = "Bench";
    device.frames = 64;
    device.minFrames = 32;
    device.outputs.push_back(plat::streamOffering({48000}, {16}));
    const AudioDeviceID id = plat::addAudioDevice(device);
    plat::flushAudioNotices();
    auto* plug = new VstPlug;
    plug->setEffect(effect);
    WendelbarAudio* engine = WendelbarAudio::start(plug);
    if (!engine) {
        plug->release();
        state.SkipWithError("no driver");
        return;
    }
    // Every output channel on, as a host routing to all 16 would have it.
    for (int channel = 0; channel < 16; channel += 2)
        engine->getSetup()->setOutputChannelActive(channel, true);
    for (auto _ : state)
        plat::stepAudioDevice(id);
    // The share of the 64-frame period one switch takes, in percent, and its budget beside it.
    state.counters["period_percent"] = benchmark::Counter(double(state.iterations()) * (64.0 / 48000.0) / 100.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget_percent"] = 5;
    engine->release();
    plug->setEffect(nullptr);
    plug->release();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    plat::closeLibrary(library);
}
BENCHMARK(BM_BufferSwitch64Frames16Outputs);

} // namespace
