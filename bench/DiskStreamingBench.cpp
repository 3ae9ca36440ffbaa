// Voices streamed at once from sample files larger than their preload, against a plain
// sequential read of the same files converted to floats. Bytes processed are the sample-file
// bytes delivered, so the rates compare directly. The first argument is the number of voices.
//
// BM_StreamedVoicesThread: the streaming thread reads ahead while the voices read 128-frame
// windows as soon as their data is buffered (what the audio thread sees).
// BM_StreamedVoicesStep: the same work with the streaming step run on the benchmark thread.
// BM_PlainSequentialRead: each file read front to back in buffer-sized blocks and converted.

#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstFileStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32 kFiles = 8;
constexpr int32 kChannels = 2;
constexpr int32 kFrames = 400000; // about 9 s at 44.1 kHz: far beyond the 1.6 s preload
constexpr int32 kWindow = 128;

void put16(std::ofstream& out, uint32 v) {
    char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.write(b, 2);
}

void put32(std::ofstream& out, uint32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Stereo 16-bit WAV files in a folder of their own, removed at exit.
struct BenchFiles {
    BenchFiles() {
        folder = (std::filesystem::temp_directory_path() / ("streaming-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        for (int32 f = 0; f < kFiles; ++f) {
            std::string name = folder + "/voice" + std::to_string(f) + ".wav";
            std::ofstream out(name, std::ios::binary);
            uint32 dataBytes = uint32(kFrames * kChannels * 2);
            out.write("RIFF", 4);
            put32(out, 36 + dataBytes);
            out.write("WAVEfmt ", 8);
            put32(out, 16);
            put16(out, 1);
            put16(out, kChannels);
            put32(out, 44100);
            put32(out, 44100 * kChannels * 2);
            put16(out, kChannels * 2);
            put16(out, 16);
            out.write("data", 4);
            put32(out, dataBytes);
            std::vector<char> samples(static_cast<size_t>(dataBytes));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = char((i * 7 + size_t(f)) & 0xFF);
            out.write(samples.data(), std::streamsize(samples.size()));
            names.push_back(name);
        }
    }
    ~BenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::vector<std::string> names;
};

const BenchFiles& files() {
    static BenchFiles instance;
    return instance;
}

struct Engine {
    explicit Engine(bool thread) {
        streamer = new AFileStreamer(44100.0, nullptr, 1.6, 160, true);
        if (!thread) streamer->stop();
        for (const std::string& name : files().names) {
            VstPath path(name.c_str());
            AFileStream* stream = new AFileStream(streamer, &path);
            stream->setRange(0, kFrames, 0, false);
            streams.push_back(stream);
        }
    }
    ~Engine() {
        streamer->stop();
        streamer->clearActiveSet();
        for (AFileStream* stream : streams)
            stream->release();
        streamer->release();
    }
    AFileStreamer* streamer;
    std::vector<AFileStream*> streams;
};

struct Voice {
    AFileStream* stream;
    AFsStream* reader;
    int32 position;
};

// Plays every voice to its end; with the thread a voice reads only once its window is buffered.
int64 playVoices(Engine& engine, int32 voiceCount, bool thread) {
    std::vector<Voice> voices;
    for (int32 v = 0; v < voiceCount; ++v) {
        AFileStream* stream = engine.streams[size_t(v % kFiles)];
        voices.push_back({stream, stream->openReader(), 0});
    }
    std::vector<float> out(size_t(kWindow * kChannels));
    int32 end = engine.streams[0]->getRangeEnd();
    int32 open = voiceCount;
    int64 frames = 0;
    while (open > 0) {
        if (!thread) engine.streamer->sweepOnce();
        bool progressed = false;
        for (Voice& voice : voices) {
            if (!voice.reader) continue;
            AFsAccessor* accessor = voice.reader->accessor;
            int32 wanted = voice.position + kWindow;
            bool buffered = !accessor || accessor->inMemory || wanted <= accessor->view->end ||
                            accessor->fillPos.load(std::memory_order_acquire) >= (wanted < end ? wanted : end);
            if (!buffered) continue;
            bool more = voice.stream->read(voice.reader, out.data(), voice.position, kWindow);
            benchmark::DoNotOptimize(out.data());
            voice.position += kWindow;
            frames += kWindow;
            progressed = true;
            if (!more || voice.stream->hasEnded(voice.reader)) {
                voice.stream->closeReader(voice.reader);
                voice.reader = nullptr;
                --open;
            }
        }
        if (!progressed && thread) std::this_thread::yield();
    }
    return frames;
}

void streamedVoices(benchmark::State& state, bool thread) {
    Engine engine(thread);
    int32 voiceCount = int32(state.range(0));
    int64 frames = 0;
    for (auto _ : state)
        frames += playVoices(engine, voiceCount, thread);
    state.SetBytesProcessed(frames * kChannels * 2);
    state.counters["dropouts"] = engine.streamer->takeDropout() ? 1 : 0;
}

void BM_StreamedVoicesThread(benchmark::State& state) {
    streamedVoices(state, true);
}

void BM_StreamedVoicesStep(benchmark::State& state) {
    streamedVoices(state, false);
}

void BM_PlainSequentialRead(benchmark::State& state) {
    int32 voiceCount = int32(state.range(0));
    Engine engine(false);
    constexpr int32 kBlockFrames = 0x18000 / (kChannels * 2);
    std::vector<uint8> block(0x18000);
    std::vector<float> out(size_t(kBlockFrames * kChannels));
    int64 frames = 0;
    for (auto _ : state) {
        for (int32 v = 0; v < voiceCount; ++v) {
            AFileStream* stream = engine.streams[size_t(v % kFiles)];
            for (int32 at = 0; at < kFrames; at += kBlockFrames) {
                int32 n = kFrames - at < kBlockFrames ? kFrames - at : kBlockFrames;
                int64 got = stream->readRaw(at, n, block.data());
                stream->convertFrames(out.data(), block.data(), 0, int32(got));
                benchmark::DoNotOptimize(out.data());
                frames += got;
            }
        }
    }
    state.SetBytesProcessed(frames * kChannels * 2);
}

} // namespace

BENCHMARK(BM_StreamedVoicesThread)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamedVoicesStep)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSequentialRead)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
