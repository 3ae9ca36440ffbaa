#pragma once

// What the offline renderers share: a standard MIDI file's channel messages with their times, the
// block loop that hands each block its messages at their frames, and the float WAV they write.
// Events play at round(t x rate) frames, t their time in seconds from the file's tempo map; two
// seconds of tail follow the last event.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace render {

struct MidiEvent {
    double seconds = 0.0;
    uint8_t bytes[3] = {};
    int order = 0;
};

// A standard MIDI file's channel messages with their times; false for a file that is not one.
class MidiFileReader {
public:
    explicit MidiFileReader(std::vector<uint8_t> data) : bytes(std::move(data)) {}

    bool read(std::vector<MidiEvent>& out) {
        if (!tag("MThd")) return false;
        const uint32_t headerLength = u32();
        const int format = u16();
        const int tracks = u16();
        division = u16();
        if (!ok || headerLength < 6 || format > 2 || (division & 0x8000) != 0 || division == 0) return false;
        at = 8 + headerLength;
        struct Raw {
            uint64_t tick;
            MidiEvent event;
        };
        std::vector<Raw> raw;
        std::vector<std::pair<uint64_t, uint32_t>> tempos;
        int order = 0;
        for (int t = 0; t < tracks && ok && at + 8 <= bytes.size(); t++) {
            if (!tag("MTrk")) return false;
            const size_t end = std::min(bytes.size(), at + u32());
            uint64_t tick = 0;
            uint8_t status = 0;
            while (ok && at < end) {
                tick += variable(end);
                if (at >= end) break;
                uint8_t first = bytes[at];
                if (first == 0xFF) {
                    at++;
                    const uint8_t type = byte(end);
                    const size_t length = variable(end);
                    if (type == 0x51 && length == 3 && at + 3 <= end)
                        tempos.push_back(
                            {tick, uint32_t(bytes[at]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at + 2]});
                    at += length;
                    continue;
                }
                if (first == 0xF0 || first == 0xF7) {
                    at++;
                    at += variable(end);
                    continue;
                }
                if (first & 0x80) {
                    status = first;
                    at++;
                }
                if (!(status & 0x80)) return false;
                const int kind = status >> 4;
                const int length = kind == 0xC || kind == 0xD ? 1 : 2;
                Raw event{tick, {}};
                event.event.bytes[0] = status;
                for (int i = 0; i < length; i++)
                    event.event.bytes[1 + i] = byte(end);
                event.event.order = order++;
                raw.push_back(event);
            }
            at = end;
        }
        std::stable_sort(tempos.begin(), tempos.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (Raw& event : raw) {
            event.event.seconds = secondsAt(event.tick, tempos);
            out.push_back(event.event);
        }
        std::stable_sort(out.begin(), out.end(), [](const MidiEvent& a, const MidiEvent& b) {
            return a.seconds < b.seconds || (a.seconds == b.seconds && a.order < b.order);
        });
        return ok;
    }

private:
    double secondsAt(uint64_t tick, const std::vector<std::pair<uint64_t, uint32_t>>& tempos) const {
        double seconds = 0.0;
        uint64_t last = 0;
        uint32_t tempo = 500000;
        for (const auto& [when, value] : tempos) {
            if (when >= tick) break;
            seconds += double(when - last) * tempo / (1e6 * division);
            last = when;
            tempo = value;
        }
        return seconds + double(tick - last) * tempo / (1e6 * division);
    }
    bool tag(const char* name) {
        if (at + 4 > bytes.size() || std::memcmp(&bytes[at], name, 4) != 0) return ok = false;
        at += 4;
        return true;
    }
    uint32_t u32() {
        if (at + 4 > bytes.size()) return ok = false, 0;
        const uint32_t v =
            uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        at += 4;
        return v;
    }
    int u16() {
        if (at + 2 > bytes.size()) return ok = false, 0;
        const int v = bytes[at] << 8 | bytes[at + 1];
        at += 2;
        return v;
    }
    uint8_t byte(size_t end) {
        if (at >= end) return ok = false, 0;
        return bytes[at++];
    }
    size_t variable(size_t end) {
        size_t value = 0;
        for (int i = 0; i < 4; i++) {
            const uint8_t b = byte(end);
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return value;
    }

    std::vector<uint8_t> bytes;
    size_t at = 0;
    int division = 480;
    bool ok = true;
};

// The file's events; false for a file that cannot be read or is not a standard MIDI file.
inline bool readMidiFile(const char* path, std::vector<MidiEvent>& out) {
    std::ifstream file(path, std::ios::binary);
    return file && MidiFileReader(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {})).read(out);
}

// A renderer's job from its command line: [...] <in.mid> <out.wav> [rate] [block size], the MIDI
// file at argument first.
struct RenderJob {
    const char* wavPath = nullptr;
    int rate = 44100;
    int block = 512;
    std::vector<MidiEvent> events;
};

// The job, or an exit status for the command (2 for a usage error, 1 for an unreadable MIDI file)
// after telling the user; 0 when the job is ready.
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
    if (!readMidiFile(argv[first], job.events)) {
        std::fprintf(stderr, "%s: not a standard MIDI file\n", argv[first]);
        return 1;
    }
    return 0;
}

// One message of a block: its bytes and its frame in the block.
struct BlockEvent {
    uint8_t bytes[3];
    int32_t offset;
};

// Renders the events block by block: renderBlock(messages, frames, interleaved) gets each block's
// messages and appends the block's outputs 1-2, interleaved. Answers the frames rendered.
template <class RenderBlock>
int64_t renderEvents(const std::vector<MidiEvent>& events, int rate, int block, std::vector<float>& interleaved,
                     RenderBlock renderBlock) {
    const int64_t lastFrame = events.empty() ? 0 : int64_t(std::llround(events.back().seconds * rate));
    const int64_t total = lastFrame + 2 * int64_t(rate);
    interleaved.reserve(size_t(total) * 2);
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
        renderBlock(midi, frames, interleaved);
    }
    return total;
}

inline void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline bool writeWav(const char* path, const std::vector<float>& interleaved, int rate) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = uint32_t(interleaved.size() * 4);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 3, 2); // IEEE float
    put(out, 2, 2);
    put(out, uint32_t(rate), 4);
    put(out, uint32_t(rate) * 8, 4);
    put(out, 8, 2);
    put(out, 32, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, dataBytes, 4);
    const size_t head = out.size();
    out.resize(head + dataBytes);
    std::memcpy(out.data() + head, interleaved.data(), dataBytes);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

// Writes the job's WAV and reports it; the command's exit status.
inline int finishJob(const RenderJob& job, const std::vector<float>& interleaved, int64_t frames) {
    if (!writeWav(job.wavPath, interleaved, job.rate)) {
        std::fprintf(stderr, "%s: cannot write\n", job.wavPath);
        return 1;
    }
    float peak = 0.0f;
    for (float s : interleaved)
        peak = std::max(peak, std::fabs(s));
    std::printf("%s %.3f s peak %.6f\n", job.wavPath, double(frames) / job.rate, double(peak));
    return 0;
}

} // namespace render
