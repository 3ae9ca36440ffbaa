#pragma once

#include "framework/foundation/FLock.h"
#include "platform/PlatThread.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/AudioFile.h"

#include <atomic>

class AFileStreamer;
class AFsAccessor;
class AFsBuffer;
class AFsStartBuffer;
class AFsStream;
class VstSampleLoop;

// The values of a zone loop the stream plays: frames, tuning, crossfade length and the zone's mode
// (sustain: 1 "Loop Until Release", 2 "Loop Once", 3 "Play Until End", 4 "Play Reverse";
// release: 1 "Continuous", 2 "Single").
struct AFsLoopRecord {
    double start = 0.0;
    double end = 0.0;
    double tune = 0.0;
    int32 crossfade = 0;
    int32 mode = 0;
};

// One loop as the stream plays it, with its crossfade rendered once.
class AFsLoop : public VstPlugObject {
public:
    CM_DECLARE_CLASS(AFsLoop, VstPlugObject)
    static constexpr int32 kMaxCrossfade = 0xC000;

    AFsLoop() = default;
    AFsLoop(const AFsLoop&) = delete;
    AFsLoop& operator=(const AFsLoop&) = delete;
    ~AFsLoop() override;
    // Null gives the empty loop.
    void set(const AFsLoopRecord* record, int16 channels, int32 index);
    // The loop points as play positions.
    int32 wrapFrame() const { return int32(wrapPoint); }
    int32 crossfadeFrame() const { return int32(crossfadeStart); }
    int32 endFrame() const { return int32(end); }

    double start = 0.0;
    double end = 0.0;
    double tune = 0.0;
    double crossfadeHead = 0.0;
    double crossfadeStart = 0.0;
    double wrapPoint = 0.0;
    int32 index = 0;
    int32 length = 0;
    int32 crossfade = 0;
    float* crossfadeData = nullptr;
    int32 mode = 0;
    bool active = false;
    bool reverseMarker = false;
    bool once = false;
    bool regionPreloaded = false;
};

// A sample file opened for streamed playback: the preload of its play range and its preloaded
// loop regions live in shared preload buffers, and every voice reads it through a reader whose
// accessor the streaming thread keeps filled. Reads, opens and closes run on the audio thread
// and never block; reconfiguration (range, loops, direction) runs on a configuring thread and
// holds the stream, which waits for reads in progress and makes new ones return silence.
class AFileStream : public AudioFile {
public:
    CM_DECLARE_CLASS(AFileStream, AudioFile)
    static constexpr int32 kMaxRegionFrames = 65536;
    static constexpr int32 kFadeFrames = 64;

    AFileStream(AFileStreamer* streamer, const VstPath* path);
    ~AFileStream() override;
    CmObject* clone() const override { return nullptr; }
    using AudioFile::read;
    using AudioFile::readFrames;

    void setRange(int32 start, int32 end, int32 preloadExtra, bool force);
    // Installs loop index (0 sustain, 1 release, 2 and 3 kept) from a zone loop; null clears it.
    // False for an index above 3 or when the crossfade could not be rendered (the old loop stays).
    bool setLoop(const VstSampleLoop* record, uint32 index);
    // The same from the loop's values.
    bool setLoop(uint32 index, double start, double end, double tune, int32 crossfade, int32 mode);
    void setLoadWhole(bool on) { loadWhole = on; }
    void setReverse(bool on);

    // Audio thread.
    AFsStream* openReader();
    void closeReader(AFsStream* reader);
    // frames x channels interleaved floats for play positions position .. position + frames - 1;
    // false once the stream has ended for this reader (the frames are then completed with zeros).
    bool read(AFsStream* reader, float* out, int32 position, int32 frames);
    // read's frames, and after them, up to most frames in all, whole windows of frames that any
    // later read of theirs would give the same (a memory-held loop's body); answers the frames given.
    int32 readWindow(AFsStream* reader, float* out, int32 position, int32 frames, int32 most);
    // Where a 16-bit little-endian file's frames are held in memory, the stored frames readWindow
    // would give from position on, read in place: data points at the frame before frames before
    // position, and the answer counts the whole windows of frames after position that follow it
    // there (at least one, each with three frames after it in memory); 0 where reads must convert.
    // A frame of the answer is what read gives for it, as a sample of int16 x (1 / 32768).
    // Marks the reader as reading, as a read does while it runs, and leaves the mark set on
    // success: the frames stay in memory until endDirect, and a hold of the stream waits for it.
    int32 directWindow(AFsStream* reader, int32 position, int32 frames, int32 before, const int16*& data);
    // Marks the reader again for frames directWindow gave: false, with the mark cleared, where the
    // stream was held or its preload changed since (those frames may be gone).
    bool resumeDirect(AFsStream* reader) { return reader && markDirect(reader); }
    // resumeDirect for many readers at once: each marked first (markReading), one light fence for
    // them all, then each asked (directHolds). A reader refused keeps its mark for the caller to
    // clear.
    static void markReading(AFsStream* reader) { reader->reading.store(true, std::memory_order_relaxed); }
    bool directHolds(const AFsStream* reader) const {
        const AFsAccessor* a = reader->accessor;
        return busy.load(std::memory_order_seq_cst) == 0 && preloadReady && a &&
               !a->ended.load(std::memory_order_relaxed) &&
               a->state.load(std::memory_order_acquire) != AFsAccessor::kClosing && a->generation == preloadGeneration;
    }
    // The holds begun so far, of every stream. Between holds only a reader's own reads, switches
    // and close change what directHolds asks: a reader that held, with the count taken before it
    // was asked, holds again while the count stays and it did none of those. Asked after a mark
    // and a light fence, as directHolds is; one count serves readers of any streams.
    static uint32 holdsBegun() { return holds.load(std::memory_order_seq_cst); }
    // Whether directWindow can give frames at all: a 16-bit little-endian file held in memory.
    bool storesInMemory16() const { return sampleCode == SampleCode::kInt16LE && inMemory; }
    static void endDirect(AFsStream* reader) {
        if (reader) unmarkReading(reader);
    }
    // endDirect for a reader known to be there.
    static void unmarkReading(AFsStream* reader) { reader->reading.store(false, std::memory_order_release); }
    AFsAccessor* releaseLoop(AFsStream* reader);
    bool hasEnded(AFsStream* reader) const {
        const AFsAccessor* accessor = reader ? reader->accessor : nullptr;
        return !accessor || accessor->ended.load(std::memory_order_relaxed);
    }
    // Asked by every voice at every block.
    double getReaderPitchOffset(AFsStream* reader) const {
        const AFsAccessor* accessor = reader ? reader->accessor : nullptr;
        return accessor ? accessor->pitchOffset.load(std::memory_order_relaxed) : 0.0;
    }

    // Streaming thread.
    bool service(AFsAccessor* accessor);
    bool needsService(AFsAccessor* accessor);
    // Gives a streaming accessor's buffers back when the streaming thread has stopped; the
    // stream is held meanwhile.
    void detachAccessor(AFsAccessor* accessor);

    bool readFrames(AFsAccessor* accessor, float* out, int32* position, int32 frames);
    AFsBuffer* findBuffer(AFsAccessor* accessor, int32 position);
    void hold(bool on);
    void updateFramesPerBuffer();
    // Raw bytes of frames from start; the frames read.
    int64 readRaw(int32 start, int32 frames, uint8* data);
    void convertFrames(float* out, const uint8* data, int32 frameOffset, int32 frames);

    bool isInMemory() const { return inMemory; }
    bool isReverse() const { return reverse; }
    bool isLoadWhole() const { return loadWhole; }
    int32 getRangeStart() const { return rangeStart; }
    int32 getRangeEnd() const { return rangeEnd; }
    // The range end as a sweep reads it without entering the stream (only when it must); changes
    // only while the stream is held, when a service would be refused anyway, so inside a service
    // it equals the range end.
    const std::atomic<int32>& getSweepRangeEnd() const { return sweepRangeEnd; }
    int32 getPreloadLength() const { return preloadLength; }
    int32 getStreamingReaders() const { return streamingReaders.load(std::memory_order_relaxed); }
    int32 getMemoryReaders() const { return memoryReaders.load(std::memory_order_relaxed); }
    bool isHeld() const { return busy.load(std::memory_order_relaxed) != 0; }
    const AFsBuffer* getView(int32 i) const { return i >= 0 && i < 4 ? views[i] : nullptr; }
    const AFsStartBuffer* getStartBuffer(int32 i) const { return i >= 0 && i < 4 ? startBuffers[i] : nullptr; }
    const AFsLoop* getLoop(int32 i) const { return i >= 0 && i < 4 ? loops[i] : nullptr; }
    AFileStreamer* getStreamer() const { return streamer; }

private:
    // Counts a reader or the streaming thread in while the stream is not held.
    class Entry;
    // The same for a read through a reader handle, marked on the handle.
    class ReadEntry;

    bool installLoop(const AFsLoopRecord* record, uint32 index);
    // Under the hold: the range and the copy of its end that sweeps read.
    void takeRange(int32 start, int32 end, int32 extra);
    bool refreshPreload();
    AFsStartBuffer* ensureStartBuffer(AFsStartBuffer* current, AFsBuffer* view, int32 start, int32 length, bool* kept);
    void refreshLoopStartBuffers();
    void setLoopRegionBuffer(AFsLoop* loop, int32 viewIndex);
    void releaseView(int32 viewIndex);
    bool readPasses(AFsStream* reader, float* out, int32 rel, int32 frames);
    // readPasses's one pass of a window that lies inside the buffer the last one came from and
    // inside a loop's body, before its crossfade; false, with nothing read or changed, otherwise.
    bool readInLoop(AFsAccessor* accessor, float* out, int32 rel, int32 frames);
    // The frames from rel that readWindow may give at once, in whole windows of frames, up to most;
    // 0 where it should read as read does.
    int32 framesInLoop(const AFsAccessor* accessor, int32 rel, int32 frames, int32 most) const;
    // The end of the frames from rel that later reads give the same, in the buffer the reader's
    // last window came from: rel where there are none.
    int32 heldBodyEnd(const AFsAccessor* accessor, int32 rel) const;
    // A read's mark and look at the hold, left set where the reader may read: false, cleared,
    // where the stream is held or the reader has ended.
    bool markDirect(AFsStream* reader) {
        markReading(reader);
        plat::lightFence();
        if (directHolds(reader)) return true;
        endDirect(reader);
        return false;
    }
    // The loop whose body the reader plays at rel, inside the buffer its last window came from;
    // null otherwise (reversed, memory-only or not looping readers too).
    const AFsLoop* loopBodyAt(const AFsAccessor* accessor, int32 rel) const;
    bool readReverse(AFsAccessor* accessor, float* out, int32 rel, int32 frames);
    bool switchAccessor(AFsStream* reader);
    // Closes an accessor as closeReader does; the reference it held is dropped only when
    // dropReference is set.
    void closeAccessor(AFsAccessor* accessor);
    bool readAhead(AFsAccessor* accessor, bool commit);
    bool readLoopChunk(AFsAccessor* accessor, AFsLoop* loop, int32 framesPer, bool commit);
    // fixedOffset >= 0 maps play positions to the file by that offset instead of the reader's.
    bool readLinearChunk(AFsAccessor* accessor, AFsLoop* loop, int32 framesPer, bool commit, int32 fixedOffset = -1);
    bool fillChunk(AFsAccessor* accessor, int32 start, int32 frames, int32 covered, int32 readFramesCount);
    // convertFrames for arguments known good: samples values from src on.
    void convertSamples(float* out, const uint8* src, int32 samples);
    void zero(float* out, int32 frames) const;
    int32 outChannels() const { return channels > 0 ? channels : 1; }
    // Whether a view before the first count views shares a frame with buffer.
    bool overlapsView(const AFsBuffer* buffer, int32 count) const;

    // The file's sample layout as convertFrames reads it, fixed when the file is opened.
    enum class SampleCode : uint8 {
        kNone,
        kUInt8,
        kInt8,
        kInt16LE,
        kInt16BE,
        kInt24LE,
        kInt24BE,
        kInt32LE,
        kInt32BE,
        kFloat32LE,
        kFloat32BE
    };
    // What every read looks at comes first, together.
    std::atomic<int32> busy{0};
    // Every stream's holds, counted after busy at each: a count taken before a look at busy leaves
    // out every hold that look missed, and a later count tells of it.
    static std::atomic<uint32> holds;
    // Changes with every preload buffer given up; readers opened before then have ended.
    int32 preloadGeneration = 0;
    int32 rangeEnd = 0;
    int32 frameBytes = 2;
    SampleCode sampleCode = SampleCode::kNone;
    bool reverse = false;
    bool inMemory = true;
    // Whether startBuffers[0] is there and loaded; set with it, so that a read looks at the
    // stream alone.
    bool preloadReady = false;
    void setPreload(AFsStartBuffer* buffer) {
        startBuffers[0] = buffer;
        preloadReady = buffer && buffer->loaded;
    }
    AFsStartBuffer* startBuffers[4] = {};
    AFsLoop* loops[4] = {};
    AFileStreamer* streamer;
    AFsBuffer* views[4] = {};
    int32 preloadLength;
    int32 rangeStart = -1;
    std::atomic<int32> sweepRangeEnd{0};
    int32 preloadExtra = 0;
    int32 lastRangeLength = -1;
    std::atomic<int32> streamingReaders{0};
    std::atomic<int32> memoryReaders{0};
    int32 framesPerBuffer = 0;
    int32 bytesPerSample = 2;
    bool loadWhole = false;
    bool settingReverse = false;
    std::atomic<int32> entries{0};
    // Set once the stream hands out its first reader: until then no read can be marked on it, so
    // a hold needs no heavy fence (opening and preloading a stream makes no system-wide barrier).
    std::atomic<bool> readerGiven{false};
    FLock fileLock;
};
