// How long a host waits for the instrument, from loading its file to its first audio block: the
// process loads the built KorvelPlayer.so (which reads the default bank beside its bundle), calls
// its entry point, opens the instance, sets 44.1 kHz and 512 frames, resumes it and processes one
// block with a note on. The process links nothing of the project but the library loader, so the
// load counts every library the module brings in, as in a host that has none of them.
// Counters, in ms of the wall clock: load_ms (the file and its libraries, static initialisers),
// made_ms (the entry point), open_ms (effOpen, the default bank), resume_ms (rate, block size and
// resume), first_block_ms (the first processReplacing) and to_first_block_ms, their sum. The
// second block (second_block_ms) is there to compare with the first. Beside them the minor page
// faults of each step but the blocks (load_faults, made_faults, open_faults, resume_faults): memory
// touched for the first time costs the kernel's time, which the instruction counts do not show.
// Each figure is one fresh process: run it with --benchmark_repetitions=1. Without
// SAMPLER_HEADLESS and with DISPLAY set the module sees a display, as in a host with windows.

#include "bench/BenchModule.h"
#include "platform/PlatLibrary.h"
#include "platform/PlatVst2.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <vector>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

double msSince(std::chrono::steady_clock::time_point& from) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - from).count();
    from = now;
    return ms;
}

double faultsSince(long& from) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long faults = usage.ru_minflt - from;
    from = usage.ru_minflt;
    return double(faults);
}

void toFirstBlock(benchmark::State& state) {
    constexpr VstInt32 kFrames = 512;
    constexpr VstInt32 kMostChannels = 64;
    std::vector<float> buffers(size_t(kFrames) * kMostChannels);
    for (auto _ : state) {
        long faults = 0;
        faultsSince(faults);
        auto at = std::chrono::steady_clock::now();
        const auto start = at;
        void* library = nullptr;
        const VstEntry entry = openVstEntry(SAMPLER_MODULE_PATH, library);
        if (!entry) {
            state.SkipWithError("no module at " SAMPLER_MODULE_PATH);
            return;
        }
        const double load = msSince(at);
        const double loadFaults = faultsSince(faults);
        AEffect* effect = entry(hostCallback);
        if (!effect) {
            state.SkipWithError("the module made no instance");
            return;
        }
        const double made = msSince(at);
        const double madeFaults = faultsSince(faults);
        auto send = [effect](VstInt32 opcode, VstIntPtr value, void* ptr, float opt) {
            return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
        };
        send(effOpen, 0, nullptr, 0.0f);
        const double open = msSince(at);
        const double openFaults = faultsSince(faults);
        send(effSetSampleRate, 0, nullptr, 44100.0f);
        send(effSetBlockSize, kFrames, nullptr, 0.0f);
        send(effMainsChanged, 1, nullptr, 0.0f);
        const double resume = msSince(at);
        const double resumeFaults = faultsSince(faults);
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = char(0x90);
        note.midiData[1] = 60;
        note.midiData[2] = 100;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&note);
        send(effProcessEvents, 0, &events, 0.0f);
        if (effect->numOutputs > kMostChannels) {
            state.SkipWithError("more outputs than the benchmark has buffers");
            return;
        }
        float* outputs[kMostChannels] = {};
        for (VstInt32 channel = 0; channel < effect->numOutputs; ++channel)
            outputs[channel] = buffers.data() + size_t(channel) * kFrames;
        effect->processReplacing(effect, nullptr, outputs, kFrames);
        const double first = msSince(at);
        effect->processReplacing(effect, nullptr, outputs, kFrames);
        const double second = msSince(at);
        state.counters["load_ms"] = load;
        state.counters["made_ms"] = made;
        state.counters["open_ms"] = open;
        state.counters["resume_ms"] = resume;
        state.counters["first_block_ms"] = first;
        state.counters["second_block_ms"] = second;
        state.counters["load_faults"] = loadFaults;
        state.counters["made_faults"] = madeFaults;
        state.counters["open_faults"] = openFaults;
        state.counters["resume_faults"] = resumeFaults;
        state.counters["to_first_block_ms"] = std::chrono::duration<double, std::milli>(at - start).count() - second;
        send(effMainsChanged, 0, nullptr, 0.0f);
        send(effClose, 0, nullptr, 0.0f);
        plat::closeLibrary(library);
    }
}
BENCHMARK(toFirstBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
