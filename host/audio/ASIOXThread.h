#pragma once

#include "framework/foundation/FThread.h"
#include "platform/PlatThread.h"
#include "platform/PlatWake.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct HALDriverState;
struct HALBufferSet;
class HALAudioDevice;

// A thread's scheduling as it was before a boost, to put it back.
struct ThreadPolicyRecord {
    std::int32_t kind = 0;
    plat::ThreadSchedule schedule;
    std::int64_t period = 0;
    char spare[40] = {};
};
enum : std::int32_t { kThreadPolicyTimeConstraint = 2, kThreadPolicyExtended = 1, kThreadPolicyPrecedence = 3 };
constexpr std::int32_t kThreadPolicyNone = 0x6e6f7065; // 'nope'

// The processing thread: hands buffers to the host off the IOProc, backs off when it falls
// behind, and runs time-constrained while late.
class ASIOXThread : public FThread {
public:
    explicit ASIOXThread(HALDriverState& state);
    ~ASIOXThread() override;

    int32 run() override;
    void quit();
    // A new buffer is pending; called by the IOProc of the last device.
    void wake();
    void overload();

    bool isBoosted() const { return boosted.load(std::memory_order_acquire) != 0; }
    // How often the thread has boosted itself.
    std::int32_t boostsApplied() const { return boosts.load(std::memory_order_acquire); }
    bool isQuitting() const { return quitting.load(std::memory_order_acquire); }

private:
    HALDriverState& state;
    // Posted by the IOProc: it must neither lock nor block.
    plat::WakeSignal semaphore;
    std::atomic<bool> quitting{false};
    bool skipped = false;
    std::atomic<bool> running{false};
    pthread_t machThread{};
    std::atomic<std::int32_t> boosted{0};
    // What the IOProc asks of the thread's schedule, applied by the thread itself: 1 boost, 2
    // restore.
    std::atomic<std::int32_t> scheduleWanted{0};
    std::atomic<std::int32_t> boosts{0};
    void applyWantedSchedule();
    ThreadPolicyRecord saved;
};

// The hand-over of one device buffer to the host (IOProc mode) or to the thread.
void processBuffer(HALDriverState& state, HALAudioDevice& device, HALBufferSet& set);
void measureInputLatency(HALDriverState& state, HALAudioDevice& device);

// Thread utilities: a thread's policy, saved and restored, boosted for a period, and its CPU time.
bool setThreadPolicy(pthread_t thread, const ThreadPolicyRecord* saved, std::int64_t periodNanos);
void saveThreadPolicy(pthread_t thread, ThreadPolicyRecord* record, std::size_t size);
bool setTimeConstraint(pthread_t thread, std::int64_t nanos);
void handOff(pthread_t thread, std::int32_t milliseconds);
// User and system time of the thread in milliseconds, 0 on failure.
std::int64_t threadCpuTime(pthread_t thread);
// The real-time priority a boost asks for.
constexpr int kBoostPriority = 70;
