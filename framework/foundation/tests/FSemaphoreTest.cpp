/*
 * Checks a counting semaphore, first from one thread and then with several threads competing for
 * its units. A wait of 0 only tries, a positive number limits the wait, and -1 waits until a unit
 * arrives. The tests often end by draining the semaphore with waits of 0, which shows the exact
 * number of units left.
 */
#include "framework/foundation/FSemaphore.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

TEST(FSemaphoreTest, UnitsAreCountedAndSignalledInBulk) {
    FSemaphore semaphore(2);
    ASSERT_TRUE(semaphore.isValid());
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0));
    semaphore.signal(3);
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0));
    // Zero and negative amounts must neither add nor take away units, so the next try still fails.
    semaphore.signal(0);
    semaphore.signal(-4);
    EXPECT_FALSE(semaphore.wait(0));

    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.wait(10));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(10));
}

TEST(FSemaphoreTest, InvalidSemaphoreNeverBlocks) {
    TestWatchdog watchdog;
    // A negative start count makes the semaphore invalid. Even the unlimited wait must then return
    // false at once, and a signal has no effect.
    FSemaphore semaphore(-1);
    EXPECT_FALSE(semaphore.isValid());
    semaphore.signal(1);
    EXPECT_FALSE(semaphore.wait(-1));
    EXPECT_FALSE(semaphore.wait(0));
}

TEST(FSemaphoreTest, SignalWakesABlockedWaiter) {
    TestWatchdog watchdog;
    FSemaphore semaphore(0);
    std::atomic<bool> taken{false};
    FunctionThread waiter([&] {
        taken = semaphore.wait(-1);
        return 0;
    });
    ASSERT_TRUE(waiter.start("Waiter"));
    // The waiter may not have reached its wait yet. That makes no difference, because the unit is
    // kept until someone takes it.
    semaphore.signal(1);
    EXPECT_TRUE(waiter.join());
    EXPECT_TRUE(taken);
    EXPECT_FALSE(semaphore.wait(0)) << "the unit went to the waiter";
}

TEST(FSemaphoreTest, NeverLetsMoreThreadsInThanUnits) {
    TestWatchdog watchdog;
    constexpr int kRounds = 1000;
    for (int32 units : {1, 3}) {
        SCOPED_TRACE(units);
        FSemaphore semaphore(units);
        std::atomic<int> inside{0};
        std::atomic<int> most{0};
        std::atomic<int> timedOut{0};
        long counter = 0;
        // With three units several threads are inside at once, so the plain counter needs a guard
        // of its own with a single unit.
        FSemaphore counterGuard(1);
        std::vector<std::unique_ptr<FunctionThread>> threads;
        for (int i = 0; i < 8; i++) {
            threads.push_back(std::make_unique<FunctionThread>([&] {
                for (int j = 0; j < kRounds; j++) {
                    // Timed waits take part too; those that run out simply skip a round.
                    if (!semaphore.wait(j % 2 ? -1 : 5)) {
                        ++timedOut;
                        continue;
                    }
                    int now = ++inside;
                    // Raises most to now unless it is already as high. A failed exchange loads the
                    // current value into seen, so the test is repeated against it: if another
                    // thread has stored 3 meanwhile, a thread with 2 stops.
                    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                    }
                    counterGuard.wait(-1);
                    ++counter;
                    counterGuard.signal(1);
                    // Leaves the count before giving the unit back. Otherwise the next thread
                    // could enter first and push most above the number of units.
                    --inside;
                    semaphore.signal(1);
                }
                return 0;
            }));
            ASSERT_TRUE(threads.back()->start("Contender"));
        }
        for (auto& thread : threads)
            EXPECT_TRUE(thread->join());
        EXPECT_LE(most, units);
        // Every round ends either in the counter or as a timeout, 8000 in all.
        EXPECT_EQ(counter + timedOut, 8 * kRounds);
        for (int i = 0; i < units; i++)
            EXPECT_TRUE(semaphore.wait(0)) << "every unit came back";
        EXPECT_FALSE(semaphore.wait(0));
    }
}
