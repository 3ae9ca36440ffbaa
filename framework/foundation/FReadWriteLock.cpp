#include "framework/foundation/FReadWriteLock.h"

#include "platform/PlatThread.h"

// Waiters sleep on condition variables of the guard itself, so a release between a waiter's
// check and its sleep cannot be missed.
FReadWriteLock::FReadWriteLock() {
    pthread_mutex_init(&guard, nullptr);
    pthread_cond_init(&readersCondition, nullptr);
    pthread_cond_init(&writersCondition, nullptr);
}

FReadWriteLock::~FReadWriteLock() {
    pthread_cond_destroy(&writersCondition);
    pthread_cond_destroy(&readersCondition);
    pthread_mutex_destroy(&guard);
}

void FReadWriteLock::lockRead() {
    plat::MutexHold hold(guard);
    pthread_t self = pthread_self();
    while (writerDepth > 0 && !pthread_equal(writer, self)) {
        ++waitingReaders;
        pthread_cond_wait(&readersCondition, &guard);
        --waitingReaders;
    }
    ++readers;
}

void FReadWriteLock::unlockRead() {
    plat::MutexHold hold(guard);
    if (readers > 0) --readers;
    if (waitingWriters > 0) pthread_cond_broadcast(&writersCondition);
}

void FReadWriteLock::lockWrite() {
    plat::MutexHold hold(guard);
    pthread_t self = pthread_self();
    // The writer comes back in even when it holds read locks of its own: nobody else can.
    if (writerDepth > 0 && pthread_equal(writer, self)) {
        ++writerDepth;
        return;
    }
    while (readers > 0 || writerDepth > 0) {
        ++waitingWriters;
        pthread_cond_wait(&writersCondition, &guard);
        --waitingWriters;
    }
    writer = self;
    writerDepth = 1;
}

void FReadWriteLock::unlockWrite() {
    plat::MutexHold hold(guard);
    if (writerDepth > 0) --writerDepth;
    if (writerDepth > 0) return;
    writer = pthread_t{};
    if (waitingWriters > 0) pthread_cond_broadcast(&writersCondition);
    if (waitingReaders > 0) pthread_cond_broadcast(&readersCondition);
}
