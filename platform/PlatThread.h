#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <pthread.h>

namespace plat {

// Fences for a handshake whose one side runs all the time (a real-time thread marking its work)
// and whose other side runs seldom (a thread waiting for that work): where the system can make
// the seldom side's heavy fence act as a full fence on every thread of the process, the light
// fence only keeps the compiler from reordering. Prepared once by a thread that may block
// (true when the heavy fence is the system's); until then both sides fence fully.
bool prepareAsymmetricFences();
void heavyFence();
extern std::atomic<bool> asymmetricFencesReady;
#if defined(__SANITIZE_THREAD__)
#define PLAT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLAT_THREAD_SANITIZER 1
#endif
#endif
#if defined(PLAT_THREAD_SANITIZER)
// The thread sanitizer sees neither fences nor the system's barrier: both sides meet on one word.
extern std::atomic<int> sanitizerFenceWord;
inline void lightFence() { sanitizerFenceWord.fetch_add(0, std::memory_order_seq_cst); }
#else
inline void lightFence() {
    if (asymmetricFencesReady.load(std::memory_order_acquire))
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
}
#endif

// Priorities are on the framework's scale, where an ordinary thread runs at 31. Real-time
// priorities go to the system as they are, within its range.
constexpr int kNormalThreadPriority = 31;

// A scheduling class (SCHED_OTHER, SCHED_RR or SCHED_FIFO) with a priority on the scale above.
struct ThreadSchedule {
    int policy = SCHED_OTHER;
    int priority = kNormalThreadPriority;
    bool operator==(const ThreadSchedule&) const = default;
};

// A schedule that was asked for, and of which thread.
struct ThreadScheduleRequest {
    pthread_t thread{};
    ThreadSchedule schedule;
};

// Runs entry(argument) on a new joinable thread with default attributes. Returns once the new
// thread is known to this layer, so its schedule can be set before it does anything else.
bool createThread(pthread_t& thread, void* (*entry)(void*), void* argument);

// The schedule last asked for a thread this layer created (a new one inherits its creator's);
// for any other thread what the system reports. False when the system does not know the thread.
bool getThreadSchedule(pthread_t thread, ThreadSchedule& schedule);

// Asks for a schedule. The real-time classes need privilege: when the system refuses them the
// thread quietly stays in the ordinary class, with a nice value standing in for the priority.
// False only when the system does not know the thread.
bool setThreadSchedule(pthread_t thread, const ThreadSchedule& schedule);

// Every setThreadSchedule is recorded, so tests can see which calls were made and with what.
ThreadScheduleRequest lastThreadScheduleRequest();
int threadScheduleRequestCount();

// Labels a thread for debuggers and process lists; the system keeps the first 15 bytes.
bool setThreadName(pthread_t thread, const char* name);

// Condition variables whose timed waits run on the monotonic clock, and deadlines on it.
bool initMonotonicCondition(pthread_cond_t& condition);
// Now plus the milliseconds, as whole seconds and the remaining nanoseconds.
timespec monotonicDeadline(std::int64_t milliseconds);
// Waits on condition until the deadline: 0 when woken, ETIMEDOUT or another error code otherwise.
int waitCondition(pthread_cond_t& condition, pthread_mutex_t& mutex, const timespec& deadline);

// Holds a mutex for a scope; also releases it when a cancelled thread unwinds out of a wait.
class MutexHold {
public:
    explicit MutexHold(pthread_mutex_t& mutex) : mutex(mutex) { pthread_mutex_lock(&mutex); }
    ~MutexHold() { pthread_mutex_unlock(&mutex); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

private:
    pthread_mutex_t& mutex;
};

} // namespace plat
