/*
 * Checks that a lock can be taken again by the thread that holds it, and that it keeps other
 * threads out until it has been unlocked as often as it was locked. Ownership belongs to a thread,
 * so the tests probe from a second one.
 */
#include "framework/foundation/FLock.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Whether another thread can take the lock at this moment.
bool takenElsewhere(FLock& lock) {
    std::atomic<bool> taken{false};
    FunctionThread other([&] {
        taken = lock.tryLock();
        // The probing thread has to give the lock back itself, since it is the holder.
        if (taken) lock.unlock();
        return 0;
    });
    other.start("Probe");
    other.join();
    return taken;
}

} // namespace

TEST(FLockTest, HolderLocksAgainAndMustUnlockAsOften) {
    TestWatchdog watchdog;
    FLock plain;
    FRecursiveLock named;
    for (FLock* lock : {&plain, static_cast<FLock*>(&named)}) {
        lock->lock();
        lock->lock();
        // This is the third hold, so two unlocks are not enough to let another thread in.
        EXPECT_TRUE(lock->tryLock());
        EXPECT_FALSE(takenElsewhere(*lock));
        lock->unlock();
        lock->unlock();
        EXPECT_FALSE(takenElsewhere(*lock)) << "still held once";
        lock->unlock();
        EXPECT_TRUE(takenElsewhere(*lock));
    }
}

TEST(FLockTest, CounterStaysExactUnderContention) {
    TestWatchdog watchdog;
    FLock lock;
    // Deliberately not atomic: only the lock keeps increments from being lost, and the total must
    // be 8 * 5000 = 40000.
    long counter = 0;
    constexpr int kThreads = 8;
    constexpr int kRounds = 5000;
    std::vector<std::unique_ptr<FunctionThread>> threads;
    for (int i = 0; i < kThreads; i++) {
        threads.push_back(std::make_unique<FunctionThread>([&] {
            for (int j = 0; j < kRounds; j++) {
                lock.lock();
                lock.lock();
                ++counter;
                lock.unlock();
                lock.unlock();
            }
            return 0;
        }));
        ASSERT_TRUE(threads.back()->start("Counter"));
    }
    for (auto& thread : threads)
        EXPECT_TRUE(thread->join());
    EXPECT_EQ(counter, long(kThreads) * kRounds);
}
