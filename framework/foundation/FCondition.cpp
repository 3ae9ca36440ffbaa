#include "framework/foundation/FCondition.h"

#include "platform/PlatThread.h"

FCondition::FCondition() {
    pthread_mutex_init(&mutex, nullptr);
    if (!plat::initMonotonicCondition(condition)) pthread_cond_init(&condition, nullptr);
}

FCondition::~FCondition() {
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

void FCondition::signal() {
    plat::MutexHold hold(mutex);
    signalCount = 1;
    pthread_cond_signal(&condition);
}

void FCondition::signalAll() {
    plat::MutexHold hold(mutex);
    signalCount = waiters + 1;
    pthread_cond_broadcast(&condition);
}

void FCondition::wait() {
    waitUntil(nullptr);
}

bool FCondition::wait(int32 milliseconds) {
    if (milliseconds < 0) return waitUntil(nullptr);
    timespec deadline = plat::monotonicDeadline(milliseconds);
    return waitUntil(&deadline);
}

// Taken under the mutex, like every other change of the counts: an unguarded store could be lost
// against a signal given at the same moment.
void FCondition::reset() {
    plat::MutexHold hold(mutex);
    signalCount = 0;
}

int32 FCondition::getWaiterCount() {
    plat::MutexHold hold(mutex);
    return waiters;
}

bool FCondition::waitUntil(const timespec* deadline) {
    plat::MutexHold hold(mutex);
    // Counts this thread among the waiters for as long as it waits, also when a cancelled thread
    // unwinds out of the wait.
    struct Waiting {
        int32& waiters;
        bool counted = true;
        explicit Waiting(int32& count) : waiters(count) { ++waiters; }
        ~Waiting() {
            if (counted) --waiters;
        }
    } waiting(waiters);

    while (signalCount == 0) {
        if (!deadline)
            pthread_cond_wait(&condition, &mutex);
        else if (plat::waitCondition(condition, mutex, *deadline) != 0 && signalCount == 0)
            return false;
    }
    // The last of the woken waiters clears the signal.
    waiting.counted = false;
    if (--waiters == 0)
        signalCount = 0;
    else
        --signalCount;
    return true;
}
