#pragma once

#include "framework/foundation/FTypes.h"

#include <pthread.h>

// A counting semaphore that serves its waiters first come, first served.
class FSemaphore {
public:
    // A negative initial count makes no semaphore: it is then not valid.
    explicit FSemaphore(int32 initialCount);
    ~FSemaphore();
    FSemaphore(const FSemaphore&) = delete;
    FSemaphore& operator=(const FSemaphore&) = delete;

    bool isValid() const { return valid; }
    // Takes one unit, waiting at most that long; a negative time waits without limit. False on
    // time-out or when the semaphore is not valid.
    bool wait(int32 milliseconds);
    // Releases n units, one at a time, each to the longest-waiting thread; nothing when n < 1 or
    // the semaphore is not valid.
    void signal(int32 n);

private:
    // One waiting thread, on its own stack, queued in arrival order and woken on its own, so a
    // unit wakes exactly the thread it goes to.
    struct Waiter {
        Waiter* next;
        bool granted;
        pthread_cond_t wake;
    };

    void unlink(Waiter* waiter);

    pthread_mutex_t mutex;
    Waiter* head = nullptr;
    Waiter* tail = nullptr;
    int32 count = 0;
    bool valid = false;
};
