// Streams arbitrary bytes as a zone's sample file through the engine's streamer: the file is
// bound to a zone (its instrument's loops taken), loaded for streaming with small preloads and
// disk buffers, edited (range, loops, crossfade, mode, whole-file preload) before and while a
// reader plays it, and read window by window with the streaming step run between windows, the loop
// left at a chosen window. The first 20 bytes are those choices, the rest is the file, grown by
// repeating its bytes so that it outlasts the preload; its header may promise frames, loops and a
// format the bytes do not hold. Bounded: at most 128 windows of at most 256 frames. A second
// reader takes the stored frames in place where the stream gives them, as a group's voice does,
// and they must be the first reader's frames until the edit.
#include "fuzz/support/FuzzSampler.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include "support/FuzzFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kChoices = 20;
// The voice plays no more channels than this (its window holds eight).
constexpr int32 kMaxChannels = 8;

struct Choices {
    explicit Choices(const std::uint8_t* c) : bytes(c) {}
    bool flag(int bit) const { return (bytes[0] >> bit) & 1; }
    int32 u16(std::size_t at) const { return int32(bytes[at]) << 8 | bytes[at + 1]; }
    const std::uint8_t* bytes;
};

AFileStreamer& streamer() {
    static AFileStreamer* shared = [] {
        AFileStreamer::setPreloadBudget(0);
        AFileStreamer* s = fuzzSampler().getSamplesPool()->getStreamer();
        s->setBufferSize(1024);
        s->setReadAheadFrames(1024);
        s->setMinPreloadFrames(256);
        s->setPreloadTime(0.0);
        // The target runs the streaming step itself, between windows.
        s->stop();
        return s;
    }();
    return *shared;
}

// The streaming step, run until it has nothing more to do (bounded).
void pump() {
    for (int32 i = 0; i < 64 && streamer().hasPendingWork(); ++i)
        streamer().sweepOnce();
}

// The edits of a zone's editor: the play range, then the loop the choices name.
void edit(VstSample* zone, const Choices& c, int loop) {
    if (c.flag(2)) zone->setSampleRange(double(c.u16(1)), double(c.u16(3)), c.bytes[5]);
    if (c.flag(3 + loop)) {
        zone->setLoopMode(loop, c.bytes[12] % 6);
        zone->setLoopStart(loop, double(c.u16(6)));
        zone->setLoopEnd(loop, double(c.u16(8)));
        zone->setLoopCrossfade(loop, c.u16(10));
        zone->setLoopTune(loop, double(int8_t(c.bytes[13])) / 12.0);
    }
}

void play(VstSample* zone, const Choices& c) {
    AFileStream* stream = zone->getStream();
    if (!stream || stream->getChannels() > kMaxChannels) return;
    AFsStream* reader = stream->openReader();
    if (!reader) return;
    const int32 channels = stream->getChannels() > 0 ? stream->getChannels() : 1;
    const int32 frames = 1 + c.bytes[14];
    const int32 windows = 1 + c.bytes[15] % 128;
    const int32 leaveAt = c.bytes[16] % 128;
    std::vector<float> window(std::size_t(frames) * std::size_t(channels));
    std::vector<float> plain(window.size());
    AFsStream* direct = c.flag(5) ? stream->openReader() : nullptr;
    const int16* stored = nullptr;
    int32 storedFrames = 0;
    bool edited = false;
    int32 position = c.flag(6) ? c.u16(18) : 0;
    for (int32 i = 0; i < windows; ++i) {
        pump();
        if (i == leaveAt) {
            stream->releaseLoop(reader);
            if (direct) stream->releaseLoop(direct);
        }
        // An edit while the note plays: the stream is reconfigured under its reader.
        if (i == windows / 2 && c.flag(7)) {
            edit(zone, c, 0);
            edited = true;
        }
        const bool more = stream->read(reader, window.data(), position, frames);
        if (direct) {
            // Frames given before may be gone after a hold; the frames before the window too.
            if (storedFrames > 0 && !stream->resumeDirect(direct)) storedFrames = 0;
            if (storedFrames == 0) {
                const int32 before = std::min(position, 3);
                storedFrames = stream->directWindow(direct, position, frames, before, stored);
                if (storedFrames > 0) stored += before * channels;
            }
            if (storedFrames > 0) {
                for (int32 k = 0; k < frames * channels; ++k)
                    if (float(stored[k]) * (1.0f / 32768.0f) != window[std::size_t(k)] && !edited) __builtin_trap();
                stored += frames * channels;
                storedFrames -= frames;
                AFileStream::endDirect(direct);
            } else {
                stream->read(direct, plain.data(), position, frames);
            }
        }
        position += frames;
        if (!more) break;
    }
    // An edit may have given the zone a new stream; the reader keeps the one it opened alive.
    if (direct) stream->closeReader(direct);
    stream->closeReader(reader);
    // The streaming step finishes the release of a streamed reader.
    pump();
    streamer().sweepOnce();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kChoices || size > (1u << 20)) return 0;
    const Choices c(data);
    const std::string file = fuzzfolder::root() + (c.flag(0) ? "/sample.aif" : "/sample.wav");
    const std::size_t length = size - kChoices;
    std::vector<std::uint8_t> bytes(length + (length ? std::size_t(c.bytes[17]) * 1024 : 0));
    for (std::size_t at = 0; at < bytes.size(); at += length)
        std::memcpy(bytes.data() + at, data + kChoices, std::min(length, bytes.size() - at));
    fuzzfolder::writeFile(file, bytes.data(), bytes.size());
    streamer();
    VstSamplesPool* pool = fuzzSampler().getSamplesPool();
    VstSample* zone = pool->createSample(fuzzSampler().getProgram(0));
    VstPath path(file.c_str());
    if (zone->setSampleFile(&path, VstZoneRanges{}, false, true)) {
        if (c.flag(1)) zone->setLoadWhole(true);
        zone->loadSample(false);
        edit(zone, c, 0);
        edit(zone, c, 1);
        play(zone, c);
    }
    zone->unloadSample(true);
    pool->releaseSample(zone);
    return 0;
}
