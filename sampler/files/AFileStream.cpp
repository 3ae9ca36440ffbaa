/*
 * Plays sample files as floats from a preloaded start in memory and, behind it, from buffers read
 * ahead off the disk. A voice opens a reader, whose accessor maps the voice's running position to
 * a file frame by taking off the loop lengths already gone round. The read calls take frames from
 * the preloaded views or from the accessor's ring, while the streaming thread refills that ring
 * through service and takes used buffers back. Range, direction and loop changes hold the stream,
 * which turns new callers away and waits for those inside. When such a change replaces a preload,
 * the generation goes up and readers opened before it end.
 */
#include "sampler/files/AFileStream.h"

#include "framework/foundation/FScopedLock.h"
#include "platform/PlatThread.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/dsp/IntFloatConverter.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VstSampleLoop.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

namespace {

int32 minInt(int32 a, int32 b) {
    return a < b ? a : b;
}

int32 maxInt(int32 a, int32 b) {
    return a > b ? a : b;
}

// The most of a voice's window after next a read asks the caches for.
constexpr int64 kPrefetchBytes = 2048;

} // namespace

// Counts the caller in; a stream held at that moment turns it away. The counter and the hold are
// both sequentially consistent, so a holder either sees the caller counted or the caller sees the
// hold.
class AFileStream::Entry {
public:
    explicit Entry(AFileStream& stream) : counter(stream.entries) {
        counter.fetch_add(1, std::memory_order_seq_cst);
        refused = stream.busy.load(std::memory_order_seq_cst) != 0;
    }
    // A refused caller was counted as well, so the count goes down in both cases.
    ~Entry() { counter.fetch_sub(1, std::memory_order_seq_cst); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    bool refused;

private:
    std::atomic<int32>& counter;
};

// A read marks its own reader handle instead of the shared counter, with plain stores: the mark
// is ordered before the look at the hold by a light fence, whose heavy side the hold makes when
// it waits for every marked handle.
class AFileStream::ReadEntry {
public:
    // The reader must not be null, since the mark is a member of it. A refused read is marked too
    // and must leave like the others.
    ReadEntry(AFileStream& stream, AFsStream* reader) : mark(&reader->reading) {
        mark->store(true, std::memory_order_relaxed);
        plat::lightFence();
        refused = stream.busy.load(std::memory_order_seq_cst) != 0;
    }
    // Release order makes what the read did visible to a holder that sees the mark cleared, before
    // that holder swaps buffers.
    ~ReadEntry() { mark->store(false, std::memory_order_release); }
    ReadEntry(const ReadEntry&) = delete;
    ReadEntry& operator=(const ReadEntry&) = delete;
    bool refused;

private:
    std::atomic<bool>* mark;
};

// ---------------------------------------------------------------------------------------------

AFsLoop::~AFsLoop() {
    freeSampleBuffer(crossfadeData);
}

// Fills the loop from a record and works out where its crossfade lies. It starts from an inactive
// loop, so a null record, a mode that does not loop or an unusable span simply returns early. The
// crossfade samples are allocated here but filled by installLoop.
void AFsLoop::set(const AFsLoopRecord* record, int16 channels, int32 loopIndex) {
    active = false;
    once = false;
    length = 0;
    index = loopIndex;
    freeSampleBuffer(crossfadeData);
    crossfadeData = nullptr;
    reverseMarker = false;
    regionPreloaded = false;
    if (!record) {
        start = end = crossfadeHead = crossfadeStart = 0.0;
        mode = 0;
        return;
    }
    start = record->start;
    end = record->end;
    mode = record->mode;
    // In slot 0 mode 4 is no loop but a sign to play backwards; installLoop sees the marker and
    // turns the stream round.
    if (loopIndex == 0 && mode == 4) {
        start = end = 0.0;
        reverseMarker = true;
        crossfade = 0;
        return;
    }
    if (mode != 1 && mode != 2) return;
    double span = end - start;
    // The limits are tested before the cast, because converting a double that does not fit an
    // int32 is undefined. A zero, negative or NaN span gives 0 and leaves the loop inactive.
    length = span > 0.0 && span < 2147483647.0 ? int32(span) : 0;
    if (length <= 0 || start < 0.0) {
        length = 0;
        return;
    }
    crossfade = record->crossfade;
    if (crossfade > 0) {
        // Half the crossfade lies before the loop start and cannot reach past frame 0: with start
        // 100 and crossfade 400, the half of 200 is too long and the crossfade becomes 200.
        if (double(crossfade / 2) > start) crossfade = int32(start) * 2;
        if (crossfade > kMaxCrossfade) crossfade = kMaxCrossfade;
        if (crossfade > length) crossfade = length;
    }
    int32 h = crossfade / 2;
    if (crossfade > 0 && h > 0) {
        // With start 1000, end 5000 and crossfade 200 the head begins at 900, the fade at 4900 and
        // the wrap comes at 5100. Stepping back the length of 4000 then lands on 1100, just where
        // the 200 faded-in head frames stop.
        crossfadeHead = start - h;
        crossfadeStart = end - h;
        wrapPoint = end + h;
        try {
            // One frame more than the crossfade is kept. Running out of memory is no error here:
            // the loop is still played, with a hard wrap.
            crossfadeData = allocSampleBuffer(int64(crossfade + 1) * (channels > 0 ? channels : 1));
        } catch (const std::bad_alloc&) {
            crossfadeData = nullptr;
        }
    } else {
        crossfade = 0;
    }
    // Reached with a crossfade too short to halve or without memory for it. Head, fade start and
    // wrap collapse onto the loop's own ends, so the readers need no separate case.
    if (crossfade <= 0 || !crossfadeData) {
        crossfadeHead = start;
        crossfadeStart = end;
        wrapPoint = end;
        crossfade = 0;
    }
    tune = record->tune;
    once = mode == 2;
    active = true;
}

// ---------------------------------------------------------------------------------------------

std::atomic<uint32> AFileStream::holds{0};

AFileStream::AFileStream(AFileStreamer* owner, const VstPath* source)
    : AudioFile(source, KeepOpen{}), streamer(owner), preloadLength(owner ? owner->getPreloadFrames() : 0) {
    for (int32 i = 0; i < 4; ++i) {
        views[i] = new AFsBuffer(0);
        // Pinned buffers can sit in an accessor's ring but belong to the stream, so service passes
        // over them instead of handing them to the pool.
        views[i]->pinned = true;
        loops[i] = new AFsLoop;
        loops[i]->index = i;
    }
    // Identifying the file left it open with its header read.
    if (!isOpen() && !open(VstFileStream::kModeRead | VstFileStream::kModeUncached)) open(VstFileStream::kModeRead);
    int32 count = getChannels();
    frameBytes = getBytesPerFrame();
    // The width of one sample picks the converter: 6 bytes per frame with 2 channels gives 3, a
    // 24-bit sample.
    bytesPerSample = count > 0 ? frameBytes / count : frameBytes;
    const bool big = isBigEndian();
    switch (bytesPerSample) {
    case 1:
        sampleCode = getSampleFormat() == kUnsigned ? SampleCode::kUInt8 : SampleCode::kInt8;
        break;
    case 2:
        sampleCode = big ? SampleCode::kInt16BE : SampleCode::kInt16LE;
        break;
    case 3:
        sampleCode = big ? SampleCode::kInt24BE : SampleCode::kInt24LE;
        break;
    case 4:
        if (getSampleFormat() == kFloat)
            sampleCode = big ? SampleCode::kFloat32BE : SampleCode::kFloat32LE;
        else
            sampleCode = big ? SampleCode::kInt32BE : SampleCode::kInt32LE;
        break;
    default:
        sampleCode = SampleCode::kNone;
        break;
    }
}

// The preloaded memory belongs to the pool and goes back there; the views that point into it and
// the loops are dropped by reference count.
AFileStream::~AFileStream() {
    close();
    AFsBufferPool* pool = streamer ? streamer->getPool() : nullptr;
    for (int32 i = 0; i < 4; ++i) {
        if (pool) pool->releaseStartBuffer(startBuffers[i]);
        startBuffers[i] = nullptr;
        views[i]->release();
        loops[i]->release();
    }
}

// Holds are counted and may nest: setReverse holds the stream and calls setRange, which holds it
// again. Each hold(true) needs its hold(false). A caller that is itself counted in through an
// Entry would wait here for itself.
void AFileStream::hold(bool on) {
    if (!on) {
        busy.fetch_sub(1, std::memory_order_seq_cst);
        return;
    }
    // Raised before the wait: in the other order a caller could enter after the count was seen at
    // zero and before the hold showed.
    busy.fetch_add(1, std::memory_order_seq_cst);
    holds.fetch_add(1, std::memory_order_seq_cst);
    // Reads and services are short and never wait, so this wait ends soon.
    while (entries.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    // Seen true if a reader was given out before the entries drained; one given out later saw
    // the hold and was refused.
    if (streamer && readerGiven.load(std::memory_order_seq_cst)) streamer->waitForReads();
}

void AFileStream::updateFramesPerBuffer() {
    int32 bytes = getBytesPerFrame();
    framesPerBuffer = bytes > 0 && streamer ? streamer->getBufferBytes() / bytes : 0;
}

// Takes a start frame and a frame count, and returns how many frames were read. Bad arguments, a
// closed file and a read error all come back as 0.
int64 AFileStream::readRaw(int32 start, int32 frames, uint8* data) {
    if (!data || frames <= 0 || start < 0) return 0;
    if (streamer) {
        streamer->markDiskActivity();
        streamer->countDiskRead(1);
    }
    int64 got = 0;
    {
        // The lock is shared with installLoop, which seeks and then reads: without it a read from
        // here could move the file position between the two.
        FScopedLock hold(fileLock);
        if (isOpen()) got = readDataAt(start, int64(frames) * getBytesPerFrame(), data);
    }
    if (streamer) streamer->countDiskRead(-1);
    return got > 0 ? got : 0;
}

// Inline in the reads: a window's conversion costs one switch and one call.
[[gnu::always_inline]] inline void AFileStream::convertSamples(float* out, const uint8* src, int32 samples) {
    // Without a converter the window is silence, which is also why directWindow refuses to hand
    // out raw frames then.
    IntFloatConverter* converter = AFileStreamer::getConverter();
    if (!converter) {
        std::memset(out, 0, size_t(samples) * sizeof(float));
        return;
    }
    switch (sampleCode) {
    case SampleCode::kUInt8:
        converter->uint8ToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kInt8:
        converter->int8ToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kInt16LE:
        converter->int16LEToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kInt16BE:
        converter->int16BEToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kInt24LE:
        converter->int24LEToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kInt24BE:
        converter->int24BEToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kInt32LE:
        converter->int32LEToFloat(src, out, samples, 1.0f, 0);
        break;
    case SampleCode::kInt32BE:
        converter->int32BEToFloat(src, out, samples, 1.0f, 0);
        break;
    case SampleCode::kFloat32LE:
        converter->float32LEToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kFloat32BE:
        converter->float32BEToFloat(src, out, samples, 1.0f);
        break;
    case SampleCode::kNone:
        break;
    }
}

// The offset counts from the first frame in data, not from the start of the file, so callers take
// the buffer's start off first. It is widened before the multiplication, so a far offset does not
// overflow.
void AFileStream::convertFrames(float* out, const uint8* data, int32 frameOffset, int32 frames) {
    if (!out || !data || frames <= 0) return;
    convertSamples(out, data + int64(frameOffset) * frameBytes, frames * channels);
}

void AFileStream::zero(float* out, int32 frames) const {
    if (out && frames > 0) std::memset(out, 0, size_t(frames) * size_t(outChannels()) * sizeof(float));
}

// ---------------------------------------------------------------------------------------------
// Configuration

void AFileStream::setRange(int32 start, int32 end, int32 extra, bool force) {
    // An unchanged range is skipped unless forced; setReverse forces it because the direction has
    // changed while the range has not.
    if (!force && start == rangeStart && end == rangeEnd && extra == preloadExtra) return;
    if (!isOpen() || end < start) return;
    if (start < 0) start = 0;
    int64 last = getFrameCount() - 1;
    // An empty file has last = -1, so end becomes -1 and lies below start; the forward branch then
    // keeps the old range.
    if (int64(end) > last) end = int32(last < 0 ? -1 : last > 0x7FFFFFFF ? 0x7FFFFFFF : last);
    hold(true);
    if (reverse) {
        // Playing backwards, the preload sits at the range's end, so a moved end means building it
        // again through setReverse. The settingReverse test stops the two methods from calling
        // each other without end.
        int32 previousEnd = rangeEnd;
        takeRange(start, end, extra);
        bool changed = refreshPreload();
        if ((changed || end != previousEnd) && !settingReverse) setReverse(true);
    } else if (start < end) {
        takeRange(start, end, extra);
        refreshPreload();
    }
    hold(false);
}

// The end is stored twice: the streaming thread's checks of how far it has filled take the atomic
// copy.
void AFileStream::takeRange(int32 start, int32 end, int32 extra) {
    rangeStart = start;
    rangeEnd = end;
    sweepRangeEnd.store(end, std::memory_order_relaxed);
    preloadExtra = extra;
}

// Decides how much of the range to preload and whether it fits in memory as a whole, then brings
// the views in line. Returns true when the main start buffer was replaced, which setRange uses to
// rebuild a reversed preload. The stream must be held.
bool AFileStream::refreshPreload() {
    updateFramesPerBuffer();
    int32 rangeLength = rangeEnd - rangeStart;
    if (loadWhole) preloadLength = rangeLength;
    int32 streamerFrames = streamer ? streamer->getPreloadFrames() : AFileStreamer::kWholeFile;
    if (rangeLength == lastRangeLength && preloadLength == streamerFrames) {
        refreshLoopStartBuffers();
        return false;
    }
    lastRangeLength = rangeLength;
    // Without streaming there is no thread to read ahead, so the length is set to the whole-file
    // value and the range ends up in memory.
    if (!streamer || !streamer->isStreamingEnabled()) {
        preloadLength = AFileStreamer::kWholeFile;
    } else if (!loadWhole) {
        int64 length = int64(streamerFrames) + preloadExtra;
        int64 bytes = getBytesPerFrame();
        if (bytes > 0) {
            // The first disk read after the preload starts on a 4096-byte boundary of the file.
            int64 offset = getDataOffset();
            int64 e = offset + (int64(rangeStart) + length) * bytes;
            e = (e + 4095) / 4096 * 4096;
            // With data at byte 44, 4 bytes a frame and 1000 frames from frame 0, the end at byte
            // 4044 moves up to 4096, and (4096 - 44) / 4 = 1013 frames are preloaded. The division
            // rounds down, so the result counts only if it is longer than what was asked for.
            int64 aligned = (e - offset) / bytes - rangeStart;
            if (aligned > length) length = aligned;
        }
        preloadLength = int32(length > AFileStreamer::kWholeFile ? AFileStreamer::kWholeFile : length);
    }
    if (rangeLength <= preloadLength || preloadLength >= AFileStreamer::kWholeFile) {
        inMemory = true;
        // The preload is cut to the range here, so view 0 spans the range exactly when it is
        // played from memory.
        preloadLength = rangeLength;
    } else {
        inMemory = false;
        if (streamer) streamer->demandBuffers();
    }
    bool kept = false;
    setPreload(ensureStartBuffer(startBuffers[0], views[0], rangeStart, preloadLength, &kept));
    // Comes after view 0 is set, because the loop regions are kept only for loops that end behind
    // it.
    refreshLoopStartBuffers();
    return !kept;
}

// Makes the view show exactly the frames from start to start + length, keeping the current buffer
// if it already does. The caller stores the returned pointer and must hold the stream, since the
// view changes under readers otherwise. With no pool, no memory or a length of zero or less the
// view ends up empty and null is returned.
AFsStartBuffer* AFileStream::ensureStartBuffer(AFsStartBuffer* current, AFsBuffer* view, int32 start, int32 length,
                                               bool* kept) {
    if (kept) *kept = false;
    if (current && current->start == start && current->end - current->start == length) {
        view->data = current->data;
        view->start = current->start;
        view->end = current->end;
        if (kept) *kept = true;
        return current;
    }
    AFsBufferPool* pool = streamer ? streamer->getPool() : nullptr;
    // Readers copied the old view: they end at their next read instead of reading freed data.
    ++preloadGeneration;
    // The old buffer goes back before a new one is asked for, so the two are not in use together.
    if (pool) pool->releaseStartBuffer(current);
    if (length > 0 && pool) {
        AFsStartBuffer* buffer = pool->getStartBuffer(this, length, start);
        if (buffer) {
            view->data = buffer->data;
            view->start = start;
            view->end = start + length;
            return buffer;
        }
    }
    view->data = nullptr;
    view->start = view->end = 0;
    return nullptr;
}

// Empties one view. The generation goes up only if there was a buffer to give back: dropping a
// view that was empty must not end the voices now playing.
void AFileStream::releaseView(int32 i) {
    AFsBufferPool* pool = streamer ? streamer->getPool() : nullptr;
    if (startBuffers[i]) ++preloadGeneration;
    if (pool) pool->releaseStartBuffer(startBuffers[i]);
    startBuffers[i] = nullptr;
    views[i]->data = nullptr;
    views[i]->start = views[i]->end = 0;
}

void AFileStream::refreshLoopStartBuffers() {
    hold(true);
    // View 0 covers the whole range here, loops included, so the other three views would just hold
    // second copies.
    if (inMemory) {
        for (int32 i = 1; i < 4; ++i)
            releaseView(i);
        loops[0]->regionPreloaded = loops[1]->regionPreloaded = false;
        hold(false);
        return;
    }
    AFsLoop* sustain = loops[0];
    AFsLoop* release = loops[1];
    // View 1 lets a voice that leaves the sustain loop go on at once from memory, through
    // switchAccessor. It is left out when the release loop starts at the same frame.
    bool needed =
        (sustain->mode == 1 || sustain->mode == 3) && !(release->mode == 1 && release->start == sustain->start);
    if (needed) {
        int32 s = int32(sustain->crossfadeStart);
        int32 length = s == rangeStart ? preloadLength : (streamer ? streamer->getPreloadFrames() : 0);
        int32 regionEnd = release->active && release->mode == 1 ? int32(release->end) : rangeEnd;
        // The view stops at the end of what can be played: from frame 9000, a length of 4000 with
        // a region end of 10000 is cut to 1000.
        if (int64(s) + length > regionEnd) length = regionEnd - s;
        startBuffers[1] = ensureStartBuffer(startBuffers[1], views[1], s, length, nullptr);
    } else {
        releaseView(1);
    }
    setLoopRegionBuffer(sustain, 2);
    setLoopRegionBuffer(release, 3);
    hold(false);
}

// Keeps a whole loop body in memory if the loop ends behind the preload and is short enough. Once
// the reader is inside such a loop, readAhead sees regionPreloaded and leaves the disk alone.
void AFileStream::setLoopRegionBuffer(AFsLoop* loop, int32 i) {
    if ((loop->mode == 1 || loop->mode == 3) && loop->end > views[0]->end && loop->length > 0 &&
        loop->length <= kMaxRegionFrames) {
        startBuffers[i] = ensureStartBuffer(startBuffers[i], views[i], int32(loop->start), loop->length, nullptr);
    } else {
        releaseView(i);
    }
    loop->regionPreloaded = startBuffers[i] != nullptr;
}

// Sizes the preload anew for the direction and then puts it where playing begins. Before a range
// has been set it does nothing.
void AFileStream::setReverse(bool on) {
    if (!isOpen() || rangeEnd <= 0) return;
    hold(true);
    // The old flag is put back at the end and not simply cleared, so an outer call on the way
    // still counts as running.
    bool was = settingReverse;
    settingReverse = true;
    reverse = on;
    setRange(rangeStart, rangeEnd, preloadExtra, true);
    int32 length = views[0]->end - views[0]->start;
    // With a range from 0 to 10000 and 2000 frames preloaded, a reversed stream holds 8000 to
    // 10000 and a forward one 0 to 2000.
    if (views[0]->data && length != 0)
        setPreload(
            ensureStartBuffer(startBuffers[0], views[0], reverse ? rangeEnd - length : rangeStart, length, nullptr));
    else
        setPreload(startBuffers[0]);
    settingReverse = was;
    hold(false);
}

bool AFileStream::setLoop(uint32 index, double start, double end, double tune, int32 crossfade, int32 mode) {
    AFsLoopRecord record;
    record.start = start;
    record.end = end;
    record.tune = tune;
    record.crossfade = crossfade;
    record.mode = mode;
    return installLoop(&record, index);
}

bool AFileStream::setLoop(const VstSampleLoop* loop, uint32 index) {
    if (!loop) return installLoop(nullptr, index);
    return setLoop(index, loop->start, loop->end, loop->tune, loop->crossfade, loop->mode);
}

// Builds the new loop aside, with its crossfade read from disk, and swaps it in under a short
// hold, so voices need not be kept out during the disk reads. An index above 3 or a lack of memory
// for the fade returns false and leaves the old loop in its slot.
bool AFileStream::installLoop(const AFsLoopRecord* record, uint32 index) {
    if (index > 3) return false;
    AFsLoop* loop = new AFsLoop;
    int16 count = getChannels();
    loop->set(record, count, int32(index));
    // Slot 0 alone sets the direction, and the stream is turned just when the marker differs from
    // that of the loop being replaced.
    if (index == 0 && loop->reverseMarker != loops[0]->reverseMarker) setReverse(loop->reverseMarker);
    if (loop->crossfade > 0) {
        int32 n = loop->crossfade + 1;
        int32 width = count > 0 ? count : 1;
        float* region = nullptr;
        try {
            region = allocSampleBuffer(int64(n) * width);
        } catch (const std::bad_alloc&) {
            region = nullptr;
        }
        if (!region) {
            loop->release();
            return false;
        }
        if (streamer) {
            streamer->markDiskActivity();
            streamer->countDiskRead(1);
        }
        {
            // Held over both pairs of seek and read, as the file has one position for all its
            // users.
            FScopedLock lock(fileLock);
            // Cleared first, so a failed seek or a short read near the end of the file leaves
            // silence and not stray memory.
            std::memset(loop->crossfadeData, 0, size_t(n) * width * sizeof(float));
            std::memset(region, 0, size_t(n) * width * sizeof(float));
            if (seekFrame(int64(loop->crossfadeHead)) >= 0) readFloat(n, loop->crossfadeData);
            if (seekFrame(int64(loop->crossfadeStart)) >= 0) readFloat(n, region);
        }
        if (streamer) streamer->countDiskRead(-1);
        // A straight crossfade of the head, coming in, with the loop's tail, going out. At 200
        // frames the step is 0.005: frame 0 is all tail, frame 100 half of each, frame 199 nearly
        // all head. The extra frame behind it stays unmixed head.
        float step = 1.0f / float(loop->crossfade);
        float fadeIn = 0.0f, fadeOut = 1.0f;
        for (int32 j = 0; j < loop->crossfade; ++j) {
            for (int32 c = 0; c < width; ++c) {
                float* a = loop->crossfadeData + int64(j) * width + c;
                *a = *a * fadeIn + region[int64(j) * width + c] * fadeOut;
            }
            fadeIn += step;
            fadeOut -= step;
        }
        freeSampleBuffer(region);
    }
    // From here no reader is inside, so the old loop can be let go; a read running now might still
    // be copying its crossfade.
    hold(true);
    AFsLoop* old = loops[index];
    loops[index] = loop;
    old->release();
    refreshLoopStartBuffers();
    hold(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Readers (audio thread)

AFsStream* AFileStream::openReader() {
    // Readers and accessors come from the streamer, so a stream without one has none to give. An
    // empty view 0 further down means there is nothing to start from.
    if (!streamer) return nullptr;
    Entry entry(*this);
    if (entry.refused || !views[0]->data) return nullptr;
    readerGiven.store(true, std::memory_order_seq_cst);
    AFsStream* reader = streamer->takeReader();
    if (!reader) return nullptr;
    AFsAccessor* accessor = streamer->acquireAccessor(this);
    if (!accessor) {
        streamer->returnReader(reader);
        return nullptr;
    }
    reader->accessor = accessor;
    accessor->inMemory = inMemory;
    // An open accessor holds one reference to the stream. It is given back by closeAccessor, or by
    // service or detachAccessor when the streaming thread finishes the close.
    addRef();
    accessor->reset(views[0], reverse);
    // Later reads compare this with the stream's count and end if a preload has been replaced
    // since.
    accessor->generation = preloadGeneration;
    AFsBuffer* first = accessor->slot(accessor->readIndex.load(std::memory_order_relaxed));
    // Playing backwards, fillPos counts frames covered from the end: with a range from 0 to 10000
    // and 8000 to 10000 preloaded it is 2000, and the next chunk read is the one that stops at
    // 8000.
    if (reverse && first) accessor->fillPos.store(first->end - first->start + rangeStart, std::memory_order_relaxed);
    if (loops[0]->active) {
        accessor->looping.store(true, std::memory_order_relaxed);
        if (loops[0]->end > views[0]->end) accessor->loopBeyondPreload.store(true, std::memory_order_relaxed);
    } else if (loops[1]->active) {
        // With no sustain loop the voice starts straight in the release loop.
        accessor->loopIndex.store(1, std::memory_order_relaxed);
        accessor->looping.store(true, std::memory_order_relaxed);
    } else if (!reverse && inMemory) {
        // Plain forward playing from memory needs neither loop nor ring, so readPasses copies from
        // view 0 directly.
        accessor->memoryOnly = true;
    }
    if (loops[1]->active && loops[1]->end > views[0]->end)
        accessor->loopBeyondPreload.store(true, std::memory_order_relaxed);
    if (!inMemory) {
        streamingReaders.fetch_add(1, std::memory_order_relaxed);
        // Stored last and with release order: a streaming thread that sees kActive also sees the
        // fields set above. A memory reader is not made active, so needsService turns it down.
        accessor->state.store(AFsAccessor::kActive, std::memory_order_release);
    } else {
        memoryReaders.fetch_add(1, std::memory_order_relaxed);
    }
    return reader;
}

// Ends an accessor in one of two ways. A streaming one is just marked, and the streaming thread
// gives back its buffers, accessor and reference. The others are finished here at once. Closing
// twice does nothing.
void AFileStream::closeAccessor(AFsAccessor* accessor) {
    int32 state = accessor->state.load(std::memory_order_acquire);
    for (;;) {
        if (state == AFsAccessor::kClosing) return;
        if (state == AFsAccessor::kActive) {
            // The streaming thread finishes the release and gives the buffers back, and may free
            // the stream as soon as it sees the close: the count goes down before the close shows.
            streamingReaders.fetch_sub(1, std::memory_order_relaxed);
            // If the exchange fails, state holds what the streaming thread put there in the
            // meantime, perhaps kDetached, so the count is restored and the case is decided again.
            if (accessor->state.compare_exchange_weak(state, AFsAccessor::kClosing, std::memory_order_acq_rel)) return;
            streamingReaders.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        break;
    }
    // Read from memory, or detached by a stop that took its buffers back: nothing goes to the pool.
    if (state == AFsAccessor::kDetached)
        streamingReaders.fetch_sub(1, std::memory_order_relaxed);
    else
        memoryReaders.fetch_sub(1, std::memory_order_relaxed);
    streamer->releaseAccessor(accessor);
    // Comes last because it may drop the final reference, after which no member may be touched.
    release();
}

// The accessor is fetched before the reader goes back, since from then on the reader can be handed
// to another voice.
void AFileStream::closeReader(AFsStream* reader) {
    if (!reader || !streamer) return;
    AFsAccessor* accessor = reader->accessor;
    streamer->returnReader(reader);
    if (accessor) closeAccessor(accessor);
}

// Asks for the sustain loop to be left and does not leave it: readPasses acts on the flag when the
// pass reaches the loop's end. A voice in the release loop, or in none, is left as it is.
AFsAccessor* AFileStream::releaseLoop(AFsStream* reader) {
    AFsAccessor* accessor = reader ? reader->accessor : nullptr;
    if (accessor && accessor->loopIndex.load(std::memory_order_relaxed) == 0 &&
        accessor->looping.load(std::memory_order_relaxed))
        accessor->leaveLoop.store(true, std::memory_order_relaxed);
    return accessor;
}

bool AFileStream::read(AFsStream* reader, float* out, int32 position, int32 frames) {
    // With nothing to write, the call just reports whether the voice can go on.
    if (!out || frames <= 0) return !hasEnded(reader);
    if (!reader) {
        Entry entry(*this);
        zero(out, frames);
        // A null reader gets silence, and the result tells a stream that is held or not yet loaded
        // (true) from one that could have been read (false).
        return entry.refused || !preloadReady;
    }
    AFsAccessor* accessor = reader->accessor;
    ReadEntry entry(*this, reader);
    if (entry.refused || !preloadReady) {
        // A voice turned away by a hold is finished: it gets silence and true now, and a later
        // read that gets in finds the ended mark and returns false.
        if (accessor) accessor->ended.store(true, std::memory_order_relaxed);
        zero(out, frames);
        return true;
    }
    if (!accessor || accessor->ended.load(std::memory_order_relaxed) ||
        accessor->state.load(std::memory_order_acquire) == AFsAccessor::kClosing ||
        accessor->generation != preloadGeneration) {
        if (accessor) accessor->ended.store(true, std::memory_order_relaxed);
        zero(out, frames);
        return false;
    }
    // Published before the frames are fetched, so the streaming thread already aims behind this
    // window.
    accessor->readPos.store(position + frames, std::memory_order_release);
    // The position runs on without wrapping. After two passes of a 4000-frame loop the offset is
    // 8000, and position 9500 means file frame 1500.
    int32 rel = position - accessor->loopOffset.load(std::memory_order_relaxed);
    bool looping = accessor->looping.load(std::memory_order_relaxed);
    if (rel > rangeEnd || (rel == rangeEnd && !looping)) {
        accessor->ended.store(true, std::memory_order_relaxed);
        zero(out, frames);
        return false;
    }
    if (looping || rel + frames < rangeEnd - (kFadeFrames + 2)) {
        // Most windows lie inside the buffer the last one came from: what readPasses would do.
        if (!looping && !reverse && !accessor->memoryOnly && accessor->currentStart <= rel &&
            rel + frames <= accessor->currentEnd) {
            accessor->pitchOffset.store(0.0, std::memory_order_relaxed);
            const uint8* from = accessor->currentData + int64(rel - accessor->currentStart) * frameBytes;
            const int64 bytes = int64(frames) * frameBytes;
            // The voice's next windows most likely follow this one; between two of them every
            // other voice reads its own, and the hardware's prefetcher follows that many streams
            // poorly. Every line of the window after next is asked for: the lines the streaming
            // thread wrote come from its core's caches, slowly where the host gives the two cores
            // no cache in common, and then neither the neighbour of a line nor one window's lead
            // is fetched in time.
            const int64 left = int64(accessor->currentEnd - rel) * frameBytes - 2 * bytes;
            // Near the end of the buffer the count left over goes negative, and the loop below
            // then asks for nothing. With 64 frames of 4 bytes, a window is 256 bytes and bytes
            // 512 to 767 from here are fetched.
            const int64 ahead = std::min(std::min(bytes, left), kPrefetchBytes);
            for (int64 at = 2 * bytes; at < 2 * bytes + ahead; at += 64)
                asm volatile("prefetcht0 %0" : : "m"(from[at]));
            convertSamples(out, from, frames * channels);
            return true;
        }
        // A voice pitched up refills its window many times a block, mostly so.
        if (looping && readInLoop(accessor, out, rel, frames)) return true;
        return readPasses(reader, out, rel, frames);
    }
    // The last 64 frames before the range end fade out.
    int32 ch = outChannels();
    // With the range ending at 10000, a window of 128 frames from 9900 has 100 frames left: 36 are
    // read unchanged, 64 are faded and the last 28 are silence.
    int32 d = rangeEnd - rel;
    int32 done = 0;
    if (d > kFadeFrames) {
        done = minInt(frames, d - kFadeFrames);
        // A failed pass has already silenced its own part, so just the rest of the window is
        // cleared here.
        if (!readPasses(reader, out, rel, done)) {
            zero(out + int64(done) * ch, frames - done);
            return false;
        }
        if (done == frames) return true;
    }
    int32 left = rangeEnd - (rel + done);
    int32 faded = minInt(frames - done, left);
    float* fadeOut = out + int64(done) * ch;
    if (faded > 0 && !readPasses(reader, fadeOut, rel + done, faded)) {
        zero(fadeOut + int64(faded) * ch, frames - done - faded);
        return false;
    }
    // Starts from the distance to the end, so the fade runs on across windows: one that begins 16
    // frames before the end starts at 16 / 64 = 0.25.
    float gain = float(left) / float(kFadeFrames);
    for (int32 i = 0; i < faded; ++i) {
        for (int32 c = 0; c < ch; ++c)
            fadeOut[int64(i) * ch + c] *= gain;
        gain -= 1.0f / float(kFadeFrames);
    }
    zero(fadeOut + int64(faded) * ch, frames - done - faded);
    return true;
}

// Fills the window piece by piece. A turn of the loop either copies frames up to the next border
// (loop end, crossfade or wrap) or changes the accessor's state there and goes round again. On a
// false return what could not be read is silence.
bool AFileStream::readPasses(AFsStream* reader, float* out, int32 rel, int32 frames) {
    int32 ch = outChannels();
    while (frames > 0) {
        // Fetched anew on each turn, because switchAccessor may have replaced it in the last one.
        AFsAccessor* a = reader->accessor;
        if (!a) {
            zero(out, frames);
            return false;
        }
        a->pitchOffset.store(0.0, std::memory_order_relaxed);
        if (a->memoryOnly) {
            AFsBuffer* view = views[0];
            // A position before the view gives 0 frames, and so does one at or past its end; both
            // finish the voice.
            int32 n = rel >= view->start ? minInt(frames, view->end - rel) : 0;
            if (n <= 0) {
                a->ended.store(true, std::memory_order_relaxed);
                zero(out, frames);
                return false;
            }
            convertFrames(out, view->data, rel - view->start, n);
            out += int64(n) * ch;
            frames -= n;
            rel += n;
            continue;
        }
        if (reverse) return readReverse(a, out, rel, frames);
        if (!a->looping.load(std::memory_order_relaxed)) return readFrames(a, out, &rel, frames);
        int32 loopIndex = a->loopIndex.load(std::memory_order_relaxed) & 3;
        AFsLoop* loop = loops[loopIndex];
        if (!loop->active) {
            // The loop was inactive in this slot, so the voice plays on in a straight line.
            a->looping.store(false, std::memory_order_relaxed);
            a->pitchOffset.store(0.0, std::memory_order_relaxed);
            return readFrames(a, out, &rel, frames);
        }
        int32 loopEnd = loop->endFrame();
        // A crossfade that has begun is played out first. Leaving in the middle would jump from
        // mixed frames to plain ones.
        if (a->leaveLoop.load(std::memory_order_relaxed) && !a->inCrossfade && rel <= loopEnd) {
            if (rel < loopEnd) {
                int32 chunk = minInt(frames, loopEnd - rel);
                float* at = out;
                if (!readFrames(a, at, &rel, chunk)) {
                    zero(out + int64(chunk) * ch, frames - chunk);
                    return false;
                }
                out += int64(chunk) * ch;
                frames -= chunk;
                continue;
            }
            a->leaveLoop.store(false, std::memory_order_relaxed);
            // The ring may be full of further loop passes, useless after the loop. View 1 already
            // holds the frames from here on, so a fresh accessor starts from it.
            if (!inMemory && views[1]->data && loopIndex == 0) {
                if (!switchAccessor(reader)) {
                    zero(out, frames);
                    return false;
                }
                continue;
            }
            a->loopIndex.store(1, std::memory_order_relaxed);
            // The release loop is entered if its end is still ahead; one that lies behind would
            // pull the voice back.
            if (loops[1]->active && loops[1]->end >= rel) {
                a->loopPasses = 0;
                a->loopBeyondPreload.store(!inMemory, std::memory_order_relaxed);
            } else {
                a->looping.store(false, std::memory_order_relaxed);
            }
            continue;
        }
        if (rel >= loop->wrapFrame()) {
            a->inCrossfade = false;
            // A loop played once has had its second pass by now, so the voice runs over the end
            // and on through the file.
            if (loop->once && a->loopPasses != 0) {
                a->looping.store(false, std::memory_order_relaxed);
                a->pitchOffset.store(0.0, std::memory_order_relaxed);
                return readFrames(a, out, &rel, frames);
            }
            // Position and offset move together: rel goes back by one length and loopOffset
            // forward by the same, so position minus offset still names the frame being read. At
            // 5100 with a length of 4000, reading goes on at 1100.
            rel -= loop->length;
            a->loopOffset.fetch_add(loop->length, std::memory_order_relaxed);
            ++a->loopPasses;
            a->pitchOffset.store(loop->tune, std::memory_order_relaxed);
            continue;
        }
        if (loop->crossfade > 0 && rel >= loop->crossfadeFrame()) {
            a->pitchOffset.store(loop->tune, std::memory_order_relaxed);
            a->inCrossfade = true;
            int32 chunk = minInt(frames, loop->wrapFrame() - rel);
            int32 from = rel - loop->crossfadeFrame();
            // The mixed frames are already floats at full crossfade weight, so they are copied
            // without conversion.
            std::memcpy(out, loop->crossfadeData + int64(from) * ch, size_t(chunk) * size_t(ch) * sizeof(float));
            out += int64(chunk) * ch;
            frames -= chunk;
            rel += chunk;
            continue;
        }
        a->inCrossfade = false;
        // Stops where the crossfade begins, or at the loop's end if it has none; the next turn
        // handles that border.
        int32 chunk = minInt(frames, loop->crossfadeFrame() - rel);
        if (!readFrames(a, out, &rel, chunk)) {
            a->ended.store(true, std::memory_order_relaxed);
            zero(out + int64(chunk) * ch, frames - chunk);
            return false;
        }
        // The loop's tuning counts from its start on. Frames leading up to the loop keep their own
        // pitch.
        if (rel >= loop->start) a->pitchOffset.store(loop->tune, std::memory_order_relaxed);
        out += int64(chunk) * ch;
        frames -= chunk;
    }
    return true;
}

// Returns the loop if the current buffer holds the frame and the wrap is still ahead, otherwise
// null. Backward and memory-only voices get null, as they do not read through the current buffer.
const AFsLoop* AFileStream::loopBodyAt(const AFsAccessor* a, int32 rel) const {
    if (reverse || a->memoryOnly || !a->looping.load(std::memory_order_relaxed)) return nullptr;
    const AFsBuffer* buffer = a->current;
    const AFsLoop* loop = loops[a->loopIndex.load(std::memory_order_relaxed) & 3];
    return buffer && buffer->holds(rel) && loop->active && rel < loop->wrapFrame() ? loop : nullptr;
}

// Shortcut for a looped window that lies in one buffer and ends by the crossfade. It must leave
// what readPasses would leave. A false return has changed nothing, so the caller can go on with
// readPasses.
bool AFileStream::readInLoop(AFsAccessor* a, float* out, int32 rel, int32 frames) {
    const AFsLoop* loop = loopBodyAt(a, rel);
    if (!loop) return false;
    AFsBuffer* buffer = a->current;
    if (rel + frames > buffer->end || (loop->crossfade > 0 && rel >= loop->crossfadeFrame()) ||
        frames > loop->crossfadeFrame() - rel)
        return false;
    // Leaving the loop may swap the accessor, which is left to readPasses.
    if (a->leaveLoop.load(std::memory_order_relaxed) && !a->inCrossfade && rel <= loop->endFrame()) return false;
    a->inCrossfade = false;
    convertFrames(out, buffer->data, rel - buffer->start, frames);
    rel += frames;
    a->pitchOffset.store(rel >= loop->start ? loop->tune : 0.0, std::memory_order_relaxed);
    return true;
}

// Reads several windows of the given size in one go and returns the frames written, a multiple of
// that size. Where that cannot be done it reads a single window and returns its size, even if that
// came out as silence.
int32 AFileStream::readWindow(AFsStream* reader, float* out, int32 position, int32 frames, int32 most) {
    if (out && reader && reader->accessor && frames > 0 && most >= 2 * frames) {
        AFsAccessor* a = reader->accessor;
        ReadEntry entry(*this, reader);
        if (!entry.refused && preloadReady && !a->ended.load(std::memory_order_relaxed) &&
            a->state.load(std::memory_order_acquire) != AFsAccessor::kClosing && a->generation == preloadGeneration) {
            const int32 rel = position - a->loopOffset.load(std::memory_order_relaxed);
            if (const int32 n = framesInLoop(a, rel, frames, most)) {
                a->readPos.store(position + n, std::memory_order_release);
                a->inCrossfade = false;
                a->pitchOffset.store(0.0, std::memory_order_relaxed);
                convertFrames(out, a->current->data, rel - a->current->start, n);
                return n;
            }
        }
    }
    // The entry above is closed by now. Read marks the same reader itself, and its mark going down
    // inside another would clear both.
    read(reader, out, position, frames);
    return frames;
}

// Frames before the loop's end and crossfade, held in memory for good, with no tune to take at the
// loop's start: a release, which reads them outside the loop, reads the same, and what readInLoop
// would leave (the pitch offset, no crossfade) is the same whichever read came last.
int32 AFileStream::framesInLoop(const AFsAccessor* a, int32 rel, int32 frames, int32 most) const {
    const int32 end = heldBodyEnd(a, rel);
    if (end <= rel) return 0;
    // With 1000 frames ahead, at most 512 wanted and windows of 96, this gives 5 * 96 = 480. Fewer
    // than two windows would gain nothing over a plain read, so 0 is returned.
    const int32 n = minInt(most, end - rel) / frames * frames;
    return n >= 2 * frames ? n : 0;
}

// Returns the file frame up to which the loop body can be read without a state change; rel itself
// means there is no such stretch. A pending release rules it out, and so does a tuned loop, whose
// pitch offset changes at the loop start.
int32 AFileStream::heldBodyEnd(const AFsAccessor* a, int32 rel) const {
    if (!inMemory || !a->inMemory || a->loopBeyondPreload.load(std::memory_order_relaxed) ||
        a->leaveLoop.load(std::memory_order_relaxed))
        return rel;
    const AFsLoop* loop = loopBodyAt(a, rel);
    if (!loop || loop->tune != 0.0) return rel;
    const AFsBuffer* buffer = a->current;
    return minInt(minInt(buffer->end, loop->crossfadeFrame()), minInt(loop->endFrame(), rangeEnd));
}

// Hands out a pointer to the 16-bit frames where they lie, so nothing is converted or copied.
// Returns the frames covered, a multiple of the window, or 0 with data untouched. On success the
// direct mark is still set on return and keeps a hold from moving the memory while the caller
// reads.
int32 AFileStream::directWindow(AFsStream* reader, int32 position, int32 frames, int32 before, const int16*& data) {
    // The frames are converted as a read converts them: without a converter a read gives silence.
    if (sampleCode != SampleCode::kInt16LE || frameBytes != 2 * outChannels() || !reader || !reader->accessor ||
        frames <= 0 || before < 0 || !AFileStreamer::getConverter())
        return 0;
    if (!markDirect(reader)) return 0;
    AFsAccessor* a = reader->accessor;
    const int32 rel = position - a->loopOffset.load(std::memory_order_relaxed);
    const int32 end = heldBodyEnd(a, rel);
    const AFsBuffer* buffer = a->current;
    // Each window's reads take up to three frames past it.
    const int32 n = end > rel ? (minInt(end, buffer->end - 3) - rel) / frames * frames : 0;
    // The frames asked for before the position must lie in the same buffer, or the pointer would
    // begin outside it.
    if (n < frames || rel - before < buffer->start) {
        endDirect(reader);
        return 0;
    }
    a->readPos.store(position + n, std::memory_order_release);
    a->inCrossfade = false;
    a->pitchOffset.store(0.0, std::memory_order_relaxed);
    // Points at the first of the earlier frames; the frame for the position itself comes that many
    // frames later.
    data = reinterpret_cast<const int16*>(buffer->data + int64(rel - before - buffer->start) * frameBytes);
    return n;
}

// Moves a voice leaving its sustain loop to a fresh accessor that starts on view 1. The reader
// stays the same, so the voice does not notice. If no accessor is free the reader is left without
// one, and its reads give silence.
bool AFileStream::switchAccessor(AFsStream* reader) {
    AFsAccessor* old = reader->accessor;
    // Copied before the close, because afterwards the streaming thread may give the old accessor
    // to someone else.
    int32 readPos = old->readPos.load(std::memory_order_relaxed);
    int32 loopOffset = old->loopOffset.load(std::memory_order_relaxed);
    AFsAccessor* fresh = streamer->acquireAccessor(this);
    // The old accessor streams from disk, so closing it only marks it: the stream stays alive.
    closeAccessor(old);
    reader->accessor = fresh;
    if (!fresh) return false;
    fresh->inMemory = inMemory;
    addRef();
    fresh->reset(views[1], false);
    fresh->generation = preloadGeneration;
    fresh->readPos.store(readPos, std::memory_order_relaxed);
    fresh->loopOffset.store(loopOffset, std::memory_order_relaxed);
    // Counted in running positions like readPos: with an offset of 8000 and view 1 ending at frame
    // 7000, reading ahead goes on at 15000.
    fresh->fillPos.store(loopOffset + views[1]->end, std::memory_order_relaxed);
    if (loops[1]->active) {
        fresh->loopIndex.store(1, std::memory_order_relaxed);
        fresh->looping.store(true, std::memory_order_relaxed);
        fresh->loopBeyondPreload.store(true, std::memory_order_relaxed);
    } else {
        fresh->looping.store(false, std::memory_order_relaxed);
        fresh->pitchOffset.store(0.0, std::memory_order_relaxed);
    }
    if (inMemory) {
        memoryReaders.fetch_add(1, std::memory_order_relaxed);
    } else {
        streamingReaders.fetch_add(1, std::memory_order_relaxed);
        fresh->state.store(AFsAccessor::kActive, std::memory_order_release);
    }
    return true;
}

// Walks the ring while the file frames count down. With a range from 0 to 10000, rel 0 reads frame
// 9999 and rel 1 reads 9998. An empty ring is a dropout and ends the voice.
bool AFileStream::readReverse(AFsAccessor* a, float* out, int32 rel, int32 frames) {
    int32 ch = outChannels();
    // This walk moves readIndex on its own.
    a->setCurrent(nullptr);
    int32 r = a->readIndex.load(std::memory_order_relaxed);
    while (frames > 0) {
        int32 w = a->writeIndex.load(std::memory_order_acquire);
        if (r == w) {
            streamer->markDropout();
            a->ended.store(true, std::memory_order_relaxed);
            zero(out, frames);
            return false;
        }
        AFsBuffer* buffer = a->slot(r);
        int32 src = rangeEnd - 1 - (rel - rangeStart);
        if (!buffer || !buffer->holds(src)) {
            // Storing the new index tells service that the buffer just passed can go back. The
            // mask wraps the index, which needs a power of two as the ring size.
            r = (r + 1) & (AFsAccessor::kRingSize - 1);
            a->readIndex.store(r, std::memory_order_release);
            continue;
        }
        // A chunk stops at the buffer's first frame: from frame 8100 in a buffer that starts at
        // 8000, 101 frames are taken, whatever the window still wants beyond that.
        int32 lowest = maxInt(buffer->start, src - frames + 1);
        int32 chunk = src - lowest + 1;
        for (int32 i = 0; i < chunk; ++i)
            convertFrames(out + int64(i) * ch, buffer->data, src - i - buffer->start, 1);
        out += int64(chunk) * ch;
        frames -= chunk;
        rel += chunk;
    }
    return true;
}

// Copies forward from the position and moves it along, crossing from buffer to buffer as needed.
// On false the rest is silence. A count of zero or less also returns false, with nothing written.
bool AFileStream::readFrames(AFsAccessor* a, float* out, int32* position, int32 frames) {
    if (frames <= 0) return false;
    int32 ch = outChannels();
    AFsBuffer* buffer = a->current;
    while (frames > 0) {
        int32 p = *position;
        if (p > rangeEnd || (p == rangeEnd && !a->looping.load(std::memory_order_relaxed))) {
            zero(out, frames);
            a->ended.store(true, std::memory_order_relaxed);
            return false;
        }
        // The last buffer is tried first; the search through views and ring is made when the
        // position has left it.
        if (!buffer || !buffer->holds(p)) buffer = findBuffer(a, p);
        if (!buffer) {
            if (streamer) streamer->markDropout();
            zero(out, frames);
            return false;
        }
        int32 n = minInt(frames, buffer->end - p);
        convertFrames(out, buffer->data, p - buffer->start, n);
        out += int64(n) * ch;
        frames -= n;
        *position = p + n;
    }
    return true;
}

bool AFileStream::overlapsView(const AFsBuffer* buffer, int32 count) const {
    for (int32 i = 0; i < count; ++i) {
        const AFsBuffer* view = views[i];
        if (view->data && view->start < buffer->end && buffer->start < view->end) return true;
    }
    return false;
}

// Finds the buffer that holds a frame, the four views first and then the ring. Finding none ends
// the voice for good, since a gap cannot be filled in time.
AFsBuffer* AFileStream::findBuffer(AFsAccessor* a, int32 position) {
    // The views change only while the stream is held, and then the reader's generation ends it:
    // what overlaps them stays so for the reader's life.
    for (int32 i = 0; i < 4; ++i)
        if (views[i]->holds(position)) {
            // A buffer that overlaps an earlier view is not made current: the search would take
            // shared frames from that view, and the shortcuts on the current buffer must give the
            // same answer.
            a->setCurrent(overlapsView(views[i], i) ? nullptr : views[i]);
            return views[i];
        }
    int32 r = a->readIndex.load(std::memory_order_relaxed);
    int32 w = a->writeIndex.load(std::memory_order_acquire);
    while (r != w) {
        AFsBuffer* buffer = a->slot(r);
        if (buffer && buffer->holds(position)) {
            // Moving readIndex up to this buffer gives those before it back to the streaming
            // thread, so reading never goes back in the ring.
            a->readIndex.store(r, std::memory_order_release);
            a->setCurrent(overlapsView(buffer, 4) ? nullptr : buffer);
            return buffer;
        }
        r = (r + 1) & (AFsAccessor::kRingSize - 1);
    }
    a->readIndex.store(r, std::memory_order_release);
    a->setCurrent(nullptr);
    a->ended.store(true, std::memory_order_relaxed);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Streaming thread

void AFileStream::detachAccessor(AFsAccessor* a) {
    // Stops a streaming reader from the streaming side: its buffers go back now, and the voice
    // learns from the ended mark and closes later. If it is already closing, the whole release is
    // finished here.
    int32 state = a->state.load(std::memory_order_acquire);
    if (state == AFsAccessor::kActive) {
        a->releaseBuffers();
        a->ended.store(true, std::memory_order_relaxed);
        // A failure means the voice closed in between. State then reads kClosing, and the code
        // below does what closeAccessor left to this thread.
        if (a->state.compare_exchange_strong(state, AFsAccessor::kDetached, std::memory_order_acq_rel)) return;
    }
    if (state != AFsAccessor::kClosing) return;
    a->releaseBuffers();
    streamer->releaseAccessor(a);
    release();
}

// One turn of work for an accessor: finish a close, or take back the buffers the reader has passed
// and read one chunk more. False means the stream is held and nothing was done.
bool AFileStream::service(AFsAccessor* a) {
    bool released = false;
    {
        Entry entry(*this);
        if (entry.refused) return false;
        if (a->state.load(std::memory_order_acquire) == AFsAccessor::kClosing) {
            a->releaseBuffers();
            streamer->releaseAccessor(a);
            released = true;
        } else {
            int32 read = a->readIndex.load(std::memory_order_acquire);
            // The release index follows the reader's index and stops there, so the buffer being
            // read stays in place. Pinned views are stepped over, as they are not the pool's.
            while (a->releaseIndex != read) {
                AFsBuffer* buffer = a->ring[a->releaseIndex].load(std::memory_order_relaxed);
                if (buffer && !buffer->pinned) {
                    a->ring[a->releaseIndex].store(nullptr, std::memory_order_relaxed);
                    a->pool->returnBuffer(buffer);
                }
                a->releaseIndex = (a->releaseIndex + 1) & (AFsAccessor::kRingSize - 1);
            }
            if (a->filledAhead(streamer->getReadAheadFrames(), sweepRangeEnd)) return true;
            readAhead(a, true);
            return true;
        }
    }
    // Dropped after the entry is gone: it may be the stream's last reference.
    if (released) release();
    return true;
}

// Answers whether service would do something now, without changing the accessor: readAhead with
// commit false makes the same choices and returns before it stores anything.
bool AFileStream::needsService(AFsAccessor* a) {
    Entry entry(*this);
    if (entry.refused) return false;
    int32 state = a->state.load(std::memory_order_acquire);
    if (state == AFsAccessor::kClosing) return true;
    if (state != AFsAccessor::kActive) return false;
    // Would read or advance now: nothing can while the pool is dry or the ring is full.
    if (!a->pool->canLend() || a->ringFullAfterRelease()) return false;
    if (a->filledAhead(streamer->getReadAheadFrames(), sweepRangeEnd)) return false;
    return readAhead(a, false);
}

// Chooses the next chunk for the reader, in a straight line or round the loop, and reads it if
// commit is set. The return value says whether there was something to do.
bool AFileStream::readAhead(AFsAccessor* a, bool commit) {
    int32 bytes = getBytesPerFrame();
    int32 framesPer = bytes > 0 ? streamer->getBufferBytes() / bytes : 0;
    // Loop chunks keep one frame of the buffer spare, so a buffer of one frame could not move
    // forward.
    if (framesPer < 2) return false;
    int32 readPos = a->readPos.load(std::memory_order_acquire);
    int32 rel = readPos - a->loopOffset.load(std::memory_order_relaxed);
    int32 loopIndex = a->loopIndex.load(std::memory_order_relaxed) & 3;
    AFsLoop* loop = loops[loopIndex];
    // What was read ahead for a loop the reader has left maps to the wrong frames: start over
    // from the reader's position.
    int32 loopFilled = a->loopFilled.load(std::memory_order_relaxed);
    if (loopFilled >= 0 && (!a->looping.load(std::memory_order_relaxed) || loopFilled != loopIndex)) {
        if (!commit) return true;
        a->fillPos.store(readPos, std::memory_order_relaxed);
        a->loopFilled.store(-1, std::memory_order_relaxed);
        a->wrapped.store(false, std::memory_order_relaxed);
    }
    if (a->loopBeyondPreload.load(std::memory_order_relaxed)) {
        // The whole loop body is in a view and the reader is inside it, so no disk read is needed
        // until it leaves.
        if (loop->active && loop->regionPreloaded && rel >= loop->start) return false;
        // The reader has not reached the loop yet, so the frames leading up to it come first.
        if (loop->start > rel) return readLinearChunk(a, loop, framesPer, commit);
        if (!loop->active || loop->length <= 0 || loop->start >= loop->end) {
            if (commit) a->loopBeyondPreload.store(false, std::memory_order_relaxed);
            return readLinearChunk(a, loop, framesPer, commit);
        }
        return readLoopChunk(a, loop, framesPer, commit);
    }
    return readLinearChunk(a, loop, framesPer, commit);
}

// Reads readCount frames into a pool buffer that claims to hold just the given frames; loop chunks
// use this to read one frame past the end they state. Covered is how far the fill position moves.
// False leaves the accessor unchanged, so the chunk can be tried again.
bool AFileStream::fillChunk(AFsAccessor* a, int32 start, int32 frames, int32 covered, int32 readCount) {
    AFsBuffer* buffer = a->pool->takeBuffer();
    if (!buffer) return false;
    int32 capacity = getBytesPerFrame() > 0 ? buffer->bytes / getBytesPerFrame() : 0;
    if (readCount > capacity || a->ringFull()) {
        a->pool->returnBuffer(buffer);
        return false;
    }
    // Frames the file does not hold read as silence; those it holds are kept. No read looks past
    // the frames asked for, so a short chunk at the range's end leaves the rest of the buffer be.
    const int64 filled = readRaw(start, readCount, buffer->data) * getBytesPerFrame();
    const int64 wanted = int64(readCount) * getBytesPerFrame();
    if (filled < wanted) std::memset(buffer->data + filled, 0, size_t(wanted - filled));
    buffer->start = start;
    buffer->end = start + frames;
    // Put in the ring before the fill position moves, so the position does not promise frames that
    // are not there yet.
    a->append(buffer);
    a->fillPos.fetch_add(covered, std::memory_order_release);
    return true;
}

// Reads the next piece of a loop that runs past the preload. Up to the loop's end the fill
// position is a file frame; behind it the position keeps counting and is folded back into the
// loop.
bool AFileStream::readLoopChunk(AFsAccessor* a, AFsLoop* loop, int32 framesPer, bool commit) {
    int32 start = int32(loop->start);
    int32 end = loop->endFrame();
    int32 fill = a->fillPos.load(std::memory_order_relaxed);
    // A loop played once wraps once: after that every position maps to the file one loop length
    // back, and the frames behind the loop follow its second pass.
    bool wrapped = a->wrapped.load(std::memory_order_relaxed);
    if (loop->once && wrapped && fill >= loop->end + loop->length)
        return readLinearChunk(a, loop, framesPer, commit, loop->length);
    if (fill >= loop->end) {
        int32 chunkStart;
        if (!wrapped) {
            chunkStart = start;
            if (fill > loop->end) fill -= int32(fill - loop->end);
        } else {
            // With start 1000 and length 4000, position 14500 folds to (14500 - 1000) % 4000 +
            // 1000 = 2500.
            chunkStart = (fill - start) % loop->length + start;
        }
        // One frame less than the buffer takes, because the read below fetches one more than it
        // counts.
        int32 chunkEnd = minInt(chunkStart + framesPer - 1, end);
        int32 n = chunkEnd - chunkStart;
        if (!commit) return n != 0;
        a->wrapped.store(true, std::memory_order_relaxed);
        // Notes which loop these frames belong to, so readAhead can start over once the reader has
        // left it. A loop played once is not noted: what follows its second pass stays right.
        if (!loop->once) a->loopFilled.store(loop->index, std::memory_order_relaxed);
        a->fillPos.store(fill, std::memory_order_relaxed);
        // A chunk that ends inside the preload is already in memory, so the fill position moves on
        // without a disk read.
        if (n != 0 && chunkEnd >= views[0]->end) return fillChunk(a, chunkStart, n, n, n + 1);
        a->fillPos.fetch_add(n, std::memory_order_relaxed);
        return true;
    }
    int32 n = minInt(end - fill, framesPer - 1);
    if (!commit) return n > 0;
    if (n <= 0) return false;
    return fillChunk(a, fill, n, n, n + 1);
}

// Reads the next chunk in file order, towards the end or, reversed, towards the start. A
// fixedOffset of zero or more replaces the reader's own loop offset; the loop played once needs
// that, as the reader may not have wrapped yet when the frames behind the loop are fetched.
bool AFileStream::readLinearChunk(AFsAccessor* a, AFsLoop* loop, int32 framesPer, bool commit, int32 fixedOffset) {
    bool fixed = fixedOffset >= 0;
    int32 offset = fixed ? fixedOffset : a->loopOffset.load(std::memory_order_relaxed);
    int32 fill = a->fillPos.load(std::memory_order_relaxed);
    // Frames behind the reader are never asked for again.
    int32 readPos = a->readPos.load(std::memory_order_acquire);
    if (!reverse && fill < readPos) fill = readPos;
    int32 relFill = fill - offset;
    if (relFill > rangeEnd) return false;
    int32 chunkStart, chunkEnd;
    if (!reverse) {
        // The loop lies wholly in the preload, so the reader turns back before it could need what
        // comes after.
        if (!fixed && a->looping.load(std::memory_order_relaxed) && loop->active && relFill >= loop->start &&
            loop->end <= views[0]->end)
            return false;
        // Frames the preload holds need no disk read: the read-ahead goes on behind it.
        if (relFill < views[0]->end) {
            // Position and file frame are moved by the same amount: with the preload ending at
            // 2000, a fill of 9500 that maps to 1500 becomes 10000 and 2000.
            fill += views[0]->end - relFill;
            relFill = views[0]->end;
        }
        chunkStart = relFill;
        chunkEnd = relFill + framesPer;
    } else {
        // With a range from 0 to 10000, 2000 frames covered and 500 to a buffer, the chunk is 7500
        // to 8000.
        int32 covered = relFill - rangeStart;
        chunkStart = rangeEnd - covered - framesPer;
        chunkEnd = rangeEnd - covered;
    }
    // The first and last chunks are cut to the range; an empty rest means there is nothing more to
    // read.
    chunkStart = maxInt(chunkStart, rangeStart);
    chunkEnd = minInt(chunkEnd, rangeEnd);
    if (chunkEnd <= chunkStart) return false;
    if (!commit) return true;
    // Takes in the skips made above; fillChunk then adds just the frames it has read.
    a->fillPos.store(fill, std::memory_order_relaxed);
    int32 n = chunkEnd - chunkStart;
    return fillChunk(a, chunkStart, n, n, n);
}
