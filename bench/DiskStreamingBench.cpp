// Voices streamed at once from sample files larger than their preload, against plain reads of the
// same files in the same pattern. Bytes processed are the sample-file bytes delivered to the
// voices, the preloads included: every iteration opens the streams afresh, so their preloads are
// read inside the timing. The first argument is the number of voices; the second is 1 for a cold
// page cache (every file dropped from it before each iteration), 0 for a warm one.
//
// BM_StreamedVoicesThread: the streaming thread reads ahead while the voices read 128-frame
// windows as soon as their data is buffered, waiting for the streamer otherwise as an offline
// render does; CPU time of all threads.
// BM_StreamedVoicesStep: the same work with the streaming step run on the benchmark thread.
// The streamer's buffers are made once; its streams and their preloads every iteration.
// BM_PreadVoices: the baseline. Each file's preload (its first 1.6 s, to a 4096-byte boundary of
// the file) is read with one pread when the pass starts and held for the pass, as the streamer's
// is; past it each voice reads its file with pread in chunks of the streamer's buffer size from
// the same file offsets, keeping as many frames ahead as the streamer does, in the same
// round-robin order of sweeps and windows, and converts every window with the same converter.
// BM_PreadVoicesThread: the baseline with the streamer's thread count: a reader thread keeps every
// voice's chunks read ahead with pread, as the streaming thread does, into a ring of chunks per
// voice made once; the benchmark thread converts the windows that are read and, when none is,
// wakes the reader and waits for its next sweep; CPU time of all threads.
// BM_StreamerToPread: a streamer pass and a baseline pass in turn every iteration, with their CPU
// times and ratio as counters, after one untimed pass of each (the streamer's pool buffers and the
// baseline's chunks are made once per process, not per pass). The streaming thread is compared
// with the threaded baseline, the step with the single-threaded one; the streaming thread's
// ratio to the single-threaded loop is kept beside it as ratio_one_thread. open_ms is the part of the
// streamer's time spent opening the streams with their preloads; pool_dry is 1 when the
// streamer's buffer pool ran out, so that voices read ahead less than the baseline. With the
// thread, unread_streamer and unread_pread count the windows per pass a player found not yet
// read and passed over: a pass whose reader falls behind converts what was just read, from the
// caches, and costs markedly less CPU time than one that kept its read-ahead. line_trip_ns is the
// time a cache line takes from the first of the processors the process may run on to the second
// and back, the mean of one measurement before the timed passes and one after: about 100 where
// the two share a cache, about four times that where a virtual machine's host has placed them
// apart. There every line the streaming thread hands to the voices crosses between the two
// caches, as the threaded baseline's do, while the one-thread loop's stay in one: ratio_one_thread
// rises with it.

#include "sampler/dsp/IntFloatConverterGeneric.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstFileStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sched.h>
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
            out.close();
            // Clean pages, so that a cold run can drop them from the cache.
            int fd = open(name.c_str(), O_RDONLY);
            if (fd >= 0) {
                fsync(fd);
                close(fd);
            }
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

constexpr int64 kHeaderBytes = 44;
constexpr int32 kBytesPerFrame = kChannels * 2;

// Drops every bench file from the page cache.
void dropCache() {
    for (const std::string& name : files().names) {
        int fd = open(name.c_str(), O_RDONLY);
        if (fd < 0) continue;
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

// The streamer with every file opened as a stream; opening reads the preloads.
struct Engine {
    explicit Engine(AFileStreamer* s) : streamer(s) {
        for (const std::string& name : files().names) {
            VstPath path(name.c_str());
            AFileStream* stream = new AFileStream(streamer, &path);
            stream->setRange(0, kFrames, 0, false);
            streams.push_back(stream);
        }
    }
    ~Engine() {
        for (AFileStream* stream : streams)
            stream->release();
    }
    AFileStreamer* streamer;
    std::vector<AFileStream*> streams;
};

struct Voice {
    AFileStream* stream;
    AFsStream* reader;
    int32 position;
};

// Windows a player found not yet read and passed over, in the streamer's threaded passes and the
// threaded baseline's; reset by each run of BM_StreamerToPread.
int64 streamerWindowsUnread = 0;
int64 preadWindowsUnread = 0;

// Plays every voice to its end; with the thread a voice reads only once its window is buffered,
// and when none is the voices wait as the engine's offline render does, for the streamer to be
// idle (it sweeps at once rather than after its pause), or for its next sweep when it has nothing
// to read, so that the loop never spins.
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
            if (!buffered) {
                ++streamerWindowsUnread;
                continue;
            }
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
        if (!progressed && thread) {
            // With nothing to read now (every buffer lent out) only the next sweep, which takes
            // consumed buffers back, lets a voice on.
            if (engine.streamer->hasPendingWork())
                engine.streamer->waitUntilIdle(1000);
            else
                engine.streamer->waitForSweeps(1, 1000);
        }
    }
    return frames;
}

void streamedVoices(benchmark::State& state, bool thread) {
    const int32 voiceCount = int32(state.range(0));
    const bool cold = state.range(1) != 0;
    AFileStreamer* streamer = new AFileStreamer(44100.0, nullptr, 1.6, 160, true);
    if (!thread) streamer->stop();
    int64 frames = 0;
    bool dropouts = false;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCache();
            state.ResumeTiming();
        }
        Engine engine(streamer);
        frames += playVoices(engine, voiceCount, thread);
        dropouts = streamer->takeDropout() || dropouts;
        // Closed readers are released by the next sweep; the streams go with the engine.
        if (!thread) streamer->sweepOnce();
        while (streamer->getActiveCount() != 0 && streamer->waitForSweeps(1, 1000)) {
        }
    }
    state.SetBytesProcessed(frames * kBytesPerFrame);
    state.counters["dropouts"] = dropouts ? 1 : 0;
    streamer->stop();
    streamer->clearActiveSet();
    streamer->release();
}

void BM_StreamedVoicesThread(benchmark::State& state) {
    streamedVoices(state, true);
}

void BM_StreamedVoicesStep(benchmark::State& state) {
    streamedVoices(state, false);
}

// One voice of the baseline: the chunks read ahead of its position, oldest first, and the chunks
// it has done with, for reuse (as the streamer's pool reuses its buffers).
struct PreadVoice {
    int fd = -1;
    int64 filled = 0;
    int64 position = 0;
    std::deque<std::unique_ptr<uint8[]>> chunks;
    std::vector<std::unique_ptr<uint8[]>> spare;
    int64 firstChunk = 0;
};

// The streamer's preload: 1.6 s at 44.1 kHz, extended to end on a 4096-byte boundary of the file
// (so that the first read past it starts there), read with one guard frame more.
constexpr int64 kPreloadTimeFrames = 70560;
constexpr int64 kPreloadEnd = (kHeaderBytes + kPreloadTimeFrames * kBytesPerFrame + 4095) / 4096 * 4096;
constexpr int64 kPreloadFrames = (kPreloadEnd - kHeaderBytes) / kBytesPerFrame;

// Each file's preload, read afresh every pass into memory kept from pass to pass (as the
// streamer's pool keeps the memory of released preloads).
std::vector<std::unique_ptr<uint8[]>>& preloads() {
    static std::vector<std::unique_ptr<uint8[]>> memory = [] {
        std::vector<std::unique_ptr<uint8[]>> m;
        for (int32 f = 0; f < kFiles; ++f)
            m.push_back(std::make_unique<uint8[]>(size_t((kPreloadFrames + 1) * kBytesPerFrame)));
        return m;
    }();
    return memory;
}

constexpr int32 kChunkBytes = AFileStreamer::kDefaultBufferBytes;
constexpr int64 kChunkFrames = kChunkBytes / kBytesPerFrame;
constexpr int64 kReadAhead = AFileStreamer::kDefaultBufferBytes;

IntFloatConverterGeneric& baselineConverter() {
    static IntFloatConverterGeneric converter;
    return converter;
}

// Converts the window of want frames from position on into out: the frames before kPreloadFrames
// from the preload, the others from chunks of chunkFrames frames, chunkAt(k) holding chunk k
// (asked for in rising order).
template <class ChunkAt>
void convertWindow(IntFloatConverterGeneric& converter, const uint8* preload, int64 position, int64 want,
                   int64 chunkFrames, float* out, ChunkAt chunkAt) {
    for (int64 done = 0; done < want;) {
        const int64 at = position + done;
        const uint8* from;
        int64 n;
        if (at < kPreloadFrames) {
            from = preload + at * kBytesPerFrame;
            n = std::min(want - done, kPreloadFrames - at);
        } else {
            const int64 chunk = (at - kPreloadFrames) / chunkFrames;
            const int64 inChunk = at - kPreloadFrames - chunk * chunkFrames;
            from = chunkAt(chunk) + inChunk * kBytesPerFrame;
            n = std::min(want - done, chunkFrames - inChunk);
        }
        converter.int16LEToFloat(from, out + done * kChannels, int32(n * kChannels), 1.0f);
        done += n;
    }
}

// Every file opened, its preload read with one pread; the descriptors.
std::vector<int> openPreloaded() {
    std::vector<int> fds;
    for (const std::string& name : files().names) {
        const int fd = open(name.c_str(), O_RDONLY);
        pread(fd, preloads()[fds.size()].get(), size_t((kPreloadFrames + 1) * kBytesPerFrame), kHeaderBytes);
        fds.push_back(fd);
    }
    return fds;
}

// One pass of the baseline over every file; the frames delivered.
int64 preadPass(std::vector<PreadVoice>& voices) {
    const int32 chunkBytes = kChunkBytes;
    const int64 chunkFrames = kChunkFrames;
    const int64 readAhead = kReadAhead;
    IntFloatConverterGeneric& converter = baselineConverter();
    std::vector<float> out(size_t(kWindow * kChannels));
    int64 frames = 0;
    std::vector<int> fds = openPreloaded();
    for (size_t v = 0; v < voices.size(); ++v) {
        PreadVoice& voice = voices[v];
        voice.fd = fds[v % kFiles];
        voice.filled = kPreloadFrames;
        voice.position = voice.firstChunk = 0;
        while (!voice.chunks.empty()) {
            voice.spare.push_back(std::move(voice.chunks.front()));
            voice.chunks.pop_front();
        }
    }
    size_t open = voices.size();
    while (open > 0) {
        // The sweep: every voice topped up to its read-ahead.
        for (PreadVoice& voice : voices) {
            while (voice.filled < kFrames && voice.filled - voice.position < readAhead) {
                std::unique_ptr<uint8[]> chunk;
                if (voice.spare.empty()) {
                    chunk = std::make_unique<uint8[]>(size_t(chunkBytes));
                } else {
                    chunk = std::move(voice.spare.back());
                    voice.spare.pop_back();
                }
                const int64 n = std::min<int64>(chunkFrames, kFrames - voice.filled);
                pread(voice.fd, chunk.get(), size_t(n * kBytesPerFrame), kHeaderBytes + voice.filled * kBytesPerFrame);
                voice.chunks.push_back(std::move(chunk));
                voice.filled += n;
            }
        }
        // The windows, each converted from the preload or the chunks that hold it.
        for (size_t v = 0; v < voices.size(); ++v) {
            PreadVoice& voice = voices[v];
            if (voice.position >= kFrames) continue;
            const int64 want = std::min<int64>(kWindow, kFrames - voice.position);
            if (voice.position + want > voice.filled) continue;
            // The chunks before the one asked for are done with and go back to the spares.
            convertWindow(converter, preloads()[v % kFiles].get(), voice.position, want, chunkFrames, out.data(),
                          [&voice](int64 chunk) {
                              while (voice.firstChunk < chunk) {
                                  voice.spare.push_back(std::move(voice.chunks.front()));
                                  voice.chunks.pop_front();
                                  ++voice.firstChunk;
                              }
                              return voice.chunks.front().get();
                          });
            benchmark::DoNotOptimize(out.data());
            voice.position += want;
            frames += want;
            if (voice.position >= kFrames) --open;
        }
    }
    for (int fd : fds)
        close(fd);
    return frames;
}

void BM_PreadVoices(benchmark::State& state) {
    const int32 voiceCount = int32(state.range(0));
    const bool cold = state.range(1) != 0;
    std::vector<PreadVoice> voices(static_cast<size_t>(voiceCount));
    int64 frames = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCache();
            state.ResumeTiming();
        }
        frames += preadPass(voices);
    }
    state.SetBytesProcessed(frames * kBytesPerFrame);
}

// One voice of the threaded baseline: its chunks in a ring of slots made once, chunk k in slot
// k % kSlots. The reader publishes the frames read, the player the frames converted; a slot is
// read into again only once the player has passed every frame of its last chunk.
struct ThreadedPreadVoice {
    static constexpr int64 kSlots = (kReadAhead + kChunkFrames - 1) / kChunkFrames + 2;
    ThreadedPreadVoice() {
        for (std::unique_ptr<uint8[]>& slot : slots)
            slot = std::make_unique<uint8[]>(size_t(kChunkBytes));
    }
    int fd = -1;
    int file = 0;
    std::unique_ptr<uint8[]> slots[kSlots];
    std::atomic<int64> filled{0};
    std::atomic<int64> position{0};
};

// The reader thread of the threaded baseline: sweeps the voices of a pass, reading every chunk
// their read-ahead lacks, back to back while it reads, else after a pause of a millisecond or
// when the player asks.
class PreadReader {
public:
    PreadReader() : thread([this] { run(); }) {}
    ~PreadReader() {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
        }
        wake.notify_one();
        thread.join();
    }
    void begin(std::vector<ThreadedPreadVoice>* pass) {
        {
            std::lock_guard<std::mutex> hold(lock);
            voices = pass;
        }
        wake.notify_one();
    }
    // Returns once no sweep of the pass runs any more.
    void end() {
        std::unique_lock<std::mutex> hold(lock);
        voices = nullptr;
        swept.wait(hold, [this] { return !sweeping; });
    }
    // Wakes the reader and waits for the end of its next sweep (a millisecond at most).
    void waitForSweep() {
        std::unique_lock<std::mutex> hold(lock);
        const uint64 seen = sweeps;
        wake.notify_one();
        swept.wait_for(hold, std::chrono::milliseconds(1), [&] { return sweeps != seen; });
    }

private:
    void run() {
        std::unique_lock<std::mutex> hold(lock);
        while (!quit) {
            if (!voices) {
                wake.wait(hold);
                continue;
            }
            std::vector<ThreadedPreadVoice>* pass = voices;
            sweeping = true;
            hold.unlock();
            const bool read = sweep(*pass);
            hold.lock();
            sweeping = false;
            ++sweeps;
            swept.notify_all();
            if (!read && voices && !quit) wake.wait_for(hold, std::chrono::milliseconds(1));
        }
    }
    static bool sweep(std::vector<ThreadedPreadVoice>& pass) {
        bool read = false;
        for (ThreadedPreadVoice& voice : pass) {
            int64 filled = voice.filled.load(std::memory_order_relaxed);
            const int64 position = voice.position.load(std::memory_order_acquire);
            while (filled < kFrames && filled - position < kReadAhead) {
                const int64 chunk = (filled - kPreloadFrames) / kChunkFrames;
                if (chunk >= ThreadedPreadVoice::kSlots &&
                    position < kPreloadFrames + (chunk - ThreadedPreadVoice::kSlots + 1) * kChunkFrames)
                    break;
                const int64 n = std::min<int64>(kChunkFrames, kFrames - filled);
                pread(voice.fd, voice.slots[chunk % ThreadedPreadVoice::kSlots].get(), size_t(n * kBytesPerFrame),
                      kHeaderBytes + filled * kBytesPerFrame);
                filled += n;
                voice.filled.store(filled, std::memory_order_release);
                read = true;
            }
        }
        return read;
    }

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable swept;
    std::vector<ThreadedPreadVoice>* voices = nullptr;
    uint64 sweeps = 0;
    bool sweeping = false;
    bool quit = false;
    std::thread thread;
};

// One pass of the threaded baseline; the frames delivered.
int64 threadedPreadPass(PreadReader& reader, std::vector<ThreadedPreadVoice>& voices) {
    IntFloatConverterGeneric& converter = baselineConverter();
    std::vector<float> out(size_t(kWindow * kChannels));
    std::vector<int> fds = openPreloaded();
    for (size_t v = 0; v < voices.size(); ++v) {
        voices[v].file = int(v % kFiles);
        voices[v].fd = fds[size_t(voices[v].file)];
        voices[v].filled.store(kPreloadFrames, std::memory_order_relaxed);
        voices[v].position.store(0, std::memory_order_relaxed);
    }
    reader.begin(&voices);
    int64 frames = 0;
    size_t open = voices.size();
    while (open > 0) {
        bool progressed = false;
        for (ThreadedPreadVoice& voice : voices) {
            const int64 position = voice.position.load(std::memory_order_relaxed);
            if (position >= kFrames) continue;
            const int64 want = std::min<int64>(kWindow, kFrames - position);
            if (position + want > voice.filled.load(std::memory_order_acquire)) {
                ++preadWindowsUnread;
                continue;
            }
            convertWindow(converter, preloads()[size_t(voice.file)].get(), position, want, kChunkFrames, out.data(),
                          [&voice](int64 chunk) { return voice.slots[chunk % ThreadedPreadVoice::kSlots].get(); });
            benchmark::DoNotOptimize(out.data());
            voice.position.store(position + want, std::memory_order_release);
            frames += want;
            progressed = true;
            if (position + want >= kFrames) --open;
        }
        if (!progressed) reader.waitForSweep();
    }
    reader.end();
    for (int fd : fds)
        close(fd);
    return frames;
}

void BM_PreadVoicesThread(benchmark::State& state) {
    const int32 voiceCount = int32(state.range(0));
    const bool cold = state.range(1) != 0;
    std::vector<ThreadedPreadVoice> voices(static_cast<size_t>(voiceCount));
    PreadReader reader;
    int64 frames = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCache();
            state.ResumeTiming();
        }
        frames += threadedPreadPass(reader, voices);
    }
    state.SetBytesProcessed(frames * kBytesPerFrame);
}

// The time a cache line takes from the first processor the process may run on to the second and
// back, in nanoseconds; 0 where there is no second or a thread could not be placed.
double lineTripNs() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0.0;
    int cpus[2] = {-1, -1};
    for (int c = 0, found = 0; c < CPU_SETSIZE && found < 2; ++c)
        if (CPU_ISSET(c, &allowed)) cpus[found++] = c;
    if (cpus[1] < 0) return 0.0;
    constexpr int32 kTrips = 20000;
    std::atomic<int32> turn{0};
    std::atomic<bool> unplaced{false};
    // Each side on its own processor waits for its turn and passes the line on; two sides on one
    // processor would wait a time slice a turn, so neither waits once one could not be placed.
    auto side = [&](int cpu, int32 first) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) {
            unplaced.store(true, std::memory_order_relaxed);
            return;
        }
        for (int32 i = 0; i < kTrips; ++i) {
            while (turn.load(std::memory_order_acquire) != 2 * i + first)
                if (unplaced.load(std::memory_order_relaxed)) return;
            turn.store(2 * i + first + 1, std::memory_order_release);
        }
    };
    const auto began = std::chrono::steady_clock::now();
    std::thread a(side, cpus[0], 0);
    std::thread b(side, cpus[1], 1);
    a.join();
    b.join();
    if (unplaced.load(std::memory_order_relaxed)) return 0.0;
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - began).count() / kTrips;
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The streamer and its baseline in turn every iteration, each timed in CPU time of the whole
// process (the streaming thread's included), so that both see the same machine and the ratio
// is read from one run. The third argument is 1 for the streaming thread, 0 for the step.
void BM_StreamerToPread(benchmark::State& state) {
    const int32 voiceCount = int32(state.range(0));
    const bool cold = state.range(1) != 0;
    const bool thread = state.range(2) != 0;
    AFileStreamer* streamer = new AFileStreamer(44100.0, nullptr, 1.6, 160, true);
    if (streamer->getPreloadFrames() != kPreloadTimeFrames) state.SkipWithError("the baseline's preload differs");
    if (!thread) streamer->stop();
    std::vector<PreadVoice> voices;
    std::vector<ThreadedPreadVoice> threadedVoices;
    std::unique_ptr<PreadReader> reader;
    voices = std::vector<PreadVoice>(static_cast<size_t>(voiceCount));
    if (thread) {
        threadedVoices = std::vector<ThreadedPreadVoice>(static_cast<size_t>(voiceCount));
        reader = std::make_unique<PreadReader>();
    }
    double streamerTime = 0.0, preadTime = 0.0, openTime = 0.0, oneThreadTime = 0.0;
    int64 frames = 0;
    bool dropouts = false, poolDry = false;
    auto streamerPass = [&](bool timed) {
        const double t0 = processSeconds();
        Engine engine(streamer);
        if (timed) openTime += processSeconds() - t0;
        if (engine.streams[0]->getPreloadLength() != kPreloadFrames)
            state.SkipWithError("the baseline's preload differs");
        const int64 played = playVoices(engine, voiceCount, thread);
        dropouts = streamer->takeDropout() || dropouts;
        poolDry = streamer->takeNotEnoughBuffers() || poolDry;
        if (!thread) streamer->sweepOnce();
        while (streamer->getActiveCount() != 0 && streamer->waitForSweeps(1, 1000)) {
        }
        return played;
    };
    auto baselinePass = [&] { return thread ? threadedPreadPass(*reader, threadedVoices) : preadPass(voices); };
    streamerPass(false);
    baselinePass();
    if (thread) preadPass(voices);
    streamerWindowsUnread = preadWindowsUnread = 0;
    const double tripBefore = thread ? lineTripNs() : 0.0;
    for (auto _ : state) {
        if (cold) dropCache();
        const double t0 = processSeconds();
        frames += streamerPass(true);
        const double t1 = processSeconds();
        if (cold) dropCache();
        const double t2 = processSeconds();
        benchmark::DoNotOptimize(baselinePass());
        const double t3 = processSeconds();
        streamerTime += t1 - t0;
        preadTime += t3 - t2;
        if (thread) {
            if (cold) dropCache();
            const double t4 = processSeconds();
            benchmark::DoNotOptimize(preadPass(voices));
            oneThreadTime += processSeconds() - t4;
        }
    }
    const double n = double(state.iterations());
    state.counters["streamer_ms"] = 1e3 * streamerTime / n;
    state.counters["pread_ms"] = 1e3 * preadTime / n;
    state.counters["open_ms"] = 1e3 * openTime / n;
    state.counters["ratio"] = preadTime > 0.0 ? streamerTime / preadTime : 0.0;
    if (thread) state.counters["ratio_one_thread"] = oneThreadTime > 0.0 ? streamerTime / oneThreadTime : 0.0;
    state.counters["dropouts"] = dropouts ? 1 : 0;
    state.counters["pool_dry"] = poolDry ? 1 : 0;
    if (thread) {
        state.counters["unread_streamer"] = double(streamerWindowsUnread) / n;
        state.counters["unread_pread"] = double(preadWindowsUnread) / n;
        state.counters["line_trip_ns"] = 0.5 * (tripBefore + lineTripNs());
    }
    state.SetBytesProcessed(frames * kBytesPerFrame);
    streamer->stop();
    streamer->clearActiveSet();
    streamer->release();
}

} // namespace

BENCHMARK(BM_StreamedVoicesThread)
    ->ArgsProduct({{8, 32, 128}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_StreamedVoicesStep)->ArgsProduct({{8, 32, 128}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreadVoices)->ArgsProduct({{8, 32, 128}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreadVoicesThread)
    ->ArgsProduct({{8, 32, 128}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_StreamerToPread)->ArgsProduct({{8, 32, 128}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
