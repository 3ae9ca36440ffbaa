#include "framework/foundation/FBarrier.h"

#include "platform/PlatThread.h"

FBarrier::FBarrier(int32 participants) : participants(participants) {
    pthread_mutex_init(&mutex, nullptr);
    pthread_cond_init(&condition, nullptr);
}

FBarrier::~FBarrier() {
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

void FBarrier::wait() {
    plat::MutexHold hold(mutex);
    uint32 joined = round;
    if (++arrived >= participants) {
        arrived = 0;
        ++round;
        pthread_cond_broadcast(&condition);
        return;
    }
    while (round == joined)
        pthread_cond_wait(&condition, &mutex);
}
