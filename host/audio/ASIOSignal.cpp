/*
 * Latches each signal in a flag under the mutex, so one sent before the wait begins is not lost;
 * several signals before a wait count as one.
 */
#include "host/audio/ASIOSignal.h"

#include "platform/PlatThread.h"

ASIOSignal::ASIOSignal() {
    pthread_mutex_init(&mutex, nullptr);
    plat::initMonotonicCondition(condition);
}

ASIOSignal::~ASIOSignal() {
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

void ASIOSignal::signal() {
    plat::MutexHold hold(mutex);
    signalled = 1;
    pthread_cond_signal(&condition);
}

bool ASIOSignal::wait(long nanoseconds) {
    // The time-out is an absolute deadline on the clock the condition waits on.
    timespec deadline = plat::monotonicDeadline(0);
    // The sum may exceed a second and carries over: 700000000 plus 1.5 s gives 1200000000, so two
    // seconds are added and 200000000 remains.
    const long total = deadline.tv_nsec + (nanoseconds > 0 ? nanoseconds % 1000000000L : 0);
    deadline.tv_sec += (nanoseconds > 0 ? nanoseconds / 1000000000L : 0) + total / 1000000000L;
    deadline.tv_nsec = total % 1000000000L;
    plat::MutexHold hold(mutex);
    while (!signalled)
        if (plat::waitCondition(condition, mutex, deadline) != 0) break;
    // The flag decides, not the wait's result, so a signal arriving just at the time-out still
    // counts.
    const bool woken = signalled != 0;
    signalled = 0;
    return woken;
}

void ASIOSignal::reset() {
    plat::MutexHold hold(mutex);
    signalled = 0;
}
