// The voice engine's block render under load: N notes held for 20 s on a looped mono, stereo or
// four-channel 16-bit 44.1 kHz sample (four-point interpolation, the two-pole low-pass, no effects), each note
// its own channel and key pair (15 MIDI channels, channel 10 left out, keys around 60), rendered
// offline in 256-frame blocks (heldNotesSmallBlocks: 64, a JACK server's; heldNotesColdBlocks: 64 with
// every cache cold) on one pinned core.
// Reports the voices sounding beside the notes asked for (the engine sounds at most its voice count), ns per voice-sample, voices per core
// (voices sounding x 20 s / CPU seconds) and the p99.9 block time. fluidsynth_compare.sh beside
// this file renders the same notes with a peer synthesizer and prints the ratio; it hands over its
// sample through SAMPLER_BENCH_SAMPLE. The third argument 1 plays a modulated program instead:
// velocity to volume, the filter envelope to cutoff, LFO 1 to pitch and LFO 2 to cutoff through
// the 24 dB filter; 2 streams the plain program's notes from disk, from a sample of 30 s; 3 plays
// the modulated program through the multimode filter's steep low-pass, 4 with the shaper (fatness
// one half) before its 24 dB filter. heldNotes renders in blocks of SAMPLER_BENCH_BLOCK frames and
// spreads its notes over the keys SAMPLER_BENCH_KEYS ("21-108") where they are given. SAMPLER_BENCH_LANES=0
// renders every voice on its own, for the gain of rendering side by side.

#include "bench/HeldNotes.h"
#include "platform/PlatVst2.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <optional>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32 kRate = 44100;
constexpr int32 kBlock = 256;
constexpr int32 kSeconds = 20;
constexpr int32 kSampleFrames = 44100;
constexpr int32 kStreamedFrames = 30 * 44100;
constexpr int32 kLoopStart = 100;
constexpr int32 kRootKey = 60;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void put16(std::FILE* f, uint32 v) {
    std::fputc(int(v & 0xFF), f);
    std::fputc(int((v >> 8) & 0xFF), f);
}

void put32(std::FILE* f, uint32 v) {
    put16(f, v & 0xFFFF);
    put16(f, v >> 16);
}

// 441 periods of a sine with a few harmonics in one second, so the loop [100, 44100) is seamless;
// a stereo sample's right channel is the same wave a quarter period later. The comparison script
// writes the very same samples.
std::string writeSample(const std::string& folder, int32 channels, int32 frames) {
    const std::string name = folder + "/bench-sample.wav";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return {};
    const uint32 bytes = uint32(frames * 2 * channels);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, uint32(channels));
    put32(f, kRate);
    put32(f, uint32(kRate * 2 * channels));
    put16(f, uint32(2 * channels));
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (int32 i = 0; i < frames; i++) {
        for (int32 c = 0; c < channels; c++) {
            const double x = 2.0 * 3.14159265358979323846 * double((i + 25 * c) % 100) / 100.0;
            const double v = 0.6 * std::sin(x) + 0.2 * std::sin(2.0 * x) + 0.1 * std::sin(3.0 * x);
            put16(f, uint32(int32(std::lround(v * 32767.0))) & 0xFFFF);
        }
    }
    std::fclose(f);
    return name;
}

// The engine the voice benchmarks play, pinned to one core: one program of a looped sample on
// every part, plain, modulated, streamed, multimode or shaped as argument 2 says, with argument
// 1's sample channels, and output buffers of the block's frames.
class BenchEngine {
public:
    BenchEngine(benchmark::State& state, int32 block) : frames(block) {
        const int32 channels = int32(state.range(1));
        const bool multiMode = state.range(2) == 3;
        const bool shaped = state.range(2) == 4;
        const bool modulated = state.range(2) == 1 || multiMode || shaped;
        const bool streamed = state.range(2) == 2;
        const int32 sampleFrames = streamed ? kStreamedFrames : kSampleFrames;
        // One core: the current one, or SAMPLER_BENCH_CPU.
        cpu_set_t set;
        CPU_ZERO(&set);
        const char* pinned = std::getenv("SAMPLER_BENCH_CPU");
        CPU_SET(pinned ? std::atoi(pinned) : std::max(0, sched_getcpu()), &set);
        sched_setaffinity(0, sizeof set, &set);

        folder = (std::filesystem::temp_directory_path() / ("voices-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        setenv("SAMPLER_HEADLESS", "1", 0);
        const char* given = std::getenv("SAMPLER_BENCH_SAMPLE");
        const std::string file = given && *given ? std::string(given) : writeSample(folder, channels, sampleFrames);
        AFileStreamer::setPreloadBudget(0);
        sampler.emplace();
        sampler->setSampleRate(float(kRate));
        sampler->setBlockSize(block);
        sampler->createEngine();
        pool = sampler->getSamplesPool();
        pool->setSettlePause(0);
        // The default pool (three buffers per unit) serves about a hundred streaming voices; the
        // streamed program asks for the largest so that every sounding voice has buffers.
        if (streamed) pool->setVoiceBufferCount(VstSamplesPool::kMaxVoiceBuffers, true);
        VstSamplerPatch* program = sampler->getProgram(0);
        VstSample* zone = pool->createSample(program);
        program->addZone(zone);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->setLoadWhole(!streamed);
        zone->loadSample(false);
        zone->setLoopStart(0, kLoopStart);
        zone->setLoopEnd(0, sampleFrames);
        zone->setLoopMode(0, VstSamplerVoice::kLoopUntilRelease);
        zone->rootKey = kRootKey;
        zone->voiceGroup = -1;
        zone->overlapCounter = 9;
        zone->filterVendor = 0;
        zone->filterSlope = 0.0f;
        zone->filterType = 0;
        zone->cutoff = 0.9f;
        zone->resonance = 0.0f;
        zone->dcfAmount = 0.5f;
        if (modulated) {
            using SP = VstSampleParameters;
            zone->filterSlope = 1.0f;
            zone->cutoff = 0.7f;
            zone->resonance = 0.3f;
            zone->dcfAmount = 0.8f;
            zone->flags &= ~uint32(SP::kFlagEnv2Bypass | SP::kFlagDcfBypass);
            zone->lfo1Frequency = 0.3f;
            zone->lfo2Frequency = 0.4f;
            // Source, "Amount n" and destination of each row, and the amounts' values.
            constexpr int32 kRows[4][3] = {{3, 22, SP::kDestinationVolume},
                                           {SP::kSourceDcfEnvelope, 23, 1},
                                           {SP::kSourceLfo1, 24, SP::kDestinationPitch},
                                           {SP::kSourceLfo2, 25, 1}};
            constexpr float kAmounts[4] = {0.75f, 0.7f, 0.52f, 0.6f};
            for (int32 r = 0; r < 4; r++) {
                zone->rowSources[r] = uint8(kRows[r][0]);
                zone->rowAmounts[r] = uint8(kRows[r][1]);
                zone->rowDestinations[r] = uint8(kRows[r][2]);
                zone->modHighs[r] = 1.0f;
                zone->modValues[r] = kAmounts[r];
            }
            zone->rebuildActiveRows();
            if (multiMode) zone->filterVendor = 1;
            if (shaped) zone->setFatness(0.5f);
        }
        // SAMPLER_BENCH_WHEEL=1: the plain program with the pitch wheel on its first row, as the
        // default bank's zone, whose controls hold through each block.
        if (const char* wheel = std::getenv("SAMPLER_BENCH_WHEEL"); wheel && *wheel == '1' && !modulated)
            zone->setRowDestination(0, VstSampleParameters::kDestinationPitch);
        zone->updatePlaybackFeatures();
        voices = sampler->getVoices();
        voices->setSampleRateAndBlockSize(kRate, block);
        voices->setInterpolation(2);
        voices->processLevel = 4;
        const char* lanes = std::getenv("SAMPLER_BENCH_LANES");
        if (lanes && *lanes == '0') voices->laneRendering = false;
        for (int32 p = 0; p < VstSamplerVoices::kParts; p++) {
            voices->setChannelProgram(p, program, true);
            voices->setChannelMidiChannel(p, p);
        }
        const int32 n = voices->outputChannels;
        buffers.assign(size_t(n), std::vector<float>(size_t(block), 0.0f));
        for (std::vector<float>& b : buffers)
            outs.push_back(b.data());
        // The queued part edits are applied by the first block.
        render();
    }
    ~BenchEngine() {
        sampler->destroyEngine();
        sampler.reset();
        std::filesystem::remove_all(folder);
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    // Note i's key: over SAMPLER_BENCH_KEYS ("low-high") when it gives a range.
    static int32 keyAt(int32 i) {
        int32 low = 0, high = 0;
        return parseKeys(std::getenv("SAMPLER_BENCH_KEYS"), &low, &high) ? keyIn(i, low, high) : keyOf(i);
    }
    // The channel and key pairs of notes 0 .. count-1: over a narrow range of keys some repeat, and
    // a repeated note takes over the voice of the one before.
    static int32 distinctNotes(int32 count) {
        std::vector<bool> seen(16 * 128);
        int32 n = 0;
        for (int32 i = 0; i < count; i++) {
            const size_t at = size_t(channelOf(i) * 128 + keyAt(i));
            n += seen[at] ? 0 : 1;
            seen[at] = true;
        }
        return n;
    }
    // Notes 0 .. count-1 on, or off again.
    void sendNotes(int32 count, bool on) {
        for (int32 i = 0; i < count; i++) {
            VstMidiEvent event{};
            event.type = kVstMidiType;
            event.byteSize = sizeof event;
            event.midiData[0] = char((on ? 0x90 : 0x80) | channelOf(i));
            event.midiData[1] = char(keyAt(i));
            event.midiData[2] = char(on ? 100 : 0);
            voices->handleMidiEvent(&event, on ? 0x90 : 0x80);
        }
    }
    void render() { voices->processReplacing(nullptr, outs.data(), frames); }
    // What a voice that ended early was short of.
    const char* earlyEnd() const {
        return pool->getStreamer()->takeNotEnoughBuffers()
                   ? "a voice ended before the last block: the streaming pool ran dry"
                   : "a voice ended before the last block";
    }

    VstSamplerVoices* voices = nullptr;
    std::vector<std::vector<float>> buffers;

private:
    int32 frames;
    std::string folder;
    std::optional<VstSampler> sampler;
    VstSamplesPool* pool = nullptr;
    std::vector<float*> outs;
};

// Bytes to read between timed blocks so that none of the engine's lines is left in any cache:
// twice the last-level cache where the system tells its size (32 MB on some of the machines this
// runs on), and no less than 12 MB.
size_t coldBytes() {
    const long lastLevel = sysconf(_SC_LEVEL3_CACHE_SIZE);
    return std::max(size_t(12) << 20, lastLevel > 0 ? 2 * size_t(lastLevel) : 0);
}

// Reads the bytes between timed blocks, to push the engine's lines out of every cache.
void evictCaches(const std::vector<unsigned char>& evict, unsigned& sum) {
    for (size_t i = 0; i < evict.size(); i += 64)
        sum += evict[i];
}

// The held notes in blocks of the given frames.
void heldNotesIn(benchmark::State& state, int32 block, size_t evictBytes = 0, int32 seconds = kSeconds) {
    const int32 notes = int32(state.range(0));
    BenchEngine engine(state, block);
    VstSamplerVoices* voices = engine.voices;
    const int32 blocks = seconds * kRate / block;
    // Read between the blocks, outside their times, to push the engine's lines out of every cache.
    std::vector<unsigned char> evict(evictBytes, 1);
    unsigned evicted = 0;
    std::vector<double> blockSeconds(static_cast<size_t>(blocks));
    // The render thread's own time in each block: without the offline mode's waits for the
    // streamer and without the streaming thread that shares the pinned core.
    // A thread clock read is a system call of about a microsecond here, which at short blocks
    // would weigh on the engine's figure against the peer's loop, timed once: without the
    // eviction the thread's time is read at one block in `stride` (one in 8 at 32 frames).
    const int32 stride = evictBytes > 0 ? 1 : std::max(1, 256 / block);
    std::vector<double> blockCpuSeconds(static_cast<size_t>((blocks + stride - 1) / stride));
    double cpu = 0.0;
    int32 sounding = 0;
    for (auto _ : state) {
        voices->stopAllVoices();
        engine.sendNotes(notes, true);
        const double began = threadSeconds();
        for (int32 b = 0; b < blocks; b++) {
            evictCaches(evict, evicted);
            const double t0 = wallSeconds();
            if (b % stride == 0) {
                const double c0 = threadSeconds();
                engine.render();
                blockCpuSeconds[size_t(b / stride)] = threadSeconds() - c0;
            } else {
                engine.render();
            }
            blockSeconds[size_t(b)] = wallSeconds() - t0;
        }
        // With the eviction, only the blocks' own times.
        cpu = evict.empty() ? threadSeconds() - began
                            : std::accumulate(blockCpuSeconds.begin(), blockCpuSeconds.end(), 0.0);
        sounding = voices->getPlayingCount();
        benchmark::DoNotOptimize(engine.buffers[0].data());
        benchmark::DoNotOptimize(evicted);
    }
    if (sounding != std::min(BenchEngine::distinctNotes(notes), voices->getMaxVoices()))
        state.SkipWithError(engine.earlyEnd());
    std::sort(blockSeconds.begin(), blockSeconds.end());
    std::sort(blockCpuSeconds.begin(), blockCpuSeconds.end());
    const size_t p999 = size_t(double(blocks - 1) * 0.999);
    const size_t timed = blockCpuSeconds.size();
    const size_t p999Cpu = size_t(double(timed - 1) * 0.999);
    const double voiceSamples = double(sounding) * double(blocks) * block;
    state.counters["voices_asked"] = notes;
    state.counters["voices_limit"] = voices->getMaxVoices();
    state.counters["notes_distinct"] = BenchEngine::distinctNotes(notes);
    state.counters["block_frames"] = block;
    state.counters["voices_sounding"] = sounding;
    state.counters["ns_per_voice_sample"] = cpu * 1e9 / voiceSamples;
    state.counters["voices_per_core"] = double(sounding) * seconds / cpu;
    state.counters["deadline_share_p999"] = blockSeconds[p999] * kRate / block;
    state.counters["p999_block_us"] = blockSeconds[p999] * 1e6;
    state.counters["deadline_share_p999_cpu"] = blockCpuSeconds[p999Cpu] * kRate / block;
    state.counters["p999_block_cpu_us"] = blockCpuSeconds[p999Cpu] * 1e6;
    state.counters["cpu_s"] = cpu;
    // The tenth-percentile block: the code's own cost, steadier than the mean on a shared machine.
    state.counters["p10_block_cpu_us"] = blockCpuSeconds[size_t(double(timed - 1) * 0.1)] * 1e6;
    state.counters["mean_block_cpu_us"] = cpu * 1e6 / blocks;
}
// In blocks of SAMPLER_BENCH_BLOCK frames (1 to 4096) where it is given.
void heldNotes(benchmark::State& state) {
    const char* given = std::getenv("SAMPLER_BENCH_BLOCK");
    const int32 block = given ? std::atoi(given) : kBlock;
    if (block < 1 || block > 4096) {
        state.SkipWithError("SAMPLER_BENCH_BLOCK: give 1 to 4096 frames");
        return;
    }
    heldNotesIn(state, block);
}

// A JACK server's blocks (64 frames): what each block costs beside the samples, once per voice
// and per group, shows here.
void heldNotesSmallBlocks(benchmark::State& state) {
    heldNotesIn(state, 64);
}

// The same blocks with every cache cold, as a real-time server's period leaves them on a shared
// machine: the engine's lines come from memory again at every block, and the figure is what a
// JACK client's process thread spends (its mean beside heldNotesSmallBlocks's is the cold cost).
// Two seconds: each block's eviction takes many times longer than the block.
void heldNotesColdBlocks(benchmark::State& state) {
    heldNotesIn(state, 64, coldBytes(), 2);
}

// The block that starts every note at once, as a JACK client's period with a chord in it: the
// note starts and the voices' first 64 frames, each round from silence and with every cache cold
// (coldBytes read before it, outside the times). The median and the slowest tenth of the rounds, whole
// and of the note starts alone, against a period of 64 frames. Then, also cold, the block that
// lets every note go and the next one, in which they all sound their release.
void noteOnBlocks(benchmark::State& state) {
    constexpr int32 kRounds = 100;
    constexpr int32 kFrames = 64;
    const int32 notes = int32(state.range(0));
    BenchEngine engine(state, kFrames);
    VstSamplerVoices* voices = engine.voices;
    std::vector<unsigned char> evict(coldBytes(), 1);
    unsigned evicted = 0;
    std::vector<double> starts(kRounds), blocks(kRounds), ends(kRounds), releases(kRounds);
    int32 sounding = 0;
    for (auto _ : state) {
        for (int32 r = 0; r < kRounds; r++) {
            voices->stopAllVoices();
            evictCaches(evict, evicted);
            const double c0 = threadSeconds();
            engine.sendNotes(notes, true);
            const double c1 = threadSeconds();
            engine.render();
            blocks[size_t(r)] = threadSeconds() - c0;
            starts[size_t(r)] = c1 - c0;
            sounding = voices->getPlayingCount();
            evictCaches(evict, evicted);
            const double c2 = threadSeconds();
            engine.sendNotes(notes, false);
            engine.render();
            ends[size_t(r)] = threadSeconds() - c2;
            evictCaches(evict, evicted);
            const double c3 = threadSeconds();
            engine.render();
            releases[size_t(r)] = threadSeconds() - c3;
        }
        benchmark::DoNotOptimize(engine.buffers[0].data());
        benchmark::DoNotOptimize(evicted);
    }
    voices->stopAllVoices();
    if (sounding != std::min(notes, voices->getMaxVoices())) state.SkipWithError(engine.earlyEnd());
    for (std::vector<double>* times : {&starts, &blocks, &ends, &releases})
        std::sort(times->begin(), times->end());
    const size_t median = kRounds / 2, p90 = size_t(double(kRounds - 1) * 0.9);
    state.counters["voices_sounding"] = sounding;
    state.counters["start_block_cpu_us"] = blocks[median] * 1e6;
    state.counters["start_block_p90_cpu_us"] = blocks[p90] * 1e6;
    state.counters["note_starts_cpu_us"] = starts[median] * 1e6;
    state.counters["note_starts_p90_cpu_us"] = starts[p90] * 1e6;
    state.counters["deadline_share"] = blocks[median] * kRate / kFrames;
    state.counters["note_off_block_cpu_us"] = ends[median] * 1e6;
    state.counters["release_block_cpu_us"] = releases[median] * 1e6;
}

// Notes x sample channels x plain, modulated, streamed, multimode or shaped program.
BENCHMARK(heldNotes)
    ->ArgsProduct({{1, 64, 128, 256, 1024}, {1, 2, 4}, {0, 1, 2, 3, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(heldNotesSmallBlocks)
    ->ArgsProduct({{64, 256}, {1, 2}, {0, 1, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(heldNotesColdBlocks)->Args({256, 1, 0})->Args({256, 1, 3})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(noteOnBlocks)->Args({256, 1, 0})->Args({256, 1, 3})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
