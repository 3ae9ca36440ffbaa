// What a fresh instance of the instrument holds resident, as a host sees it: the process loads
// the built KorvelPlayer.so (which reads the default bank beside its bundle), calls its entry
// point, opens the instance, sets 44.1 kHz and 512 frames and resumes it. VmRSS from
// /proc/self/status is read before the load and after each step (counters rss_*_mb, in MB of
// 1,000,000 bytes); instance_mb is the last minus the first, what the instance costs its host.
// The mappings of /proc/self/smaps after the resume split the resident set into the module's
// own file (code and static data), other shared objects (the C++ runtime and the system libraries
// it pulls in), the heap and anonymous memory (objects, voice and streaming buffers, the bank),
// and thread stacks. Each figure is one fresh process: run it with --benchmark_repetitions=1.
// SAMPLER_RESIDENT_MAPS=1 also prints every mapping that holds 256 kB or more to stderr.

#include "bench/BenchModule.h"
#include "platform/PlatLibrary.h"
#include "platform/PlatVst2.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kMegabyte = 1e6;

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A "Name:   123 kB" line's value in bytes; 0 when absent.
double statusBytes(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double bytes = 0.0;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, length) == 0 && line[length] == ':') {
            bytes = std::atof(line + length + 1) * 1024.0;
            break;
        }
    std::fclose(f);
    return bytes;
}

struct Breakdown {
    double module = 0.0;
    double libraries = 0.0;
    double anonymous = 0.0;
    double stacks = 0.0;
    double other = 0.0;
};

// Resident bytes of the process's mappings by kind. A thread's stack is an anonymous mapping
// behind a guard page; smaps names only the main one, so the others are told by their size
// (the default 8 MiB) and counted apart.
Breakdown residentBreakdown(const char* modulePath, bool print) {
    Breakdown result;
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return result;
    const char* moduleName = std::strrchr(modulePath, '/');
    moduleName = moduleName ? moduleName + 1 : modulePath;
    char line[4096];
    std::string name;
    unsigned long long size = 0;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long from = 0, to = 0;
        char path[4096] = {};
        if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %4095s", &from, &to, path) >= 2 &&
            std::strchr(line, '-') < std::strchr(line, ' ')) {
            name = path;
            size = to - from;
            continue;
        }
        if (std::strncmp(line, "Rss:", 4) != 0) continue;
        const double bytes = std::atof(line + 4) * 1024.0;
        if (print && bytes >= 256.0 * 1024.0)
            std::fprintf(stderr, "%10.0f kB resident of %10llu kB  %s\n", bytes / 1024.0, size / 1024, name.c_str());
        if (name.find(moduleName) != std::string::npos)
            result.module += bytes;
        else if (name == "[stack]" || (name.empty() && size == 8ull * 1024 * 1024))
            result.stacks += bytes;
        else if (name.empty() || name == "[heap]")
            result.anonymous += bytes;
        else if (name[0] == '/')
            result.libraries += bytes;
        else
            result.other += bytes;
    }
    std::fclose(f);
    return result;
}

void freshInstance(benchmark::State& state) {
    setenv("SAMPLER_HEADLESS", "1", 0);
    for (auto _ : state) {
        const double start = statusBytes("VmRSS");
        void* library = nullptr;
        const VstEntry entry = openVstEntry(SAMPLER_MODULE_PATH, library);
        if (!entry) {
            state.SkipWithError("no module at " SAMPLER_MODULE_PATH);
            return;
        }
        const double loaded = statusBytes("VmRSS");
        AEffect* effect = entry(hostCallback);
        if (!effect) {
            state.SkipWithError("the module made no instance");
            return;
        }
        const double made = statusBytes("VmRSS");
        auto send = [effect](VstInt32 opcode, VstIntPtr value, float opt) {
            return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
        };
        send(effOpen, 0, 0.0f);
        const double opened = statusBytes("VmRSS");
        send(effSetSampleRate, 0, 44100.0f);
        send(effSetBlockSize, 512, 0.0f);
        send(effMainsChanged, 1, 0.0f);
        const double resumed = statusBytes("VmRSS");
        const Breakdown parts = residentBreakdown(SAMPLER_MODULE_PATH, std::getenv("SAMPLER_RESIDENT_MAPS") != nullptr);
        state.counters["rss_start_mb"] = start / kMegabyte;
        state.counters["rss_loaded_mb"] = loaded / kMegabyte;
        state.counters["rss_instance_made_mb"] = made / kMegabyte;
        state.counters["rss_opened_mb"] = opened / kMegabyte;
        state.counters["rss_resumed_mb"] = resumed / kMegabyte;
        state.counters["instance_mb"] = (resumed - start) / kMegabyte;
        state.counters["module_file_mb"] = parts.module / kMegabyte;
        state.counters["other_libraries_mb"] = parts.libraries / kMegabyte;
        state.counters["heap_anonymous_mb"] = parts.anonymous / kMegabyte;
        state.counters["thread_stacks_mb"] = parts.stacks / kMegabyte;
        state.counters["other_mb"] = parts.other / kMegabyte;
        send(effMainsChanged, 0, 0.0f);
        send(effClose, 0, 0.0f);
        plat::closeLibrary(library);
    }
}
BENCHMARK(freshInstance)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
