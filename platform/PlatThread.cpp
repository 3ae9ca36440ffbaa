#include "platform/PlatThread.h"

#include "platform/PlatModuleEnd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <linux/membarrier.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PLAT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(PLAT_ADDRESS_SANITIZER)
#include <pthread.h>
#include <sanitizer/asan_interface.h>
#endif

namespace plat {

std::atomic<bool> asymmetricFencesReady{false};

bool prepareAsymmetricFences() {
    static const bool ready = [] {
        const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        if (commands < 0 || !(commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED)) return false;
        if (syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) != 0) return false;
        asymmetricFencesReady.store(true, std::memory_order_release);
        return true;
    }();
    return ready;
}

#if defined(PLAT_THREAD_SANITIZER)
std::atomic<int> sanitizerFenceWord{0};

void heavyFence() {
    sanitizerFenceWord.fetch_add(0, std::memory_order_seq_cst);
}
#else
void heavyFence() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Asked of the system whatever the flag says: it fails before the registration, and once
    // that is made no light fence can have seen the flag while this one does not fence.
    if (syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0) return;
    // Not registered: the light fences are full ones.
}
#endif

namespace {

// A thread this layer created, with the schedule last asked for it.
struct ThreadRecord {
    pthread_t thread;
    pid_t tid;
    ThreadSchedule schedule;
};

std::mutex registryMutex;

// Not destroyed with the statics (detached threads may still end while the process exits), freed
// at the module's end.
std::atomic<std::vector<ThreadRecord>*> recordList{nullptr};

std::vector<ThreadRecord>& records() {
    return moduleSingleton(recordList);
}

ThreadScheduleRequest lastRequest;
int requestCount = 0;

ThreadRecord* findRecord(pthread_t thread) {
    for (ThreadRecord& record : records())
        if (pthread_equal(record.thread, thread)) return &record;
    return nullptr;
}

// What a new thread is handed while its creator waits for it to be registered.
struct Launch {
    void* (*entry)(void*);
    void* argument;
    ThreadSchedule schedule;
    std::mutex mutex;
    std::condition_variable registered;
    bool done = false;
};

#if defined(PLAT_ADDRESS_SANITIZER)
// A cancellation unwinds the frames below without the sanitizer clearing their red zones, as it
// does for a thrown exception; the clean-up that runs next would trip over them.
__attribute__((noinline)) void unpoisonStackBelow() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* low = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    auto* here = static_cast<char*>(__builtin_frame_address(0));
    auto* bottom = static_cast<char*>(low);
    if (known && here > bottom && here <= bottom + size) ASAN_UNPOISON_MEMORY_REGION(bottom, size_t(here - bottom));
}
#endif

// Takes the thread's record out when it ends, also by cancellation.
struct Unregister {
    pthread_t thread;
    ~Unregister() {
#if defined(PLAT_ADDRESS_SANITIZER)
        unpoisonStackBelow();
#endif
        std::lock_guard<std::mutex> hold(registryMutex);
        auto& list = records();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const ThreadRecord& record) { return pthread_equal(record.thread, thread); }),
                   list.end());
    }
};

void* trampoline(void* argument) {
    auto* launch = static_cast<Launch*>(argument);
    void* (*entry)(void*) = launch->entry;
    void* entryArgument = launch->argument;
    pthread_t self = pthread_self();
    {
        std::lock_guard<std::mutex> hold(registryMutex);
        if (ThreadRecord* stale = findRecord(self))
            *stale = {self, gettid(), launch->schedule};
        else
            records().push_back({self, gettid(), launch->schedule});
    }
    Unregister unregister{self};
    {
        // The creator's stack holds the launch: nothing touches it after this block.
        std::lock_guard<std::mutex> hold(launch->mutex);
        launch->done = true;
        launch->registered.notify_one();
    }
    return entry(entryArgument);
}

// The ordinary class's stand-in for a priority: two steps of priority per step of nice.
int niceFor(int priority) {
    return std::clamp((kNormalThreadPriority - priority) / 2, -20, 19);
}

} // namespace

bool createThread(pthread_t& thread, void* (*entry)(void*), void* argument) {
    Launch launch{entry, argument, {}, {}, {}, false};
    getThreadSchedule(pthread_self(), launch.schedule);
    pthread_t created;
    if (pthread_create(&created, nullptr, trampoline, &launch) != 0) return false;
    std::unique_lock<std::mutex> hold(launch.mutex);
    launch.registered.wait(hold, [&launch] { return launch.done; });
    thread = created;
    return true;
}

bool getThreadSchedule(pthread_t thread, ThreadSchedule& schedule) {
    {
        std::lock_guard<std::mutex> hold(registryMutex);
        if (ThreadRecord* record = findRecord(thread)) {
            schedule = record->schedule;
            return true;
        }
    }
    int policy;
    sched_param parameter;
    if (pthread_getschedparam(thread, &policy, &parameter) != 0) return false;
    if (policy == SCHED_RR || policy == SCHED_FIFO)
        schedule = {policy, parameter.sched_priority};
    else
        schedule = {SCHED_OTHER, kNormalThreadPriority};
    return true;
}

bool setThreadSchedule(pthread_t thread, const ThreadSchedule& schedule) {
    pid_t tid = 0;
    {
        std::lock_guard<std::mutex> hold(registryMutex);
        lastRequest = {thread, schedule};
        ++requestCount;
        if (ThreadRecord* record = findRecord(thread)) {
            record->schedule = schedule;
            tid = record->tid;
        }
    }
    if (schedule.policy == SCHED_RR || schedule.policy == SCHED_FIFO) {
        sched_param parameter{};
        parameter.sched_priority = std::clamp(schedule.priority, sched_get_priority_min(schedule.policy),
                                              sched_get_priority_max(schedule.policy));
        int result = pthread_setschedparam(thread, schedule.policy, &parameter);
        if (result == 0) return true;
        if (result == ESRCH) return false;
    }
    sched_param ordinary{};
    int result = pthread_setschedparam(thread, SCHED_OTHER, &ordinary);
    if (result == ESRCH) return false;
    // Lowering the nice value needs privilege too; without it the thread keeps the one it has.
    if (tid != 0) setpriority(PRIO_PROCESS, id_t(tid), niceFor(schedule.priority));
    return true;
}

ThreadScheduleRequest lastThreadScheduleRequest() {
    std::lock_guard<std::mutex> hold(registryMutex);
    return lastRequest;
}

int threadScheduleRequestCount() {
    std::lock_guard<std::mutex> hold(registryMutex);
    return requestCount;
}

bool setThreadName(pthread_t thread, const char* name) {
    if (!name) return false;
    char label[16];
    std::strncpy(label, name, sizeof label - 1);
    label[sizeof label - 1] = 0;
    return pthread_setname_np(thread, label) == 0;
}

bool initMonotonicCondition(pthread_cond_t& condition) {
    pthread_condattr_t attributes;
    if (pthread_condattr_init(&attributes) != 0) return false;
    bool made =
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) == 0 && pthread_cond_init(&condition, &attributes) == 0;
    pthread_condattr_destroy(&attributes);
    return made;
}

timespec monotonicDeadline(std::int64_t milliseconds) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    if (milliseconds < 0) milliseconds = 0;
    deadline.tv_sec += time_t(milliseconds / 1000);
    deadline.tv_nsec += long(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

int waitCondition(pthread_cond_t& condition, pthread_mutex_t& mutex, const timespec& deadline) {
    return pthread_cond_timedwait(&condition, &mutex, &deadline);
}

} // namespace plat
