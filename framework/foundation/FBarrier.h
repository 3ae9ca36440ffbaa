#pragma once

#include "framework/foundation/FTypes.h"

#include <pthread.h>

// Holds each participant until all of them have arrived; usable again at once for the next round.
class FBarrier {
public:
    explicit FBarrier(int32 participants);
    ~FBarrier();
    FBarrier(const FBarrier&) = delete;
    FBarrier& operator=(const FBarrier&) = delete;

    // Returns when the round this caller joined is complete. With fewer than two participants
    // nobody waits.
    void wait();

private:
    int32 participants;
    int32 arrived = 0;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    // Counts completed rounds, so a waiter woken late cannot mistake the next round for its own.
    uint32 round = 0;
};
