#pragma once

#include "framework/foundation/FTypes.h"

#include <pthread.h>

// Many readers or one writer. The writer may lock again for writing and may lock for reading
// while it writes; a thread that only reads must not ask for the write lock.
class FReadWriteLock {
public:
    FReadWriteLock();
    ~FReadWriteLock();
    FReadWriteLock(const FReadWriteLock&) = delete;
    FReadWriteLock& operator=(const FReadWriteLock&) = delete;

    void lockRead();
    void unlockRead();
    void lockWrite();
    void unlockWrite();

private:
    pthread_mutex_t guard;
    pthread_cond_t readersCondition;
    pthread_cond_t writersCondition;
    pthread_t writer{};
    int32 readers = 0;
    int32 writerDepth = 0;
    int32 waitingReaders = 0;
    int32 waitingWriters = 0;
};
