#pragma once

// What the offline renderers share: a standard MIDI file's channel messages with their times, the
// block loop that hands each block its messages at their frames, and the float WAV they write.
// Events play at round(t x rate) frames, t their time in seconds from the file's tempo map; two
// seconds of tail follow the last event. A job longer than a WAV file holds is refused before it
// renders.

#include "sampler/files/MidiFileReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace render {

struct MidiEvent {
    double seconds = 0.0;
    uint8_t bytes[3] = {};
};

// The WAV written: RIFF header, an 18-byte IEEE float format chunk, a fact chunk and the data
// chunk's header before the interleaved outputs 1-2.
constexpr int kWavChannels = 2;
constexpr uint32_t kWavFormatBytes = 18;
constexpr uint32_t kWavHeaderBytes = 12 + (8 + kWavFormatBytes) + (8 + 4) + 8;
// The most frames whose data chunk and RIFF sizes still fit 32 bits.
constexpr int64_t kMaxWavFrames = (int64_t(UINT32_MAX) - (kWavHeaderBytes - 8)) / (kWavChannels * 4);

// What renderEvents answers instead of frames when it renders nothing.
constexpr int64_t kTooLongForWav = -1;
constexpr int64_t kOutOfMemory = -2;
constexpr int64_t kCannotWrite = -3;

// The channel messages of a MIDI file in time order (sysex and meta events play no part); false
// after telling the user why the file cannot be read.
inline bool readMidiFile(const char* path, std::vector<MidiEvent>& out) {
    MidiFileReader reader;
    if (!reader.readFile(path)) {
        std::fprintf(stderr, "%s: %s\n", path, reader.getError().c_str());
        return false;
    }
    for (const MidiFileEvent& event : reader.getEvents())
        if (event.isChannelMessage()) out.push_back({event.seconds, {event.bytes[0], event.bytes[1], event.bytes[2]}});
    return true;
}

// The frames rendered: to the last event, then two seconds of tail; kTooLongForWav when a WAV
// file cannot hold them.
inline int64_t framesOf(const std::vector<MidiEvent>& events, int rate) {
    const double last = events.empty() ? 0.0 : events.back().seconds * rate;
    if (!(last < double(kMaxWavFrames))) return kTooLongForWav;
    const int64_t frames = std::llround(last) + 2 * int64_t(rate);
    return frames <= kMaxWavFrames ? frames : kTooLongForWav;
}

// A renderer's job from its command line: [...] <in.mid> <out.wav> [rate] [block size], the MIDI
// file at argument first.
struct RenderJob {
    const char* wavPath = nullptr;
    int rate = 44100;
    int block = 512;
    std::vector<MidiEvent> events;
};

// True after printing the usage and what the renderer does on standard output, when the command
// line asks for them (--help).
inline bool showHelp(int argc, char** argv, const char* usage, const char* about) {
    if (argc != 2 || std::strcmp(argv[1], "--help") != 0) return false;
    std::printf("usage: %s %s\n%s", argv[0], usage, about);
    return true;
}

// The job, or an exit status for the command (2 for a usage error, 1 for an unreadable MIDI file
// or one too long to render) after telling the user; 0 when the job is ready.
inline int readJob(int argc, char** argv, int first, const char* usage, RenderJob& job) {
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
        return 2;
    }
    job.wavPath = argv[first + 1];
    job.rate = argc > first + 2 ? std::atoi(argv[first + 2]) : 44100;
    job.block = argc > first + 3 ? std::atoi(argv[first + 3]) : 512;
    if (job.rate <= 0 || job.block <= 0 || job.block > 1 << 16) {
        std::fprintf(stderr, "bad rate or block size\n");
        return 2;
    }
    if (!readMidiFile(argv[first], job.events)) return 1;
    if (framesOf(job.events, job.rate) == kTooLongForWav) {
        std::fprintf(stderr, "%s: %.0f s of sound at %d Hz, more than a WAV file holds (%lld s)\n", argv[first],
                     (job.events.empty() ? 0.0 : job.events.back().seconds) + 2.0, job.rate,
                     static_cast<long long>(kMaxWavFrames / job.rate));
        return 1;
    }
    return 0;
}

// The channel and program pairs a renderer has named as silent, each said once.
class SilentPrograms {
public:
    // True the first time the channel's notes meet the silent program (0 is none).
    bool firstTime(int channel, int program) {
        if (program <= 0 || channel < 0 || channel > 15 || program > 128) return false;
        const size_t at = size_t(channel) * 128 + size_t(program - 1);
        if (said[at]) return false;
        said[at] = true;
        return true;
    }

private:
    std::vector<bool> said = std::vector<bool>(16 * 128, false);
};

// One message of a block: its bytes and its frame in the block.
struct BlockEvent {
    uint8_t bytes[3];
    int32_t offset;
};

// The header of a 32-bit float WAV of outputs 1-2 holding the frames (at most kMaxWavFrames).
inline std::array<uint8_t, kWavHeaderBytes> wavHeader(uint64_t frames, int rate) {
    const uint32_t dataBytes = uint32_t(frames * kWavChannels * sizeof(float));
    std::array<uint8_t, kWavHeaderBytes> head{};
    size_t at = 0;
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; i++)
            head[at++] = uint8_t(text[i]);
    };
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++)
            head[at++] = uint8_t(value >> (8 * i));
    };
    tag("RIFF");
    put(kWavHeaderBytes - 8 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(kWavFormatBytes, 4);
    put(3, 2); // IEEE float
    put(kWavChannels, 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * kWavChannels * 4, 4);
    put(kWavChannels * 4, 2);
    put(32, 2);
    put(0, 2); // no extension
    tag("fact");
    put(4, 4);
    put(uint32_t(frames), 4);
    tag("data");
    put(dataBytes, 4);
    return head;
}

// The 32-bit float WAV of the interleaved outputs 1-2; false, leaving no file, when it cannot be
// written whole.
inline bool writeWav(const char* path, const std::vector<float>& interleaved, int rate) {
    const uint64_t frames = interleaved.size() / kWavChannels;
    if (int64_t(frames) > kMaxWavFrames) return false;
    const auto head = wavHeader(frames, rate);
    const size_t dataBytes = size_t(frames * kWavChannels * sizeof(float));
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
                   std::fwrite(interleaved.data(), 1, dataBytes, file) == dataBytes;
    written = std::fclose(file) == 0 && written;
    if (!written) std::remove(path);
    return written;
}

// A render's WAV written as its blocks come, so that no more than a block is held: the header for
// the frames promised first, then the frames, and the peak level as they pass. A file that is
// not closed with every frame written is removed.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { discard(); }

    bool open(const char* path, int rate, int64_t frames) {
        discard();
        if (!path || frames < 0 || frames > kMaxWavFrames) return false;
        file = std::fopen(path, "wb");
        if (!file) return false;
        filePath = path;
        promised = uint64_t(frames) * kWavChannels;
        const auto head = wavHeader(uint64_t(frames), rate);
        if (std::fwrite(head.data(), 1, head.size(), file) == head.size()) return true;
        discard();
        return false;
    }
    // Interleaved samples of outputs 1-2; false once more are given than promised or a write fails.
    bool write(const std::vector<float>& interleaved) {
        if (!file || written + interleaved.size() > promised) return false;
        for (float s : interleaved)
            peakLevel = std::max(peakLevel, std::fabs(s));
        if (std::fwrite(interleaved.data(), sizeof(float), interleaved.size(), file) != interleaved.size()) return false;
        written += interleaved.size();
        return true;
    }
    // True when every promised frame is in the file and it is closed; the file is removed otherwise.
    bool close() {
        if (!file) return false;
        const bool whole = written == promised;
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        if (whole && closed) return true;
        std::remove(filePath.c_str());
        return false;
    }
    float peak() const { return peakLevel; }

private:
    void discard() {
        if (!file) return;
        std::fclose(file);
        file = nullptr;
        std::remove(filePath.c_str());
    }

    std::FILE* file = nullptr;
    std::string filePath;
    uint64_t promised = 0;
    uint64_t written = 0;
    float peakLevel = 0.0f;
};

// Renders the job's events block by block into its WAV: renderBlock(messages, frames, interleaved)
// gets each block's messages and appends the block's outputs 1-2, interleaved, to an empty
// vector, which goes to the file before the next block. Answers the frames rendered, or
// kTooLongForWav, kOutOfMemory or kCannotWrite, leaving no file.
template <class RenderBlock> int64_t renderEvents(const RenderJob& job, WavWriter& wav, RenderBlock renderBlock) {
    const std::vector<MidiEvent>& events = job.events;
    const int rate = job.rate;
    const int block = job.block;
    const int64_t total = framesOf(events, rate);
    if (total < 0) return total;
    if (!wav.open(job.wavPath, rate, total)) return kCannotWrite;
    try {
        std::vector<float> interleaved;
        interleaved.reserve(size_t(block) * kWavChannels);
        std::vector<BlockEvent> midi;
        size_t next = 0;
        for (int64_t start = 0; start < total; start += block) {
            const int frames = int(std::min<int64_t>(block, total - start));
            midi.clear();
            while (next < events.size() && std::llround(events[next].seconds * rate) < start + frames) {
                BlockEvent event{};
                std::memcpy(event.bytes, events[next].bytes, 3);
                event.offset = int32_t(std::max<int64_t>(0, std::llround(events[next].seconds * rate) - start));
                midi.push_back(event);
                next++;
            }
            interleaved.clear();
            renderBlock(midi, frames, interleaved);
            if (!wav.write(interleaved)) {
                wav.close();
                return kCannotWrite;
            }
        }
    } catch (const std::bad_alloc&) {
        wav.close();
        return kOutOfMemory;
    }
    return total;
}

// Closes the job's WAV and reports it; the command's exit status.
inline int finishJob(const RenderJob& job, WavWriter& wav, int64_t frames) {
    if (frames == kTooLongForWav) {
        std::fprintf(stderr, "%s: longer than a WAV file holds\n", job.wavPath);
        return 1;
    }
    if (frames == kOutOfMemory) {
        std::fprintf(stderr, "%s: not enough memory to render %.0f s\n", job.wavPath,
                     (job.events.empty() ? 0.0 : job.events.back().seconds) + 2.0);
        return 1;
    }
    if (frames < 0 || !wav.close()) {
        std::fprintf(stderr, "%s: cannot write\n", job.wavPath);
        return 1;
    }
    std::printf("%s %.3f s peak %.6f\n", job.wavPath, double(frames) / job.rate, double(wav.peak()));
    return 0;
}

} // namespace render
