// The audio thread allocates nothing and takes no lock: the allocation and lock entry points are
// replaced in this test program by counting ones that count only on a thread marked as the audio
// thread. Sanitizer builds keep their own allocators, and the test is skipped there.
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/tests/EngineTestSupport.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/model/VstSamplesPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers through these macros.
#define SAMPLER_COUNTING_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Clang announces them through __has_feature. The test is nested because a preprocessor without
// __has_feature could not parse it in the condition above.
#define SAMPLER_COUNTING_ALLOCATOR 0
#endif
#endif
#ifndef SAMPLER_COUNTING_ALLOCATOR
#define SAMPLER_COUNTING_ALLOCATOR 1
#endif

namespace {
// Thread local, so marking one thread leaves the streaming thread and the test thread uncounted.
thread_local bool onAudioThread = false;
// Atomic because marked threads add to it while the test thread resets and reads it.
std::atomic<int32> allocations{0};
std::atomic<int32> locks{0};

} // namespace

#if SAMPLER_COUNTING_ALLOCATOR
namespace {
// Runs inside malloc, so it must neither allocate nor lock; a flag test and an atomic addition do
// neither.
void countAllocation() {
    if (onAudioThread) allocations.fetch_add(1, std::memory_order_relaxed);
}
void countLock() {
    if (onAudioThread) locks.fetch_add(1, std::memory_order_relaxed);
}

// The next definition of a symbol, looked up once; no static guard, which would itself lock.
template <class F> F nextSymbol(std::atomic<void*>& cache, const char* name) {
    // Two threads may both find the cache empty and look the symbol up. They store the same
    // address, so it does not matter which store comes last.
    void* f = cache.load(std::memory_order_acquire);
    if (!f) {
        // RTLD_NEXT searches the libraries after this program, so it finds the real function and
        // not the replacement that is asking.
        f = dlsym(RTLD_NEXT, name);
        cache.store(f, std::memory_order_release);
    }
    return reinterpret_cast<F>(f);
}
} // namespace

extern "C" {
// glibc's own entry points. They are called directly because dlsym may allocate, and looking
// malloc up through it could lead back into the replacement.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

// operator new reaches this function too, so new expressions are counted. Blocks still come from
// glibc's heap, so the ordinary free can take them back.
void* malloc(size_t size) {
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    countAllocation();
    return __libc_realloc(block, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, size_t alignment, size_t size) {
    countAllocation();
    *block = __libc_memalign(alignment, size);
    // posix_memalign reports failure by its return value, where the other functions return null.
    return *block ? 0 : ENOMEM;
}

// Defines a counting replacement that forwards to the real function and returns its result. Each
// expansion has its own cache, which is constant-initialised and so needs no guard. The call is
// counted before it is forwarded, so a failed trylock counts as well.
#define SAMPLER_COUNTED_LOCK(name, type)                                                                               \
    int name(type* object) {                                                                                           \
        static std::atomic<void*> next{nullptr};                                                                       \
        countLock();                                                                                                   \
        return nextSymbol<int (*)(type*)>(next, #name)(object);                                                        \
    }
SAMPLER_COUNTED_LOCK(pthread_mutex_lock, pthread_mutex_t)
SAMPLER_COUNTED_LOCK(pthread_mutex_trylock, pthread_mutex_t)
SAMPLER_COUNTED_LOCK(pthread_rwlock_rdlock, pthread_rwlock_t)
SAMPLER_COUNTED_LOCK(pthread_rwlock_wrlock, pthread_rwlock_t)
SAMPLER_COUNTED_LOCK(sem_wait, sem_t)
#undef SAMPLER_COUNTED_LOCK
}
#endif

namespace {
class VstSamplerVoicesRealTimeTest : public EngineTest {
protected:
    // The base fixture is set up first. A skip raised here keeps the test body from running.
    void SetUp() override {
        EngineTest::SetUp();
#if !SAMPLER_COUNTING_ALLOCATOR
        GTEST_SKIP() << "sanitizers bring their own allocators";
#endif
    }
    // Runs work on a new thread marked as the audio thread.
    template <class F> static void onAudio(F work) {
        // Starting the thread allocates on the calling thread, which is not marked, so that is not
        // counted.
        std::thread audio([&] {
            onAudioThread = true;
            work();
            // Cleared before the thread winds down, so its own clean-up is not counted.
            onAudioThread = false;
        });
        // The join lets the caller read the counters and whatever work wrote, and keeps the
        // captured references alive until work has finished.
        audio.join();
    }
};
} // namespace

// Guards the tests below: their expected zeros would prove nothing if the counters did not work.
TEST_F(VstSamplerVoicesRealTimeTest, TheCountersSeeAllocationsAndLocksOfTheAudioThreadOnly) {
    allocations = 0;
    locks = 0;
    std::mutex mutex;
    onAudio([&] {
        // Through a volatile pointer, so the pair is not optimised away.
        int* volatile block = new int(1);
        delete block;
        // Locking the mutex calls pthread_mutex_lock once, which gives the single counted lock.
        std::lock_guard<std::mutex> guard(mutex);
    });
    EXPECT_EQ(allocations.load(), 1);
    EXPECT_EQ(locks.load(), 1);
    // The same allocation on the unmarked test thread must leave the count at 1.
    int* volatile block = new int(2);
    delete block;
    EXPECT_EQ(allocations.load(), 1);
}

TEST_F(VstSamplerVoicesRealTimeTest, AChurnOf256VoicesWithEffectsNeitherAllocatesNorLocks) {
    VstSample* direct = levelZone(400000);
    VstSample* insert = levelZone(400000, 9000);
    VstSample* bus = levelZone(400000, 7000);
    // The three zones take three paths: straight to the part output, through the insert chain with
    // -1 and over the program bus with -9.
    insert->output = -1;
    bus->output = -9;
    for (VstSample* zone : {direct, insert, bus}) {
        // Without a voice group no group polyphony ends voices, so their number can climb to the
        // 256 expected below.
        zone->voiceGroup = -1;
        zone->overlapCounter = 9;
    }
    VsEffectSlots* programChain = program->getProgramEffects(true, true);
    VsEffectSlots* insertChain = program->getInsertEffects(true);
    // Built-in effects of the registry, switched on, except one that silences its stage.
    const auto builtIn = [](const char* name, bool on) {
        // A name the registry does not know gives null and leaves the slot empty; the effect
        // counts asserted below notice that for the program and global chains.
        VsEffect* effect = effectRegistry.createEffectByName(name);
        if (effect) effect->setActive(on);
        return effect;
    };
    programChain->setEffect(0, builtIn("Chorus", true));
    programChain->setEffect(1, builtIn("Delay", true));
    programChain->setBusSendLevel(0, 0.3f);
    programChain->updateSendFlag();
    insertChain->setEffect(0, builtIn("Flanger", true));
    insertChain->setEffect(2, builtIn("Chorus", false));
    sampler.getGlobalSendEffects()->setEffect(0, builtIn("Hall Reverb", true));
    ASSERT_EQ(programChain->getEffectCount(), 2);
    ASSERT_EQ(sampler.getGlobalSendEffects()->getEffectCount(), 1);
    sampler.partEffectsUsed = sampler.insertEffectsUsed = sampler.sendEffectsUsed = true;
    voices->setInsertEffectsUsed(true);
    // Rate, block size and bindings are set before the counters are reset, since preparing the
    // engine may allocate. The output buffers are made beforehand for the same reason.
    voices->setSampleRateAndBlockSize(44100.0, 256);
    for (int32 p = 0; p < 15; p++)
        voices->setChannelProgram(p, program, true);
    const int32 n = voices->outputChannels;
    std::vector<std::vector<float>> buffers(size_t(n), std::vector<float>(256, 0.0f));
    std::vector<float*> outs(static_cast<size_t>(n));
    for (int32 j = 0; j < n; j++)
        outs[size_t(j)] = buffers[size_t(j)].data();

    // Everything before this belongs to the preparation and must not count.
    allocations = 0;
    locks = 0;
    int32 peak = 0;
    onAudio([&] {
        for (int32 b = 0; b < 400; b++) {
            // Six notes in each of 400 blocks make 2400. Each is released 150 notes later, so
            // about 150 are down at a time, which three zones can turn into 450 voices, well past
            // 256.
            for (int32 k = 0; k < 6; k++) {
                const int32 i = b * 6 + k;
                // Part, key and velocity follow from i alone: parts 0..14, keys 36..95 and
                // velocities 1..127.
                VstMidiEvent on = midi(uint8(0x90 | (i % 15)), uint8(36 + (i * 7) % 60), uint8(1 + (i * 37) % 127));
                on.deltaFrames = (k * 40) % 256;
                voices->handleMidiEvent(&on, 0x90);
                if (i >= 150) {
                    // Works out the part and key of the note 150 earlier by the same formula, so
                    // the note-off matches it.
                    const int32 o = i - 150;
                    VstMidiEvent off = midi(uint8(0x80 | (o % 15)), uint8(36 + (o * 7) % 60), 40);
                    off.deltaFrames = 100;
                    voices->handleMidiEvent(&off, 0x80);
                }
            }
            // Happens in blocks 7, 57, 107 and so on. The pedal goes down at 7 and 107 and up at
            // 57 and 157, so note-offs on that channel also meet a held pedal.
            if (b % 50 == 7) {
                VstMidiEvent pedal = midi(0xB3, 64, b % 100 < 50 ? 127 : 0);
                voices->handleMidiEvent(&pedal, 0xB0);
                VstMidiEvent bend = midi(0xE2, 0, uint8(b % 128));
                voices->handleMidiEvent(&bend, 0xE0);
            }
            voices->process(nullptr, outs.data(), 256);
            peak = std::max(peak, voices->getPlayingCount());
        }
    });
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
    // Shows that the run reached the voice limit, so the zeros above cover stealing and not only
    // light load.
    EXPECT_GE(peak, 256);
}

// Voices streamed from disk need more buffers than the pool's first reserve: the streaming thread
// makes them while the audio thread plays, which neither allocates nor locks for it.
TEST_F(VstSamplerVoicesRealTimeTest, StreamedVoicesGrowThePoolOnTheStreamingThreadOnly) {
    VstSample* zone = levelZone(400000);
    zone->voiceGroup = -1;
    zone->overlapCounter = 9;
    // The zone must be streamed from disk; if it were held in memory, the pool would not be
    // needed.
    ASSERT_NE(zone->getStream(), nullptr);
    ASSERT_FALSE(zone->getStream()->isInMemory());
    voices->setSampleRateAndBlockSize(44100.0, 256);
    for (int32 p = 0; p < 15; p++)
        voices->setChannelProgram(p, program, true);
    AFsBufferPool* pool = sampler.getSamplesPool()->getStreamer()->getPool();
    // The pool starts within its reserve, so the higher count at the end can only have come from
    // playing.
    ASSERT_LE(pool->getBufferCount(), AFsBufferPool::kReserveBuffers);
    const int32 n = voices->outputChannels;
    std::vector<std::vector<float>> buffers(size_t(n), std::vector<float>(256, 0.0f));
    std::vector<float*> outs(static_cast<size_t>(n));
    for (int32 j = 0; j < n; j++)
        outs[size_t(j)] = buffers[size_t(j)].data();

    allocations = 0;
    locks = 0;
    constexpr int32 kVoices = 64;
    onAudio([&] {
        for (int32 i = 0; i < kVoices; i++) {
            // 64 notes over 15 parts use keys 40..44, so no part gets the same key twice and each
            // note asks for its own voice.
            VstMidiEvent on = midi(uint8(0x90 | (i % 15)), uint8(40 + i / 15), 100);
            voices->handleMidiEvent(&on, 0x90);
        }
        // About four seconds, a little slower than they play, so the streaming thread keeps up.
        for (int32 b = 0; b < 700; b++) {
            // 700 blocks of 256 frames are 179200 frames, less than half of the 400000 the zone is
            // made with.
            voices->process(nullptr, outs.data(), 256);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
    // No voice may have been dropped for want of data.
    EXPECT_EQ(voices->getPlayingCount(), kVoices);
    // The pool did grow, and the zero counts above show that the audio thread did not do it.
    EXPECT_GT(pool->getBufferCount(), AFsBufferPool::kReserveBuffers);
    EXPECT_FALSE(pool->takeRanDry());
}
