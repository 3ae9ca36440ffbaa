/*
 * Checks that a condition keeps a signal until one wait takes it, that a timed wait returns false
 * when it runs out, and that reset drops a pending signal. The single-threaded cases probe the
 * stored state with wait(0). The threaded ones run lambdas in FunctionThread objects and join them
 * before the final check.
 */
#include "framework/foundation/FCondition.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

TEST(FConditionTest, SignalGivenBeforeTheWaitIsKept) {
    TestWatchdog watchdog;
    FCondition condition;
    condition.signal();
    condition.wait();
    EXPECT_FALSE(condition.wait(0)) << "the signal was taken";

    condition.signal();
    EXPECT_TRUE(condition.wait(-1));
    condition.signalAll();
    EXPECT_TRUE(condition.wait(0)) << "with nobody waiting, signalAll lets the next one through";
    EXPECT_FALSE(condition.wait(0));
}

TEST(FConditionTest, TimedWaitRunsOutUnsignalled) {
    FCondition condition;
    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(condition.wait(10));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(10));
    EXPECT_EQ(condition.getWaiterCount(), 0);
    // A wait that ran out must leave nothing behind: the next signal is still kept, and for one
    // wait only.
    condition.signal();
    EXPECT_TRUE(condition.wait(10));
    EXPECT_FALSE(condition.wait(0));
}

TEST(FConditionTest, ResetForgetsThePendingSignal) {
    TestWatchdog watchdog;
    FCondition condition;
    condition.signal();
    condition.reset();
    EXPECT_FALSE(condition.wait(0));

    // Reset races with signals from another thread; it must take the mutex like they do.
    FunctionThread signaller([&condition] {
        for (int i = 0; i < 5000; i++)
            condition.signal();
        return 0;
    });
    ASSERT_TRUE(signaller.start("Signaller"));
    for (int i = 0; i < 5000; i++)
        condition.reset();
    EXPECT_TRUE(signaller.join());
    // Either loop may finish last, so a signal can still be pending after the join; this reset
    // makes the final check independent of timing.
    condition.reset();
    EXPECT_FALSE(condition.wait(0));
}

TEST(FConditionTest, SignalLetsOneWaiterThroughAndSignalAllEveryWaiter) {
    TestWatchdog watchdog;
    FCondition condition;
    std::atomic<int> passed{0};
    auto waitOnce = [&] {
        // A wait that times out is not counted, so passed holds only the threads let through by a
        // signal.
        if (condition.wait(20000)) ++passed;
        return 0;
    };
    std::vector<std::unique_ptr<FunctionThread>> waiters;
    for (int i = 0; i < 3; i++) {
        waiters.push_back(std::make_unique<FunctionThread>(waitOnce));
        ASSERT_TRUE(waiters.back()->start("Waiter"));
    }
    pollUntil([&] { return condition.getWaiterCount() == 3; });

    condition.signal();
    pollUntil([&] { return passed == 1; });
    EXPECT_EQ(condition.getWaiterCount(), 2);

    waiters.push_back(std::make_unique<FunctionThread>(waitOnce));
    ASSERT_TRUE(waiters.back()->start("Waiter"));
    // Two remaining waiters plus the new one make 3. All must be waiting before signalAll, since a
    // late one could find the signal already cleared.
    pollUntil([&] { return condition.getWaiterCount() == 3; });
    condition.signalAll();
    for (auto& waiter : waiters)
        EXPECT_TRUE(waiter->join());
    EXPECT_EQ(passed, 4);
    EXPECT_FALSE(condition.wait(0)) << "the last woken waiter clears the signal";
}
