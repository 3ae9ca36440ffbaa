#pragma once

#include "framework/foundation/FCondition.h"
#include "framework/foundation/FLock.h"
#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

#include <atomic>
#include <memory>

class AFileStream;
class AFileStreamer;
class AFsBufferPool;
class IntFloatConverter;

// One chunk of raw sample-file bytes covering frames [start, end) of a file (loop chunks hold one
// guard frame more). Pool buffers own their bytes; views of preload buffers are pinned and never
// go back to the pool.
class AFsBuffer : public VstPlugObject {
public:
    CM_DECLARE_CLASS(AFsBuffer, VstPlugObject)
    // A positive length allocates that many cleared bytes; 0 makes a view without data.
    explicit AFsBuffer(int32 bytes);
    ~AFsBuffer() override;
    bool holds(int32 position) const { return data && start <= position && position < end; }

    AFsBuffer* next = nullptr;
    uint8* data = nullptr;
    int32 start = 0;
    int32 end = 0;
    int32 bytes = 0;
    bool ownsData = false;
    bool pinned = false;
};

// A preload shared by every stream that needs the same frames of the same file.
class AFsStartBuffer : public VstPlugObject {
public:
    CM_DECLARE_CLASS(AFsStartBuffer, VstPlugObject)
    static constexpr int32 kPathSize = 1024;
    // frames includes the guard frame; data is null when it could not be allocated. A block of
    // memory given (of frames x bytesPerFrame bytes) is used instead of a new one and owned.
    AFsStartBuffer(int32 frames, int32 start, int32 bytesPerFrame, uint8* memory = nullptr);
    ~AFsStartBuffer() override;

    AFsStartBuffer* next = nullptr;
    uint8* data = nullptr;
    int32 frames = 0;
    int32 bytes = 0;
    int32 start = 0;
    int32 end = 0;
    int16 pathLength = 0;
    // Looked at by every read: kept with the fields above, clear of the path.
    bool loaded = false;
    bool pending = false;
    char path[kPathSize] = {};
};

// The disk buffers and the shared preload buffers of one streamer. The free list is only touched
// by the streaming thread, or by the configuring thread while that thread is stopped; the preload
// list is changed by configuring threads under its own lock.
class AFsBufferPool : public VstPlugObject {
public:
    CM_DECLARE_CLASS(AFsBufferPool, VstPlugObject)
    static constexpr int32 kMinUnits = 16;
    static constexpr int32 kMaxUnits = 512;

    explicit AFsBufferPool(AFileStreamer* streamer);
    ~AFsBufferPool() override;

    // Buffers made when streams first ask for them; more follow one by one as the streams take
    // them, up to three per target unit.
    static constexpr int32 kReserveBuffers = 3 * kMinUnits;

    // Makes the first reserve once streams have asked for buffers, and frees free buffers above
    // three per target unit (all of them while no stream has asked, or whole files are preloaded).
    void rebalance();
    // Marks the buffers as needed from now on; true the first time.
    bool demand() { return !demanded.exchange(true, std::memory_order_acq_rel); }
    bool isDemanded() const { return demanded.load(std::memory_order_acquire); }
    void setTargetUnits(int32 units);
    // The free buffer given back longest ago, a new one while the pool is below its limit and
    // holds no more free buffers than its spares, or null (the pool is then marked dry). Streaming
    // or configuring threads only: it may allocate.
    AFsBuffer* takeBuffer();
    // The free buffers the pool keeps beside those it lends, while its limit allows: set by each
    // sweep to two per streaming reader, so that a buffer given back rests about as long as the
    // readers take to read through two before a disk read writes it again. Streaming thread only.
    void setSpares(int32 count) { spares = count; }
    // Whether takeBuffer would give a buffer now.
    bool canLend() const;
    // Back on the free list, behind every free buffer; never rebalances or frees memory.
    void returnBuffer(AFsBuffer* buffer);
    // A preload of frames + 1 frames of the stream's file from start with one reference for the
    // caller, shared with every stream that asked for the same; null when refused or unreadable.
    AFsStartBuffer* getStartBuffer(AFileStream* stream, int32 frames, int32 start);
    void releaseStartBuffer(AFsStartBuffer* buffer);

    int32 getFreeCount() const { return freeCount.load(std::memory_order_relaxed); }
    int32 getBufferCount() const { return bufferCount.load(std::memory_order_relaxed); }
    int32 getUnits() const { return units.load(std::memory_order_relaxed); }
    int32 getTargetUnits() const { return targetUnits.load(std::memory_order_relaxed); }
    int32 getStartBufferCount() const { return startBufferCount.load(std::memory_order_relaxed); }
    int32 getStartBufferBytes() const { return startBufferBytes.load(std::memory_order_relaxed); }
    // Frees every free buffer (none is lent while the thread is stopped), then fills the pool
    // again with buffers of the streamer's current size.
    void refill();
    // Read and cleared.
    bool takeRanDry() { return ranDry.exchange(false, std::memory_order_relaxed); }

private:
    void deleteFreeBuffers(int32 count);
    // One more buffer on the free list; false when it could not be allocated.
    bool addBuffer();
    // The most buffers the pool makes now: three per target unit once demanded, else none.
    int32 bufferLimit() const;
    static int32 clampUnits(int32 units);
    // A kept block of exactly bytes bytes, or null; under startLock.
    uint8* takeSpareStart(int32 bytes);

    // The memory of preloads given up, kept for the next preloads of the same size (streams of
    // one format and preload length come and go together): a preload is then read into memory
    // already mapped and in the cache, as any later read is, instead of into fresh pages. A few
    // blocks at most, freed with the pool; under startLock.
    static constexpr int32 kSpareStartBlocks = 16;
    struct SpareBlock {
        uint8* data = nullptr;
        int32 bytes = 0;
    };
    SpareBlock spareStart[kSpareStartBlocks];
    int32 spareStartCount = 0;

    AFileStreamer* streamer;
    // A stack: the buffer given back last is taken first, while the caches still hold its lines.
    AFsBuffer* freeBuffers = nullptr;
    int32 spares = 0;
    AFsStartBuffer* startBuffers = nullptr;
    FLock startLock;
    std::atomic<int32> startBufferBytes{0};
    std::atomic<int32> bufferCount{0};
    std::atomic<int32> targetUnits{kMinUnits};
    std::atomic<int32> units{0};
    std::atomic<int32> startBufferCount{0};
    std::atomic<int32> freeCount{0};
    std::atomic<bool> ranDry{false};
    // A fresh pool holds no disk buffers: they wait for the first stream that reads from disk.
    std::atomic<bool> demanded{false};
    bool rebalancing = false;
    // Whether the reserve of this demand was made.
    bool reserveMade = false;
};

// The streaming state of one voice: a ring of 64 buffer slots in play order that the streaming
// thread fills (writeIndex) and the reader consumes (readIndex), plus the loop bookkeeping both
// sides look at. Values both threads touch are atomics.
class AFsAccessor : public VstPlugObject {
public:
    CM_DECLARE_CLASS(AFsAccessor, VstPlugObject)
    static constexpr int32 kRingSize = 64;
    // Who serves the accessor: nobody (free or read from memory), the streaming thread, the
    // streaming thread for the last time (the reader closed it), or nobody after the thread was
    // stopped under an open reader (its reader still holds it and gets silence).
    enum State : int32 { kIdle = 0, kActive = 1, kClosing = 2, kDetached = 3 };

    AFsAccessor(int32 index, AFsBufferPool* pool);
    ~AFsAccessor() override;

    // Starts over from a preload view.
    void reset(AFsBuffer* preloadView, bool reverse);
    // Gives every pool buffer between releaseIndex and writeIndex back to the pool.
    void releaseBuffers();
    // Stores a buffer at writeIndex and publishes it; false when the ring is full.
    bool append(AFsBuffer* buffer);
    bool ringFull() const;
    // Whether an append would fail even once the buffers the reader has passed are given back.
    bool ringFullAfterRelease() const;
    // Whether frames or more are read ahead of the reader, or everything up to the stream's range
    // end is (rangeEnd: the stream's copy, read only when the first test fails).
    bool filledAhead(int32 frames, const std::atomic<int32>& rangeEnd) const {
        const int32 fill = fillPos.load(std::memory_order_relaxed);
        return fill - readPos.load(std::memory_order_acquire) >= frames ||
               (!loopBeyondPreload.load(std::memory_order_relaxed) &&
                fill - loopOffset.load(std::memory_order_relaxed) >= rangeEnd.load(std::memory_order_relaxed));
    }
    // Whether a service would do nothing: the reader has passed no buffer since the last one and
    // the read-ahead is filled. Streaming thread only; needs no stream guard.
    bool restsAhead(int32 frames, const std::atomic<int32>& rangeEnd) const {
        return readIndex.load(std::memory_order_acquire) == releaseIndex && filledAhead(frames, rangeEnd);
    }
    AFsBuffer* slot(int32 i) const { return ring[i & (kRingSize - 1)].load(std::memory_order_acquire); }
    bool isActive() const { return state.load(std::memory_order_acquire) == kActive; }
    int32 getIndex() const { return index; }
    void setPool(AFsBufferPool* newPool) { pool = newPool; }

    // What every read and every sweep looks at comes first, together; the ring after it.
    std::atomic<int32> state{kIdle};
    std::atomic<int32> readIndex{0};
    int32 releaseIndex = 0;
    std::atomic<int32> fillPos{0};
    std::atomic<int32> readPos{0};
    std::atomic<int32> loopOffset{0};
    std::atomic<AFileStream*> stream{nullptr};
    // The stream's preload generation the reader started from.
    int32 generation = 0;
    bool inMemory = true;
    std::atomic<bool> loopBeyondPreload{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> looping{false};
    bool memoryOnly = false;
    // Reader side only: the buffer the last look-up found while it is the one a look-up would
    // find again for every frame it holds (no preload view overlaps it); null for none. A ring
    // buffer is kept at readIndex, so the streaming thread never takes it back meanwhile.
    AFsBuffer* current = nullptr;
    // current's frames and bytes, taken when it is set: a read inside it looks at the accessor
    // alone. An empty range while current is null.
    const uint8* currentData = nullptr;
    int32 currentStart = 1;
    int32 currentEnd = 0;
    void setCurrent(AFsBuffer* buffer) {
        current = buffer;
        currentData = buffer ? buffer->data : nullptr;
        currentStart = buffer ? buffer->start : 1;
        currentEnd = buffer ? buffer->end : 0;
    }
    std::atomic<double> pitchOffset{0.0};
    std::atomic<int32> writeIndex{0};
    std::atomic<int32> loopIndex{0};
    int32 loopPasses = 0;
    std::atomic<bool> leaveLoop{false};
    bool inCrossfade = false;
    std::atomic<bool> wrapped{false};
    // Written by the streaming thread only (a waiting thread may look): the loop whose wrapped
    // chunks are in the ring, -1 for none.
    std::atomic<int32> loopFilled{-1};
    AFsBuffer* view = nullptr;
    AFsBufferPool* pool;
    int32 index;
    std::atomic<AFsBuffer*> ring[kRingSize] = {};
};

// A reader handle as a voice holds it.
class AFsStream : public VstPlugObject {
public:
    CM_DECLARE_CLASS(AFsStream, VstPlugObject)
    AFsAccessor* accessor = nullptr;
    std::atomic<bool> inUse{false};
    // Set while a read through this handle runs; a stream that is held waits for it to clear.
    std::atomic<bool> reading{false};
};

// The disk-streaming engine of one samples pool: 1024 accessors, one per streaming voice, their
// buffer pool and one thread that sweeps the active accessors and reads ahead for them. The
// audio thread never waits on it: accessors and reader handles are claimed with atomic bit and
// flag exchanges, buffers travel through the accessors' rings.
//
// A thread object starts once, so every start makes a new worker thread that runs `run`; the
// condition signals the end of each sweep to whoever waits for one.
class AFileStreamer : public VstPlugObject, public FCondition {
public:
    CM_DECLARE_CLASS(AFileStreamer, VstPlugObject)
    static constexpr int32 kAccessorCount = 1024;
    static constexpr int32 kReaderCount = 1025;
    static constexpr int32 kSetWords = 32;
    static constexpr int32 kWholeFile = 1000000000;
    static constexpr int32 kDefaultBufferBytes = 0x18000;
    // The thread's pause in milliseconds while no stream is claimed.
    static constexpr int32 kRestPause = 20;
    // Sweeps in a row that read from disk before the thread pauses anyway.
    static constexpr int32 kSweepsWithoutPause = 8;
    // The pool's free buffers kept at rest per streaming reader.
    static constexpr int32 kSparesPerReader = 2;

    // Set once a preload or stream buffer could not be allocated in this process.
    static bool ranOutOfMemory() { return outOfMemory.load(std::memory_order_relaxed); }
    static void noteOutOfMemory() { outOfMemory.store(true, std::memory_order_relaxed); }
    static void clearOutOfMemory() { outOfMemory.store(false, std::memory_order_relaxed); }

    AFileStreamer(double sampleRate, void* owner, double preloadSeconds, int32 bufferUnits, bool streamingEnabled);
    ~AFileStreamer() override;
    // The object the streamer serves (the samples pool's owner), as it was given.
    void* getOwner() const { return owner; }

    // The thread body.
    int32 run();
    // Starts the thread (again).
    void start();
    // Stops the thread and gives back the buffers of every streaming accessor. Accessors that
    // open readers still hold stay claimed; their reads return silence until they are closed.
    void stop();
    bool isThreadAlive() const { return alive.load(std::memory_order_acquire); }

    void setMode(int32 mode);
    int32 getMode() const { return mode.load(std::memory_order_relaxed); }
    void setPreloadTime(double seconds);
    void setMinPreloadFrames(int32 frames);
    void setSampleRate(double rate);
    void setBufferCount(int32 units);
    void setBufferSize(int32 bytes);
    // Configuring threads: a stream reads from disk, so the pool's buffers are made (now, or by the
    // streaming thread's next sweep while it runs); nothing once they were asked for.
    void demandBuffers();
    void setReadAheadFrames(int32 frames) { readAheadFrames.store(frames, std::memory_order_relaxed); }
    // Waits until no stream has reading ahead to do, at most the longer of milliseconds and the
    // read-ahead's duration; returns at once when none has.
    void waitUntilIdle(int32 milliseconds);
    bool hasPendingWork();
    // Waits until no stream reads the disk and no real-time block is being processed, at most
    // milliseconds; true when both hold.
    bool waitForQuiet(int32 milliseconds);
    // Releases every accessor (all 1024), with their buffers and stream references; for when all
    // voices have stopped.
    void clearActiveSet();
    AFsAccessor* acquireAccessor(AFileStream* stream);
    // Gives a claimed accessor free again; its buffers must have gone back already.
    void releaseAccessor(AFsAccessor* accessor);
    int32 getPendingRequests() const { return 0; }
    AFsStream* takeReader();
    void returnReader(AFsStream* reader);
    // Waits until no read through any reader handle that began before is still running, nor any
    // run of reads that a reading mark stands for.
    void waitForReads() const;
    // A mark set over a run of many readers' reads (a lane group's block), in place of each
    // reader's own, which every hold of any streamer's streams waits for as for a reader's: set
    // with a relaxed store before one light fence and the reads' looks at their streams, cleared
    // with a release store after the last read. Added before it is first set, removed after it is
    // last cleared; neither on the audio thread.
    static void addReadingMark(const std::atomic<bool>* mark);
    static void removeReadingMark(const std::atomic<bool>* mark);

    // One pass over the active accessors as the thread makes it; for callers that drive the
    // streaming themselves while the thread is stopped. False (nothing done) while it runs.
    bool sweepOnce();
    // Test seam: parks the thread before its next sweep and answers once it is parked (false when
    // it did not park within the time); false lets it go again.
    bool holdThread(bool on, int32 timeoutMilliseconds = 10000);
    // Waits until the thread has finished count more sweeps; false on time-out or no thread.
    bool waitForSweeps(int32 count, int32 timeoutMilliseconds = 10000);

    double getPreloadSeconds() const { return preloadSeconds; }
    double getSampleRate() const { return sampleRate; }
    int32 getPreloadFrames() const { return preloadFrames.load(std::memory_order_relaxed); }
    int32 getMinPreloadFrames() const { return minPreloadFrames; }
    int32 getBufferUnits() const { return bufferUnits; }
    int32 getBufferBytes() const { return bufferBytes.load(std::memory_order_relaxed); }
    int32 getReadAheadFrames() const { return readAheadFrames.load(std::memory_order_relaxed); }
    bool isStreamingEnabled() const { return streamingEnabled; }
    int32 getActiveCount() const { return activeCount.load(std::memory_order_relaxed); }
    bool isAccessorClaimed(int32 i) const;
    AFsAccessor* getAccessor(int32 i) const { return i >= 0 && i < kAccessorCount ? accessors[i] : nullptr; }
    AFsBufferPool* getPool() const { return pool; }
    int32 getFreeBufferCount() const { return pool ? pool->getFreeCount() : 0; }
    int32 getStartBufferCount() const { return pool ? pool->getStartBufferCount() : 0; }
    int32 getStartBufferBytes() const { return pool ? pool->getStartBufferBytes() : 0; }
    int64 getBufferMemory() const;
    bool takeNotEnoughBuffers() { return pool && pool->takeRanDry(); }
    bool takeDiskActivity() { return diskActivity.exchange(false, std::memory_order_relaxed); }
    bool takeDropout() { return dropout.exchange(false, std::memory_order_relaxed); }
    // Set by the plug-in while a real-time block is processed.
    void setInCallback(bool on) { inCallback.store(on, std::memory_order_relaxed); }
    bool isInCallback() const { return inCallback.load(std::memory_order_relaxed); }

    // What the streams report while they read.
    void markDiskActivity() { diskActivity.store(true, std::memory_order_relaxed); }
    void markDropout() { dropout.store(true, std::memory_order_relaxed); }
    void countDiskRead(int32 delta) {
        diskReads.fetch_add(delta, std::memory_order_acq_rel);
        if (delta > 0) readsBegun.fetch_add(1, std::memory_order_relaxed);
    }

    // The converter every stream reads through; shared by all streamers.
    static IntFloatConverter* getConverter() { return sharedConverter; }
    // The preload budget in bytes; 0 means none.
    static void setPreloadBudget(uint64 bytes);
    static uint64 getPreloadBudget();
    // Takes need bytes from the budget; false when refused.
    static bool chargePreloadBudget(uint64 need);

private:
    static inline std::atomic<bool> outOfMemory{false};
    class Worker;
    // Made by the first streamer and deleted by the last one.
    static inline IntFloatConverter* sharedConverter = nullptr;
    void applyModeTimings();
    // One sweep; true when it served a streaming accessor.
    bool sweep(bool fromThread);
    void parkWhileHeld();
    void releaseAll(bool claimedToo);

    double preloadSeconds;
    double sampleRate;
    int32 minPreloadFrames = 32768;
    AFsAccessor* accessors[kAccessorCount] = {};
    std::atomic<uint32> activeSet[kSetWords] = {};
    // Bit w: word w of activeSet may hold a claimed accessor. Set by every claim after its word,
    // cleared by the sweep that finds the word empty, so a sweep passes empty words at once.
    std::atomic<uint32> activeWords{0};
    // The claimed accessors of streams not held in memory, as activeSet: the only ones a look for
    // pending work must ask (an accessor's inMemory is its stream's when it was claimed).
    std::atomic<uint32> streamingSet[kSetWords] = {};
    AFsBufferPool* pool = nullptr;
    AFsStream* readers[kReaderCount] = {};
    std::atomic<int32> readerHint{0};
    void* owner;
    std::atomic<int32> searchIndex{0};
    std::atomic<int32> preloadFrames{32768};
    std::atomic<int32> activeCount{0};
    int32 bufferUnits;
    std::atomic<int32> diskReads{0};
    // Every disk read ever begun: a sweep that read goes on to the next one without a pause.
    std::atomic<uint32> readsBegun{0};
    std::atomic<int32> mode{3};
    int32 idlePause = 1;
    int32 busyPause = 1;
    int32 requestPause = 0;
    int32 requestsPerPause = 0;
    // The thread's sweeps that read since its last pause.
    int32 sweepsWithoutPause = 0;
    std::atomic<int32> bufferBytes{kDefaultBufferBytes};
    std::atomic<int32> readAheadFrames{kDefaultBufferBytes};
    std::atomic<bool> diskActivity{false};
    std::atomic<bool> dropout{false};
    std::atomic<bool> inCallback{false};
    bool streamingEnabled;
    std::atomic<bool> restart{true};
    std::atomic<bool> running{false};
    std::atomic<bool> alive{false};
    // Set by stop: the thread ends whatever restart and running say.
    std::atomic<bool> quit{false};
    std::atomic<bool> rebalanceWanted{false};
    std::atomic<int32> sweeps{0};
    std::atomic<bool> held{false};
    std::atomic<bool> parked{false};
    FCondition parkSignal;
    FCondition releaseGate;
    // Ends the thread's rest while no stream is claimed.
    FCondition restGate;
    std::unique_ptr<Worker> worker;
};
