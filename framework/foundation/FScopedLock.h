#pragma once

#include "framework/foundation/FLock.h"

// Holds an FLock for a scope, so that every return path unlocks it.
class FScopedLock {
public:
    explicit FScopedLock(FLock& lock) : lock(lock) { lock.lock(); }
    ~FScopedLock() { lock.unlock(); }
    FScopedLock(const FScopedLock&) = delete;
    FScopedLock& operator=(const FScopedLock&) = delete;

private:
    FLock& lock;
};
