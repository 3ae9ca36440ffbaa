// The file backend: one device whose output streams are written to SAMPLER_AUDIO_FILE as a WAV
// file (SAMPLER_AUDIO_FILE_BITS 16, 24 or 32 for float; 32 when not given), paced at the
// device's rate when SAMPLER_AUDIO_FILE_PACED=1, else as fast as the host renders. The device's
// thread runs the periods and hands the samples through a ring to a writer thread, so no period
// waits for the disk; its input, when a source is set, comes through a second ring that a reader
// thread fills ahead.

#include "platform/PlatAudio.h"
#include "platform/PlatAudioModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace plat::audio {

namespace {

// Both directions are interleaved stereo; sample counts in the rings are frames times this.
constexpr UInt32 kFileChannels = 2;

// A function-local static is built on first use, so setAudioFileInput may run before this file's
// own statics would be ready.
std::mutex& inputLock() {
    static std::mutex lock;
    return lock;
}
// The source the next start will use. Hold inputLock while reading or replacing it.
AudioFileInput& inputSource() {
    static AudioFileInput source;
    return source;
}

// Single producer (the reader, or the device thread for output), single consumer.
struct SampleRing {
    // The length must be a power of two, because mask() turns a running count into an index: with
    // 8 samples the mask is 7 and count 9 lands on index 1.
    std::vector<float> samples;
    // Running totals in floats that are not wrapped to the ring's length. head minus tail is the
    // fill level, so a full ring and an empty one stay distinct.
    std::atomic<std::size_t> head{0}, tail{0};
    std::size_t mask() const { return samples.size() - 1; }
    std::size_t filled() const { return head.load(std::memory_order_acquire) - tail.load(std::memory_order_acquire); }
};

// Writes the low byte first whatever the host's byte order, as WAV requires: 0x1234 becomes 34 12.
void put16(std::FILE* file, std::uint16_t v) {
    const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, file);
}
void put32(std::FILE* file, std::uint32_t v) {
    const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, file);
}

// Writes the 44-byte header at the start of the file. start calls it with 0 frames to reserve the
// space, and stop calls it again over the same bytes once the length is known. Both calls leave
// the file position just behind the header.
void writeHeader(std::FILE* file, UInt32 channels, UInt32 rate, UInt32 bits, std::uint64_t frames) {
    const UInt32 bytes = bits / 8;
    const std::uint64_t data = frames * channels * bytes;
    // The size fields have 32 bits and the RIFF size adds 36, so the data size is capped to keep
    // that sum from wrapping. Float stereo takes 8 bytes a frame and reaches the cap after about
    // 3.1 hours at 48000. Samples beyond it are still in the file but not counted.
    const UInt32 dataSize = data > 0xffffffffull - 36 ? 0xffffffffu - 36 : UInt32(data);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file);
    put32(file, 36 + dataSize);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, 16);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    put16(file, bits == 32 ? 3 : 1);
    put16(file, std::uint16_t(channels));
    put32(file, rate);
    // Bytes per second: 48000 frames of 2 channels at 4 bytes make 384000.
    put32(file, rate * channels * bytes);
    put16(file, std::uint16_t(channels * bytes));
    put16(file, std::uint16_t(bits));
    std::fwrite("data", 1, 4, file);
    put32(file, dataSize);
}

// Everything belonging to one recording, from start to stop. It is allocated anew for each start,
// owned through Device::backendData, and shared by up to three threads, so it may be deleted only
// after all of them are joined.
struct FileRun {
    std::FILE* file = nullptr;
    UInt32 bits = 32;
    bool paced = false;
    std::thread device, writer, reader;
    std::atomic<bool> stop{false};
    // Set once the device thread has been joined: nothing more will enter the ring, and the writer
    // may end when it is empty.
    std::atomic<bool> deviceDone{false};
    // The input read ahead; after the source's end the ring drains and the input is silent.
    AudioFileInput source;
    // Stays without samples when no source is set; takeInput tests for that before it uses the
    // mask.
    SampleRing input;
    std::atomic<bool> inputEnded{false};
    // Single producer (the device thread), single consumer (the writer).
    std::vector<float> ring;
    std::atomic<std::size_t> head{0}, tail{0};
    // Not atomic: the writer alone changes it, and stop reads it after joining the writer.
    std::uint64_t framesWritten = 0;
};

class FileBackend : public Backend {
public:
    const char* name() const override { return "file"; }
    void populate() override {
        Device& device = newDevice();
        device.name = "Audio File";
        device.maker = "Sampler";
        device.transport = kAudioDeviceTransportTypeVirtual;
        Stream stream;
        stream.id = newStreamId();
        for (double rate : {44100.0, 48000.0, 88200.0, 96000.0})
            stream.formats.push_back(linearFormat(rate, kFileChannels));
        stream.physical = stream.formats[0];
        device.streams[0].push_back(stream);
        Stream in;
        in.id = newStreamId();
        in.formats = stream.formats;
        in.physical = in.formats[0];
        device.streams[1].push_back(in);
        device.frames = 512;
        device.minFrames = 32;
        device.maxFrames = 4096;
        device.defaultOutput = true;
        device.volume.assign(kFileChannels + 1, 0.0f);
        device.rebuildLists();
    }

    // Opens the file, reads the settings and starts the threads last, since they use the run
    // without further setup. An existing file of that name is emptied by the open. If it cannot be
    // opened, no thread is started and backendData is left as it was.
    bool start(Device& device) override {
        const char* path = std::getenv("SAMPLER_AUDIO_FILE");
        if (!path || !*path) path = "out.wav";
        auto* run = new FileRun;
        run->file = std::fopen(path, "wb");
        if (!run->file) {
            std::fprintf(stderr, "audio: cannot write %s\n", path);
            delete run;
            return false;
        }
        const char* bits = std::getenv("SAMPLER_AUDIO_FILE_BITS");
        // Only 16 and 24 select integer samples. Anything else, such as "8" or text that atoi
        // reads as 0, falls back to 32-bit float.
        run->bits = bits && (std::atoi(bits) == 16 || std::atoi(bits) == 24) ? UInt32(std::atoi(bits)) : 32;
        const char* paced = std::getenv("SAMPLER_AUDIO_FILE_PACED");
        run->paced = paced && std::strcmp(paced, "1") == 0;
        // 262144 floats are 131072 stereo frames, about 2.7 seconds at 48000, which is how long a
        // stalled disk can be bridged. Keep it a power of two for the mask.
        run->ring.assign(std::size_t(1) << 18, 0.0f);
        writeHeader(run->file, kFileChannels, UInt32(device.rate()), run->bits, 0);
        device.backendData = run;
        {
            // The run keeps its own copy, so replacing the source later does not disturb a
            // recording in progress, and the reader needs no lock.
            std::lock_guard<std::mutex> hold(inputLock());
            run->source = inputSource();
        }
        if (run->source) {
            run->input.samples.assign(std::size_t(1) << 17, 0.0f);
            run->reader = std::thread([run] { readAhead(*run); });
        }
        run->writer = std::thread([run, &device] { drain(*run, device); });
        run->device = std::thread([run, &device] { periods(*run, device); });
        return true;
    }

    // The order matters. Both the device thread and the reader watch the stop flag; the writer
    // does not, and is told through deviceDone after the last period is in the ring, so it drains
    // everything first. Only then are the frame count final and the file free to be closed.
    void stop(Device& device) override {
        auto* run = static_cast<FileRun*>(device.backendData);
        if (!run) return;
        run->stop.store(true, std::memory_order_release);
        run->device.join();
        if (run->reader.joinable()) run->reader.join();
        run->deviceDone.store(true, std::memory_order_release);
        run->writer.join();
        writeHeader(run->file, kFileChannels, UInt32(device.rate()), run->bits, run->framesWritten);
        std::fclose(run->file);
        delete run;
        device.backendData = nullptr;
    }
    void release(Device& device) override { stop(device); }

private:
    static void periods(FileRun& run, Device& device) {
        timespec next{};
        // The start of the schedule; paced periods add their length to this time instead of
        // reading the clock again.
        clock_gettime(CLOCK_MONOTONIC, &next);
        const std::size_t mask = run.ring.size() - 1;
        while (!run.stop.load(std::memory_order_acquire)) {
            const std::size_t need = std::size_t(device.frames) * kFileChannels;
            // Free-running, the period waits for room in the ring and for its input: the disk sets
            // the pace.
            while (run.ring.size() - (run.head.load() - run.tail.load(std::memory_order_acquire)) < need ||
                   (!run.paced && run.source && run.input.filled() < need &&
                    !run.inputEnded.load(std::memory_order_acquire))) {
                // Tested inside the wait too, so that stop does not hang on a ring that stays full
                // or a source that delivers nothing.
                if (run.stop.load(std::memory_order_acquire)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // When paced, the input may be short here and takeInput pads it with silence: the
            // schedule goes before completeness.
            runPeriod(
                device, AudioGetCurrentHostTime(), [&](AudioBufferList& in) { takeInput(run, in); },
                [&](AudioBufferList& out) {
                    // Relaxed is enough, as this thread is the only one that moves head. The
                    // release store below makes the samples visible to the writer before the new
                    // count.
                    std::size_t head = run.head.load(std::memory_order_relaxed);
                    const auto* samples =
                        out.mNumberBuffers ? static_cast<const float*>(out.mBuffers[0].mData) : nullptr;
                    for (std::size_t i = 0; i < need; ++i)
                        run.ring[(head + i) & mask] = samples ? samples[i] : 0.0f;
                    run.head.store(head + need, std::memory_order_release);
                });
            if (run.paced) {
                const double rate = device.rate() > 0 ? device.rate() : 44100.0;
                // 512 frames at 48000 give 10666666 ns, the fraction being dropped.
                const long step = long(double(device.frames) * 1e9 / rate);
                next.tv_nsec += step;
                while (next.tv_nsec >= 1000000000) {
                    next.tv_nsec -= 1000000000;
                    ++next.tv_sec;
                }
                // Sleeping until an absolute time keeps rendering time from adding to the period.
                // If the deadline has already passed, the call returns at once and late periods
                // catch up.
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
            }
        }
    }

    // Fills the input ring from the source until it ends or the device stops.
    static void readAhead(FileRun& run) {
        SampleRing& ring = run.input;
        std::vector<float> chunk(4096 * kFileChannels);
        while (!run.stop.load(std::memory_order_acquire)) {
            const std::size_t room = ring.samples.size() - ring.filled();
            // Waits for room for a whole chunk, so the source is always asked for the same number
            // of frames and nothing it returns has to be held over.
            if (room < chunk.size()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const std::size_t wanted = chunk.size() / kFileChannels;
            // A source that reports more than was asked for is cut to the chunk's size.
            const std::size_t got = std::min(run.source(chunk.data(), wanted), wanted);
            const std::size_t head = ring.head.load(std::memory_order_relaxed);
            for (std::size_t i = 0; i < got * kFileChannels; ++i)
                ring.samples[(head + i) & ring.mask()] = chunk[i];
            ring.head.store(head + got * kFileChannels, std::memory_order_release);
            // A short count means the source has ended, and it is not called again.
            if (got < wanted) break;
        }
        // Set after the last samples are published, so when periods() sees the flag, those samples
        // are already visible. It ends the free-running wait for input.
        run.inputEnded.store(true, std::memory_order_release);
    }

    // A period's input from the ring, silence for what has not been read (no lock, no wait).
    static void takeInput(FileRun& run, AudioBufferList& in) {
        if (!in.mNumberBuffers || !in.mBuffers[0].mData) return;
        auto* samples = static_cast<float*>(in.mBuffers[0].mData);
        const std::size_t count = in.mBuffers[0].mDataByteSize / sizeof(float);
        SampleRing& ring = run.input;
        const std::size_t ready = ring.samples.empty() ? 0 : std::min(ring.filled(), count);
        const std::size_t tail = ring.tail.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < ready; ++i)
            samples[i] = ring.samples[(tail + i) & ring.mask()];
        // If 300 of 1024 samples are ready, the other 724 become silence. A late reader thus
        // delays its samples but loses none.
        std::fill(samples + ready, samples + count, 0.0f);
        if (ready) ring.tail.store(tail + ready, std::memory_order_release);
    }

    static void drain(FileRun& run, Device&) {
        const std::size_t mask = run.ring.size() - 1;
        std::vector<unsigned char> bytes;
        for (;;) {
            // Read before head on purpose. If done is true, the last period was already published,
            // so an empty ring seen afterwards is final. Read the other way round, a period stored
            // between the two loads would be lost.
            const bool done = run.deviceDone.load(std::memory_order_acquire);
            const std::size_t head = run.head.load(std::memory_order_acquire);
            const std::size_t tail = run.tail.load(std::memory_order_relaxed);
            const std::size_t count = head - tail;
            if (count == 0) {
                if (done) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const UInt32 width = run.bits / 8;
            bytes.resize(count * width);
            for (std::size_t i = 0; i < count; ++i) {
                const float s = run.ring[(tail + i) & mask];
                unsigned char* p = bytes.data() + i * width;
                if (run.bits == 32) {
                    std::memcpy(p, &s, 4);
                } else {
                    // Samples beyond full scale are clipped, since the conversion would otherwise
                    // overflow the sample width: 1.5 becomes 1.0 and is written as 32767 at 16
                    // bits. The scale is symmetric, so -1.0 gives -32767.
                    const double clamped = std::fmax(-1.0, std::fmin(1.0, double(s)));
                    const double scale = run.bits == 16 ? 32767.0 : 8388607.0;
                    const std::int32_t v = std::int32_t(std::lrint(clamped * scale));
                    // Low byte first; at 24 bits the top byte is dropped, so -2 is stored as fe ff
                    // ff.
                    for (UInt32 b = 0; b < width; ++b)
                        p[b] = std::uint8_t(v >> (8 * b));
                }
            }
            std::fwrite(bytes.data(), 1, bytes.size(), run.file);
            // The device thread publishes whole periods, so count is a multiple of the channel
            // count and the division is exact.
            run.framesWritten += count / kFileChannels;
            // Space is given back only after the write, which is how a slow disk holds back a
            // free-running device.
            run.tail.store(tail + count, std::memory_order_release);
        }
    }
};

} // namespace

std::unique_ptr<Backend> makeFileBackend() {
    return std::make_unique<FileBackend>();
}

} // namespace plat::audio

// Takes effect at the next start, since a running device keeps the copy it made. An empty source
// means no input is read.
void plat::setAudioFileInput(AudioFileInput source) {
    std::lock_guard<std::mutex> hold(audio::inputLock());
    audio::inputSource() = std::move(source);
}
