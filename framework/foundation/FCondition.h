#pragma once

#include "framework/foundation/FTypes.h"

#include <pthread.h>

// An event threads wait on. It remembers a signal given while nobody waits and lets the next
// waiter through; timed waits run on the monotonic clock.
class FCondition {
public:
    FCondition();
    ~FCondition();
    FCondition(const FCondition&) = delete;
    FCondition& operator=(const FCondition&) = delete;

    // Lets one waiter through, or the next to come when nobody waits.
    void signal();
    // Lets every current waiter through, or the next to come when nobody waits.
    void signalAll();
    void wait();
    // Waits at most that long from now; a negative time waits without limit. False when the time
    // ran out unsignalled; the signal count is then left as it was.
    bool wait(int32 milliseconds);
    // Forgets a signal nobody has taken.
    void reset();
    // How many threads wait at this moment.
    int32 getWaiterCount();

private:
    // Waits until signalled or, with a deadline, until it passes; takes the wake when signalled.
    bool waitUntil(const timespec* deadline);

    pthread_mutex_t mutex;
    pthread_cond_t condition;
    int32 signalCount = 0;
    int32 waiters = 0;
};
