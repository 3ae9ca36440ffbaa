#pragma once

#include <pthread.h>

// The recursive mutex that guards shared structures: a thread may lock again what it holds and
// unlocks as often as it locked.
class FLock {
public:
    // The name only tells creators apart in a debugger; it is not kept.
    explicit FLock(const char* name = "FLock");
    ~FLock();
    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock();
    void unlock();
    // True when the lock was taken (also when the calling thread holds it already).
    bool tryLock();

private:
    pthread_mutex_t mutex;
};

// The same lock, made under its own name.
class FRecursiveLock : public FLock {
public:
    FRecursiveLock() : FLock("FRecursiveLock") {}
};
