#include "framework/foundation/FThread.h"

#include "framework/foundation/FLock.h"
#include "framework/object/CmTLinkedList.h"
#include "platform/PlatModuleEnd.h"
#include "platform/PlatThread.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <unistd.h>

namespace {

// The scheduling class and priority of each level.
constexpr plat::ThreadSchedule kLevelSchedules[] = {
    {SCHED_OTHER, 15}, {SCHED_OTHER, 27}, {SCHED_OTHER, 31}, {SCHED_RR, 35}, {SCHED_RR, 39}, {SCHED_RR, 48},
};

// Not destroyed with the statics, so thread objects may come and go during static destruction;
// freed at the module's end.
struct ThreadListLock {
    FLock lock{"FLock"};
};
std::atomic<ThreadListLock*> listLock{nullptr};

FLock& threadListLock() {
    return plat::moduleSingleton(listLock).lock;
}

// Made with the first thread object and freed when the last one leaves.
CmTLinkedList<FThread*>* threadList = nullptr;

} // namespace

FThread::FThread() {
    FLock& lock = threadListLock();
    lock.lock();
    if (!threadList) threadList = new (std::nothrow) CmTLinkedList<FThread*>;
    if (threadList) threadList->add(this);
    lock.unlock();
}

FThread::~FThread() {
    FLock& lock = threadListLock();
    lock.lock();
    if (threadList) {
        threadList->remove(this);
        if (threadList->isEmpty()) {
            delete threadList;
            threadList = nullptr;
        }
    }
    lock.unlock();
}

void* FThread::entry(void* thread) {
    auto* self = static_cast<FThread*>(thread);
    self->startGate.wait();
    // The object may be gone once run returns: a thread may release itself.
    return reinterpret_cast<void*>(std::intptr_t(self->run()));
}

bool FThread::start(const char* name) {
    if (created) return false;
    started = true;
    pthread_t thread;
    if (!plat::createThread(thread, entry, this)) return false;
    handle = thread;
    created = true;
    if (name) plat::setThreadName(handle, name);
    applyPriority();
    // The thread may run to its end and destroy this object from here on.
    startGate.signal();
    return true;
}

bool FThread::setPriority(int32 newLevel) {
    level = newLevel;
    if (!created || joined) return false;
    applyPriority();
    return true;
}

void FThread::applyPriority() {
    if (level < kLowestPriority || level > kHighestPriority) return;
    const plat::ThreadSchedule& wanted = kLevelSchedules[level];
    plat::ThreadSchedule current;
    if (plat::getThreadSchedule(handle, current) && current == wanted) return;
    plat::setThreadSchedule(handle, wanted);
}

void FThread::adoptCallingThread() {
    started = true;
    created = true;
    joined = true;
    handle = pthread_self();
}

bool FThread::join() {
    if (!started) return true;
    if (!created) return false;
    if (joined) return true;
    joined = pthread_join(handle, nullptr) == 0;
    return joined;
}

void FThread::cancel() {
    if (created && !joined) pthread_cancel(handle);
}

// A plain monotonic sleep: nothing shared that a sleeper cancelled meanwhile could leave held.
void FThread::sleep(int32 milliseconds) {
    if (milliseconds < 0) {
        for (;;)
            pause();
    }
    timespec deadline = plat::monotonicDeadline(milliseconds);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

int32 FThread::countThreads() {
    FLock& lock = threadListLock();
    lock.lock();
    int32 count = threadList ? threadList->getCount() : 0;
    lock.unlock();
    return count;
}

bool FThread::isListed(const FThread* thread) {
    FLock& lock = threadListLock();
    lock.lock();
    bool listed = threadList && threadList->contains(const_cast<FThread*>(thread));
    lock.unlock();
    return listed;
}
