#include "sampler/files/AFileStreamer.h"

#include "framework/foundation/FScopedLock.h"
#include "framework/foundation/FThread.h"
#include "platform/PlatThread.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/dsp/IntFloatConverter.h"
#include "sampler/dsp/OptIntFloatConvFactory.h"
#include "sampler/files/AFileStream.h"
#include "sampler/plugin/VstPlugServices.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Guards the shared converter and the number of streamers that use it.
std::mutex converterMutex;
int32 converterUsers = 0;

std::atomic<uint64> preloadBudget{0};

struct ModeTimings {
    int32 idlePause, busyPause, requestPause, requestsPerPause;
};
constexpr ModeTimings kModeTimings[4] = {{100, 25, 2, 0}, {80, 12, 1, 32}, {80, 25, 0, 0}, {1, 1, 0, 0}};

int32 lowestClearBit(uint32 bits) {
    return __builtin_ctz(~bits);
}

} // namespace

// ---------------------------------------------------------------------------------------------

AFsBuffer::AFsBuffer(int32 length) {
    if (length > 0) {
        data = allocStreamBuffer(size_t(length));
        std::memset(data, 0, size_t(length));
        bytes = length;
        ownsData = true;
    }
}

AFsBuffer::~AFsBuffer() {
    if (ownsData) freeStreamBuffer(data);
}

AFsStartBuffer::AFsStartBuffer(int32 frameCount, int32 first, int32 bytesPerFrame, uint8* memory)
    : frames(frameCount), start(first), end(first + frameCount - 1) {
    if (frameCount <= 0 || bytesPerFrame <= 0 || int64(frameCount) * bytesPerFrame > 0x7FFFFFFF) {
        freeStreamBuffer(memory);
        return;
    }
    bytes = frameCount * bytesPerFrame;
    if (memory) {
        data = memory;
        return;
    }
    try {
        // Filled by the pool's read, which clears what the file does not hold.
        data = allocStreamBuffer(size_t(bytes));
    } catch (const std::bad_alloc&) {
        AFileStreamer::noteOutOfMemory();
        data = nullptr;
        bytes = 0;
    }
}

AFsStartBuffer::~AFsStartBuffer() {
    freeStreamBuffer(data);
}

// ---------------------------------------------------------------------------------------------

AFsBufferPool::AFsBufferPool(AFileStreamer* owner) : streamer(owner) {
    targetUnits.store(streamer ? clampUnits(streamer->getBufferUnits()) : kMinUnits, std::memory_order_relaxed);
    rebalance();
}

AFsBufferPool::~AFsBufferPool() {
    deleteFreeBuffers(-1);
    for (int32 i = 0; i < spareStartCount; ++i)
        freeStreamBuffer(spareStart[i].data);
    while (startBuffers) {
        AFsStartBuffer* next = startBuffers->next;
        startBuffers->release();
        startBuffers = next;
    }
}

int32 AFsBufferPool::clampUnits(int32 value) {
    return value < kMinUnits ? kMinUnits : value > kMaxUnits ? kMaxUnits : value;
}

void AFsBufferPool::deleteFreeBuffers(int32 count) {
    while (freeBuffers && count != 0) {
        AFsBuffer* buffer = freeBuffers;
        freeBuffers = buffer->next;
        buffer->release();
        bufferCount.fetch_sub(1, std::memory_order_relaxed);
        freeCount.fetch_sub(1, std::memory_order_relaxed);
        if (count > 0) --count;
    }
}

int32 AFsBufferPool::bufferLimit() const {
    if (!isDemanded() || (streamer && streamer->getPreloadFrames() > 999999999)) return 0;
    return 3 * targetUnits.load(std::memory_order_relaxed);
}

bool AFsBufferPool::addBuffer() {
    const int32 bytes = streamer ? streamer->getBufferBytes() : AFileStreamer::kDefaultBufferBytes;
    AFsBuffer* buffer = nullptr;
    try {
        buffer = new AFsBuffer(bytes);
    } catch (const std::bad_alloc&) {
        AFileStreamer::noteOutOfMemory();
        return false;
    }
    // On top of the free list, as a buffer given back: its bytes were just written here.
    bufferCount.fetch_add(1, std::memory_order_relaxed);
    returnBuffer(buffer);
    return true;
}

void AFsBufferPool::rebalance() {
    if (rebalancing) return;
    rebalancing = true;
    const int32 limit = bufferLimit();
    const int32 count = bufferCount.load(std::memory_order_relaxed);
    if (count > limit) {
        // Lent buffers stay counted until they come back; only free ones go.
        deleteFreeBuffers(limit == 0 ? -1 : count - limit);
    } else if (limit > 0 && !reserveMade) {
        // The first streams from disk find buffers ready; later ones are made as they are taken.
        reserveMade = true;
        for (int32 i = count, n = std::min(limit, kReserveBuffers); i < n; ++i)
            if (!addBuffer()) break;
    }
    if (limit == 0) reserveMade = false;
    units.store(bufferCount.load(std::memory_order_relaxed) / 3, std::memory_order_relaxed);
    rebalancing = false;
}

void AFsBufferPool::setTargetUnits(int32 value) {
    targetUnits.store(clampUnits(value), std::memory_order_relaxed);
    rebalance();
}

void AFsBufferPool::refill() {
    int32 saved = targetUnits.load(std::memory_order_relaxed);
    targetUnits.store(0, std::memory_order_relaxed);
    rebalance();
    targetUnits.store(saved, std::memory_order_relaxed);
    rebalance();
}

bool AFsBufferPool::canLend() const {
    return freeCount.load(std::memory_order_relaxed) > 0 || bufferCount.load(std::memory_order_relaxed) < bufferLimit();
}

AFsBuffer* AFsBufferPool::takeBuffer() {
    rebalance();
    if (freeCount.load(std::memory_order_relaxed) <= spares &&
        bufferCount.load(std::memory_order_relaxed) < bufferLimit() && addBuffer())
        units.store(bufferCount.load(std::memory_order_relaxed) / 3, std::memory_order_relaxed);
    AFsBuffer* buffer = freeBuffers;
    if (!buffer) {
        ranDry.store(true, std::memory_order_relaxed);
        freeCount.store(0, std::memory_order_relaxed);
        return nullptr;
    }
    freeBuffers = buffer->next;
    buffer->next = nullptr;
    freeCount.fetch_sub(1, std::memory_order_relaxed);
    return buffer;
}

void AFsBufferPool::returnBuffer(AFsBuffer* buffer) {
    if (!buffer) return;
    // On top: the next take reuses the buffer whose lines the caches still hold; the oldest
    // one's are long gone, and a read into it first fetched every line it was to overwrite.
    buffer->next = freeBuffers;
    freeBuffers = buffer;
    freeCount.fetch_add(1, std::memory_order_relaxed);
}

AFsStartBuffer* AFsBufferPool::getStartBuffer(AFileStream* stream, int32 frames, int32 start) {
    VstPath* path = stream ? stream->getPath() : nullptr;
    if (!path || path->isEmpty() || frames < 0 || start < 0 || frames >= 0x7FFFFFFF - start) return nullptr;
    const char* text = path->getPath();
    size_t length = std::strlen(text);
    if (length >= size_t(AFsStartBuffer::kPathSize)) return nullptr;
    int32 n = frames + 1;
    FScopedLock hold(startLock);
    for (AFsStartBuffer* buffer = startBuffers; buffer; buffer = buffer->next)
        if (buffer->frames == n && buffer->start == start && size_t(buffer->pathLength) == length &&
            std::memcmp(buffer->path, text, length) == 0) {
            buffer->addRef();
            return buffer;
        }
    int32 bytesPerFrame = stream->getBytesPerFrame();
    if (bytesPerFrame <= 0) return nullptr;
    if (!AFileStreamer::chargePreloadBudget(uint64(n) * uint64(bytesPerFrame))) return nullptr;
    AFsStartBuffer* buffer = nullptr;
    uint8* spare = int64(n) * bytesPerFrame <= 0x7FFFFFFF ? takeSpareStart(n * bytesPerFrame) : nullptr;
    try {
        buffer = new AFsStartBuffer(n, start, bytesPerFrame, spare);
    } catch (const std::bad_alloc&) {
        freeStreamBuffer(spare);
        return nullptr;
    }
    if (!buffer->data) {
        buffer->release();
        return nullptr;
    }
    std::memcpy(buffer->path, text, length);
    buffer->pathLength = int16(length);
    buffer->next = startBuffers;
    startBuffers = buffer;
    startBufferBytes.fetch_add(buffer->bytes, std::memory_order_relaxed);
    startBufferCount.fetch_add(1, std::memory_order_relaxed);
    buffer->start = start;
    buffer->end = start + frames;
    const int64 got = stream->readRaw(start, n, buffer->data);
    const size_t filled = size_t(got) * size_t(bytesPerFrame);
    if (filled < size_t(buffer->bytes)) std::memset(buffer->data + filled, 0, size_t(buffer->bytes) - filled);
    buffer->loaded = true;
    return buffer;
}

void AFsBufferPool::releaseStartBuffer(AFsStartBuffer* buffer) {
    if (!buffer) return;
    FScopedLock hold(startLock);
    if (buffer->getRefCount() > 1) {
        buffer->release();
        return;
    }
    for (AFsStartBuffer** link = &startBuffers; *link; link = &(*link)->next)
        if (*link == buffer) {
            *link = buffer->next;
            break;
        }
    if (buffer->data) startBufferBytes.fetch_sub(buffer->bytes, std::memory_order_relaxed);
    startBufferCount.fetch_sub(1, std::memory_order_relaxed);
    if (buffer->pending) return;
    if (buffer->data && spareStartCount < kSpareStartBlocks) {
        spareStart[spareStartCount++] = {buffer->data, buffer->bytes};
        buffer->data = nullptr;
        buffer->bytes = 0;
    }
    buffer->release();
}

uint8* AFsBufferPool::takeSpareStart(int32 bytes) {
    for (int32 i = spareStartCount - 1; i >= 0; --i)
        if (spareStart[i].bytes == bytes) {
            uint8* data = spareStart[i].data;
            spareStart[i] = spareStart[--spareStartCount];
            return data;
        }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

AFsAccessor::AFsAccessor(int32 number, AFsBufferPool* owner) : pool(owner), index(number) {
    view = new AFsBuffer(0);
    view->pinned = true;
    view->ownsData = false;
}

AFsAccessor::~AFsAccessor() {
    view->release();
}

void AFsAccessor::reset(AFsBuffer* preloadView, bool reverse) {
    view->data = preloadView ? preloadView->data : nullptr;
    view->start = preloadView ? preloadView->start : 0;
    view->end = preloadView ? preloadView->end : 0;
    for (std::atomic<AFsBuffer*>& slotRef : ring)
        slotRef.store(nullptr, std::memory_order_relaxed);
    ring[0].store(view, std::memory_order_relaxed);
    pitchOffset.store(0.0, std::memory_order_relaxed);
    loopOffset.store(0, std::memory_order_relaxed);
    loopIndex.store(0, std::memory_order_relaxed);
    loopPasses = 0;
    readIndex.store(0, std::memory_order_relaxed);
    releaseIndex = 0;
    writeIndex.store(1, std::memory_order_release);
    leaveLoop.store(false, std::memory_order_relaxed);
    ended.store(false, std::memory_order_relaxed);
    memoryOnly = false;
    loopBeyondPreload.store(false, std::memory_order_relaxed);
    inCrossfade = false;
    looping.store(false, std::memory_order_relaxed);
    wrapped.store(false, std::memory_order_relaxed);
    loopFilled.store(-1, std::memory_order_relaxed);
    readPos.store(reverse ? 0 : view->start, std::memory_order_relaxed);
    fillPos.store(view->end, std::memory_order_relaxed);
    setCurrent(nullptr);
}

void AFsAccessor::releaseBuffers() {
    int32 write = writeIndex.load(std::memory_order_acquire);
    while (releaseIndex != write) {
        AFsBuffer* buffer = ring[releaseIndex].load(std::memory_order_relaxed);
        if (buffer && !buffer->pinned) {
            ring[releaseIndex].store(nullptr, std::memory_order_relaxed);
            if (pool) pool->returnBuffer(buffer);
        }
        releaseIndex = (releaseIndex + 1) & (kRingSize - 1);
    }
}

bool AFsAccessor::ringFull() const {
    return ((writeIndex.load(std::memory_order_relaxed) + 1) & (kRingSize - 1)) == releaseIndex;
}

bool AFsAccessor::ringFullAfterRelease() const {
    return ((writeIndex.load(std::memory_order_relaxed) + 1) & (kRingSize - 1)) ==
           readIndex.load(std::memory_order_acquire);
}

bool AFsAccessor::append(AFsBuffer* buffer) {
    if (ringFull()) return false;
    int32 write = writeIndex.load(std::memory_order_relaxed);
    int32 next = (write + 1) & (kRingSize - 1);
    ring[write].store(buffer, std::memory_order_relaxed);
    ring[next].store(nullptr, std::memory_order_relaxed);
    writeIndex.store(next, std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------------------------------------

// Runs the streamer's body; a thread object starts once, so every start makes a new one.
class AFileStreamer::Worker : public FThread {
public:
    explicit Worker(AFileStreamer* owner) : streamer(owner) {}
    int32 run() override { return streamer->run(); }
    const char* getName() const override { return "AFileStreamer"; }

private:
    AFileStreamer* streamer;
};

AFileStreamer::AFileStreamer(double rate, void* ownerObject, double seconds, int32 units, bool streaming)
    : preloadSeconds(seconds), sampleRate(rate), owner(ownerObject), bufferUnits(units), streamingEnabled(streaming) {
    // Before any reader runs, so the audio thread never makes the system call.
    plat::prepareAsymmetricFences();
    double frames = preloadSeconds * sampleRate;
    preloadFrames.store(frames > double(minPreloadFrames) ? (frames >= kWholeFile ? kWholeFile : int32(frames))
                                                          : minPreloadFrames,
                        std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> hold(converterMutex);
        if (!sharedConverter) sharedConverter = createIntFloatConverter();
        ++converterUsers;
    }
    pool = new AFsBufferPool(this);
    for (int32 i = 0; i < kAccessorCount; ++i)
        accessors[i] = new AFsAccessor(i, pool);
    for (int32 i = 0; i < kReaderCount; ++i)
        readers[i] = new AFsStream;
    applyModeTimings();
    start();
}

AFileStreamer::~AFileStreamer() {
    stop();
    releaseAll(true);
    for (AFsAccessor*& accessor : accessors) {
        accessor->release();
        accessor = nullptr;
    }
    for (AFsStream*& reader : readers) {
        reader->release();
        reader = nullptr;
    }
    pool->release();
    pool = nullptr;
    std::lock_guard<std::mutex> hold(converterMutex);
    if (--converterUsers == 0) {
        try {
            delete sharedConverter;
        } catch (...) {
        }
        sharedConverter = nullptr;
    }
}

void AFileStreamer::setPreloadBudget(uint64 bytes) {
    preloadBudget.store(bytes, std::memory_order_relaxed);
}

uint64 AFileStreamer::getPreloadBudget() {
    return preloadBudget.load(std::memory_order_relaxed);
}

bool AFileStreamer::chargePreloadBudget(uint64 need) {
    uint64 budget = preloadBudget.load(std::memory_order_relaxed);
    for (;;) {
        if (budget == 0) return !isMemoryLow();
        if (budget <= 999999) return false;
        // An overrun lifts the limit for every later request.
        uint64 after = need > budget ? 0 : budget - need;
        if (preloadBudget.compare_exchange_weak(budget, after, std::memory_order_relaxed)) return need <= budget;
    }
}

void AFileStreamer::applyModeTimings() {
    int32 m = mode.load(std::memory_order_relaxed);
    if (m < 0 || m > 3) return;
    idlePause = kModeTimings[m].idlePause;
    busyPause = kModeTimings[m].busyPause;
    requestPause = kModeTimings[m].requestPause;
    requestsPerPause = kModeTimings[m].requestsPerPause;
}

int32 AFileStreamer::run() {
    alive.store(true, std::memory_order_release);
    while (restart.load(std::memory_order_acquire) && !quit.load(std::memory_order_acquire)) {
        applyModeTimings();
        restart.store(false, std::memory_order_release);
        running.store(true, std::memory_order_release);
        int32 m = mode.load(std::memory_order_relaxed);
        // A stop or a mode change may come between the two stores above: their own marks end the loop.
        while (running.load(std::memory_order_acquire) && !quit.load(std::memory_order_acquire) &&
               !restart.load(std::memory_order_acquire)) {
            if (m < 0 || m > 3) {
                FThread::sleep(10);
                continue;
            }
            parkWhileHeld();
            if (!running.load(std::memory_order_acquire)) break;
            int32 began = getTickMilliseconds();
            const uint32 readsBefore = readsBegun.load(std::memory_order_relaxed);
            bool busy = sweep(true);
            if (!running.load(std::memory_order_acquire)) break;
            sweeps.fetch_add(1, std::memory_order_acq_rel);
            // Read-ahead still to do is done now rather than a pause later, each wake-up serving
            // as much as it can: the fastest mode only, the others pace their reads. Whoever
            // waits for sweeps is woken once the run of them ends.
            if (m == 3 && readsBegun.load(std::memory_order_relaxed) != readsBefore &&
                ++sweepsWithoutPause < kSweepsWithoutPause)
                continue;
            sweepsWithoutPause = 0;
            signalAll();
            int32 pause = busy ? busyPause : idlePause;
            if (m == 2 && busy) {
                pause = busyPause - (getTickMilliseconds() - began);
                if (pause < 5) pause = 5;
            }
            // Without a streaming accessor (none claimed, or only readers of streams held in
            // memory, which are never active) there is nothing to read ahead for: a stream claimed
            // meanwhile plays from its preload, far longer than the rest. Sweeping in-memory readers
            // each millisecond would only pull the lines the audio thread writes away from its core.
            // Configuring threads, and an offline render waiting for the read-ahead, cut either
            // pause short.
            const bool resting = !busy && pause < kRestPause && !rebalanceWanted.load(std::memory_order_acquire);
            restGate.wait(resting ? kRestPause : pause);
        }
    }
    alive.store(false, std::memory_order_release);
    running.store(false, std::memory_order_release);
    signalAll();
    return 0;
}

void AFileStreamer::parkWhileHeld() {
    if (!held.load(std::memory_order_acquire)) return;
    parked.store(true, std::memory_order_release);
    parkSignal.signal();
    while (held.load(std::memory_order_acquire) && running.load(std::memory_order_acquire) &&
           !quit.load(std::memory_order_acquire))
        releaseGate.wait(20);
    parked.store(false, std::memory_order_release);
}

bool AFileStreamer::sweep(bool fromThread) {
    if (rebalanceWanted.load(std::memory_order_relaxed) && rebalanceWanted.exchange(false, std::memory_order_acq_rel))
        pool->rebalance();
    bool busy = false;
    int32 m = mode.load(std::memory_order_relaxed);
    const int32 readAhead = readAheadFrames.load(std::memory_order_relaxed);
    int32 sincePause = 0;
    int32 streaming = 0;
    uint32 words = activeWords.load(std::memory_order_seq_cst);
    while (words) {
        const int32 w = __builtin_ctz(words);
        words &= words - 1;
        // The claimed accessors of the word, above the last one looked at.
        uint32 bits = activeSet[w].load(std::memory_order_acquire);
        if (!bits) {
            // Unmarked first, then looked at again: a claim after that look marks the word anew.
            const uint32 mark = 1u << w;
            activeWords.fetch_and(~mark, std::memory_order_seq_cst);
            bits = activeSet[w].load(std::memory_order_seq_cst);
            if (bits) activeWords.fetch_or(mark, std::memory_order_seq_cst);
        }
        while (bits) {
            const int32 b = __builtin_ctz(bits);
            bits &= bits - 1;
            AFsAccessor* accessor = accessors[w * 32 + b];
            const int32 state = accessor->state.load(std::memory_order_acquire);
            if (state == AFsAccessor::kActive || state == AFsAccessor::kClosing) {
                AFileStream* stream = accessor->stream.load(std::memory_order_acquire);
                if (stream) {
                    if (!accessor->inMemory) {
                        busy = true;
                        if (state == AFsAccessor::kActive) ++streaming;
                    }
                    // Most sweeps find a reader's read-ahead full: that costs no call into its stream.
                    bool reread = false;
                    if (state == AFsAccessor::kClosing ||
                        !accessor->restsAhead(readAhead, stream->getSweepRangeEnd())) {
                        stream->service(accessor);
                        reread = true;
                    }
                    if (fromThread && m == 0 && requestPause > 0) {
                        FThread::sleep(requestPause);
                        reread = true;
                    } else if (fromThread && m == 1 && ++sincePause > requestsPerPause + 1) {
                        FThread::sleep(requestPause);
                        sincePause = 0;
                        reread = true;
                    }
                    // After a service (which may release accessors) or a pause (while claims go
                    // on) the rest of the word is read afresh.
                    if (reread)
                        bits = activeSet[w].load(std::memory_order_acquire) & (b == 31 ? 0u : ~((2u << b) - 1u));
                }
            }
            if (fromThread && (!running.load(std::memory_order_acquire) || quit.load(std::memory_order_acquire)))
                return busy;
        }
    }
    pool->setSpares(kSparesPerReader * streaming);
    return busy;
}

bool AFileStreamer::sweepOnce() {
    if (alive.load(std::memory_order_acquire)) return false;
    sweep(false);
    return true;
}

bool AFileStreamer::holdThread(bool on, int32 timeoutMilliseconds) {
    if (!on) {
        held.store(false, std::memory_order_release);
        releaseGate.signal();
        return true;
    }
    held.store(true, std::memory_order_release);
    int32 waited = 0;
    while (!parked.load(std::memory_order_acquire)) {
        if (!alive.load(std::memory_order_acquire) || waited >= timeoutMilliseconds) return false;
        parkSignal.wait(20);
        waited += 20;
    }
    return true;
}

bool AFileStreamer::waitForSweeps(int32 count, int32 timeoutMilliseconds) {
    int32 target = sweeps.load(std::memory_order_acquire) + count;
    // Timed by the clock: every sweep's signal ends a wait early.
    const int32 began = getTickMilliseconds();
    while (sweeps.load(std::memory_order_acquire) < target) {
        const int32 waited = getTickMilliseconds() - began;
        if (!alive.load(std::memory_order_acquire) || waited >= timeoutMilliseconds) return false;
        wait(std::min(20, timeoutMilliseconds - waited));
    }
    return true;
}

void AFileStreamer::start() {
    if (worker && alive.load(std::memory_order_acquire)) return;
    if (worker) {
        worker->join();
        worker.reset();
    }
    quit.store(false, std::memory_order_release);
    restart.store(true, std::memory_order_release);
    // Alive from here, so that a caller that waits for the thread never sees it not yet begun.
    alive.store(true, std::memory_order_release);
    worker = std::make_unique<Worker>(this);
    if (!worker->start("AFileStreamer")) {
        worker.reset();
        alive.store(false, std::memory_order_release);
    }
}

void AFileStreamer::stop() {
    quit.store(true, std::memory_order_release);
    restart.store(false, std::memory_order_release);
    running.store(false, std::memory_order_release);
    releaseGate.signal();
    restGate.signal();
    if (worker) {
        worker->join();
        worker.reset();
    }
    for (int32 i = 0; i < 50 && alive.load(std::memory_order_acquire); ++i)
        FThread::sleep(50);
    for (AFsAccessor* accessor : accessors) {
        int32 state = accessor->state.load(std::memory_order_acquire);
        if (state != AFsAccessor::kActive && state != AFsAccessor::kClosing) continue;
        AFileStream* stream = accessor->stream.load(std::memory_order_acquire);
        if (!stream) continue;
        stream->addRef();
        // While held no read of the stream runs, so its accessors' rings can be emptied.
        stream->hold(true);
        stream->detachAccessor(accessor);
        stream->hold(false);
        stream->release();
    }
}

void AFileStreamer::releaseAll(bool claimedToo) {
    for (AFsAccessor* accessor : accessors) {
        if (!isAccessorClaimed(accessor->getIndex())) continue;
        int32 state = accessor->state.load(std::memory_order_acquire);
        if (!claimedToo && state != AFsAccessor::kClosing) continue;
        AFileStream* stream = accessor->stream.load(std::memory_order_acquire);
        accessor->releaseBuffers();
        releaseAccessor(accessor);
        if (stream) stream->release();
    }
}

void AFileStreamer::clearActiveSet() {
    bool wasAlive = alive.load(std::memory_order_acquire) || worker != nullptr;
    stop();
    releaseAll(true);
    for (std::atomic<uint32>& word : activeSet)
        word.store(0, std::memory_order_release);
    for (std::atomic<uint32>& word : streamingSet)
        word.store(0, std::memory_order_release);
    activeWords.store(0, std::memory_order_release);
    activeCount.store(0, std::memory_order_relaxed);
    if (wasAlive) start();
}

bool AFileStreamer::isAccessorClaimed(int32 i) const {
    if (i < 0 || i >= kAccessorCount) return false;
    return (activeSet[i >> 5].load(std::memory_order_acquire) & (1u << (i & 31))) != 0;
}

AFsAccessor* AFileStreamer::acquireAccessor(AFileStream* stream) {
    if (activeCount.load(std::memory_order_relaxed) > kAccessorCount - 1) return nullptr;
    int32 from = searchIndex.load(std::memory_order_relaxed) & (kAccessorCount - 1);
    for (int32 k = 0; k <= kSetWords; ++k) {
        int32 w = ((from >> 5) + k) & (kSetWords - 1);
        uint32 bits = activeSet[w].load(std::memory_order_relaxed);
        while (bits != 0xFFFFFFFFu) {
            int32 own = k == 0 ? (from & 31) : 0;
            int32 bit = (bits & (1u << own)) ? lowestClearBit(bits) : own;
            if (activeSet[w].compare_exchange_weak(bits, bits | (1u << bit), std::memory_order_seq_cst)) {
                activeWords.fetch_or(1u << w, std::memory_order_seq_cst);
                int32 number = w * 32 + bit;
                AFsAccessor* accessor = accessors[number];
                accessor->state.store(AFsAccessor::kIdle, std::memory_order_relaxed);
                accessor->inMemory = stream ? stream->isInMemory() : true;
                if (!accessor->inMemory) streamingSet[w].fetch_or(1u << bit, std::memory_order_release);
                accessor->stream.store(stream, std::memory_order_release);
                const int32 next = (number + 1) & (kAccessorCount - 1);
                searchIndex.store(next, std::memory_order_relaxed);
                activeCount.fetch_add(1, std::memory_order_relaxed);
                // The next note most likely takes the next accessor, which a reset writes
                // throughout: fetching it now overlaps its misses with this note's start.
                prefetchForWrite(accessors[next], sizeof(AFsAccessor));
                return accessor;
            }
        }
    }
    return nullptr;
}

void AFileStreamer::releaseAccessor(AFsAccessor* accessor) {
    if (!accessor) return;
    accessor->stream.store(nullptr, std::memory_order_relaxed);
    accessor->state.store(AFsAccessor::kIdle, std::memory_order_relaxed);
    int32 i = accessor->getIndex();
    uint32 mask = 1u << (i & 31);
    if (streamingSet[i >> 5].load(std::memory_order_relaxed) & mask)
        streamingSet[i >> 5].fetch_and(~mask, std::memory_order_relaxed);
    if (activeSet[i >> 5].fetch_and(~mask, std::memory_order_acq_rel) & mask)
        activeCount.fetch_sub(1, std::memory_order_relaxed);
}

AFsStream* AFileStreamer::takeReader() {
    int32 from = readerHint.load(std::memory_order_relaxed);
    for (int32 k = 0; k < kReaderCount; ++k) {
        int32 i = (from + k) % kReaderCount;
        bool expected = false;
        if (!readers[i]->inUse.load(std::memory_order_relaxed) &&
            readers[i]->inUse.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
            readerHint.store((i + 1) % kReaderCount, std::memory_order_relaxed);
            prefetchForWrite(readers[(i + 1) % kReaderCount], sizeof(AFsStream));
            readers[i]->accessor = nullptr;
            return readers[i];
        }
    }
    return nullptr;
}

void AFileStreamer::returnReader(AFsStream* reader) {
    if (!reader) return;
    reader->accessor = nullptr;
    reader->inUse.store(false, std::memory_order_release);
}

namespace {

std::mutex& readingMarksLock() {
    static std::mutex lock;
    return lock;
}

std::vector<const std::atomic<bool>*>& readingMarks() {
    static std::vector<const std::atomic<bool>*> marks;
    return marks;
}

} // namespace

void AFileStreamer::addReadingMark(const std::atomic<bool>* mark) {
    const std::lock_guard<std::mutex> lock(readingMarksLock());
    readingMarks().push_back(mark);
}

void AFileStreamer::removeReadingMark(const std::atomic<bool>* mark) {
    const std::lock_guard<std::mutex> lock(readingMarksLock());
    std::vector<const std::atomic<bool>*>& marks = readingMarks();
    marks.erase(std::remove(marks.begin(), marks.end(), mark), marks.end());
}

void AFileStreamer::waitForReads() const {
    // The other side of the reads' light fences: a read that marked its handle after this
    // sees the hold. Reads are short and never wait, so each wait ends soon.
    plat::heavyFence();
    for (const AFsStream* reader : readers)
        while (reader->reading.load(std::memory_order_seq_cst))
            std::this_thread::yield();
    // A mark's reads are a block's: short too. The lock only keeps the list still.
    const std::lock_guard<std::mutex> lock(readingMarksLock());
    for (const std::atomic<bool>* mark : readingMarks())
        while (mark->load(std::memory_order_seq_cst))
            std::this_thread::yield();
}

void AFileStreamer::setMode(int32 newMode) {
    if (restart.load(std::memory_order_acquire) || newMode == mode.load(std::memory_order_relaxed)) return;
    mode.store(newMode, std::memory_order_relaxed);
    restart.store(true, std::memory_order_release);
    running.store(false, std::memory_order_release);
    restGate.signal();
}

void AFileStreamer::setPreloadTime(double seconds) {
    if (seconds == preloadSeconds) return;
    preloadSeconds = seconds;
    int32 frames = kWholeFile;
    if (seconds < 60.0) {
        double exact = seconds * sampleRate;
        frames = exact > double(minPreloadFrames) ? int32(exact) : minPreloadFrames;
    }
    preloadFrames.store(frames, std::memory_order_relaxed);
    // The pool belongs to the streaming thread while it runs: it rebalances at its next sweep.
    if (alive.load(std::memory_order_acquire)) {
        rebalanceWanted.store(true, std::memory_order_release);
        restGate.signal();
    } else {
        pool->rebalance();
    }
}

void AFileStreamer::setMinPreloadFrames(int32 frames) {
    minPreloadFrames = frames;
    setPreloadTime(double(frames) / sampleRate);
}

void AFileStreamer::setSampleRate(double rate) {
    if (rate == 0.0 || rate == sampleRate) return;
    sampleRate = rate;
    double previous = preloadSeconds;
    preloadSeconds = 0.0;
    setPreloadTime(previous);
}

void AFileStreamer::setBufferCount(int32 units) {
    if (units == bufferUnits) return;
    stop();
    bufferUnits = units;
    pool->setTargetUnits(units);
    start();
}

void AFileStreamer::demandBuffers() {
    if (!pool || !pool->demand()) return;
    // The pool belongs to the streaming thread while it runs.
    if (alive.load(std::memory_order_acquire)) {
        rebalanceWanted.store(true, std::memory_order_release);
        restGate.signal();
    } else {
        pool->rebalance();
    }
}

void AFileStreamer::setBufferSize(int32 bytes) {
    if (bytes <= 0) return;
    stop();
    bufferBytes.store(bytes, std::memory_order_relaxed);
    pool->refill();
    start();
}

int64 AFileStreamer::getBufferMemory() const {
    if (!pool) return 0;
    return int64(pool->getBufferCount()) * getBufferBytes();
}

bool AFileStreamer::hasPendingWork() {
    if (diskReads.load(std::memory_order_acquire) > 0) return true;
    // Buffers asked for and not yet made: the readers that wait for them cannot say so.
    if (rebalanceWanted.load(std::memory_order_acquire)) return true;
    // Asked of every streaming reader now, whether or not the thread runs: what its last sweep saw
    // is stale as soon as a reader moves on. An active accessor is a claimed one: only those are
    // looked at, and of them only the streaming ones (readers held in memory are most of them).
    for (int32 w = 0; w < kSetWords; ++w) {
        const uint32 streaming = streamingSet[w].load(std::memory_order_acquire);
        if (!streaming) continue;
        for (uint32 bits = activeSet[w].load(std::memory_order_acquire) & streaming; bits; bits &= bits - 1) {
            AFsAccessor* accessor = accessors[w * 32 + __builtin_ctz(bits)];
            if (!accessor->isActive()) continue;
            AFileStream* stream = accessor->stream.load(std::memory_order_acquire);
            // A read-ahead already filled needs nothing: asked without entering the stream.
            if (!stream || accessor->filledAhead(getReadAheadFrames(), stream->getSweepRangeEnd())) continue;
            if (stream->needsService(accessor)) return true;
        }
    }
    return false;
}

namespace {

// Waits a step at a time (a millisecond's sleep unless given) until done holds; false when the
// time ran out first.
template <class Done, class Step>
bool pollUntil(const Done& done, int32 milliseconds, const Step& step) {
    // Mostly done at once: the clock is read only for a wait.
    if (done()) return true;
    const int32 began = getTickMilliseconds();
    do {
        if (getTickMilliseconds() - began >= milliseconds) return false;
        step();
    } while (!done());
    return true;
}

template <class Done> bool pollUntil(const Done& done, int32 milliseconds) {
    return pollUntil(done, milliseconds, [] { usleep(1000); });
}

} // namespace

bool AFileStreamer::waitForQuiet(int32 milliseconds) {
    return pollUntil([this] { return diskReads.load(std::memory_order_acquire) <= 0 && !isInCallback(); },
                     milliseconds);
}

void AFileStreamer::waitUntilIdle(int32 milliseconds) {
    int32 limit = int32(double(getReadAheadFrames()) / sampleRate * 1000.0);
    if (milliseconds > limit) limit = milliseconds;
    // The thread sweeps at once instead of after its pause, and the end of its run of sweeps
    // ends each step: a sleep would add up to a millisecond to every block that waits.
    pollUntil([this] { return !hasPendingWork(); }, limit, [this] {
        restGate.signal();
        wait(1);
    });
}
