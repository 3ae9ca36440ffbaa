#pragma once

#include <cstdint>
#include <pthread.h>

// A condition signal of the driver: one waiter woken by a signal or by its time running out.
class ASIOSignal {
public:
    ASIOSignal();
    ~ASIOSignal();
    ASIOSignal(const ASIOSignal&) = delete;
    ASIOSignal& operator=(const ASIOSignal&) = delete;

    void signal();
    // Waits at most that many nanoseconds for a signal; true when it was signalled.
    bool wait(long nanoseconds);
    void reset();

private:
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    std::int32_t signalled = 0;
};
