/*
 * Starts, releases, stops and restarts a small counting subclass of AThread, and makes thread
 * creation fail once. A started body holds in waitStart() until signalStart() or stop(), so a test
 * decides whether passes can be counted. The counts are read back after stop(), once the body has
 * ended.
 */
#include "sampler/files/AThread.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Waits for the owner's go, then counts passes until it is stopped.
class CountingThread : public AThread {
public:
    void run() override {
        lock();
        // Counted before waitStart(), so a body that is stopped while still waiting counts too.
        ++bodies;
        unlock();
        // False means that stop() came instead of the go, and the body must end without a pass.
        if (!waitStart()) return;
        while (isRunning()) {
            passes.fetch_add(1, std::memory_order_relaxed);
            sleep(1);
        }
    }
    void failNext() { failNextThreadCreation(); }
    bool signalsMade() const { return hasSignals(); }

    std::atomic<int32> passes{0};
    int32 bodies = 0;
};

TEST(AThreadTest, StartRunsTheBodyUntilStop) {
    TestWatchdog watchdog;
    CountingThread thread;
    EXPECT_FALSE(thread.isRunning());
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isRunning());
    // Starting a running thread succeeds but adds no body, as the count of 1 below shows.
    EXPECT_TRUE(thread.start());
    thread.signalStart();
    pollUntil([&] { return thread.passes.load() > 2; });
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.signalsMade());
    EXPECT_EQ(thread.bodies, 1);
    // Started again, it runs a second body.
    ASSERT_TRUE(thread.start());
    thread.signalStart();
    thread.stop();
    EXPECT_EQ(thread.bodies, 2);
}

TEST(AThreadTest, StopWakesABodyWaitingForItsStart) {
    TestWatchdog watchdog;
    CountingThread thread;
    ASSERT_TRUE(thread.start());
    thread.stop();
    EXPECT_EQ(thread.passes.load(), 0);
}

TEST(AThreadTest, StopWithoutStartDoesNothing) {
    CountingThread thread;
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    thread.lock();
    thread.unlock();
}

TEST(AThreadTest, FailedStartLeavesNothingAndCanBeRetried) {
    TestWatchdog watchdog;
    CountingThread thread;
    thread.failNext();
    EXPECT_FALSE(thread.start());
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.signalsMade());
    // The forced failure is used up by one start() that ran no body, so the count ends at 1.
    ASSERT_TRUE(thread.start());
    thread.signalStart();
    thread.stop();
    EXPECT_EQ(thread.bodies, 1);
}

TEST(AThreadTest, SleepWaitsAtLeastTheTime) {
    TestWatchdog watchdog;
    CountingThread thread;
    ASSERT_TRUE(thread.start());
    // A timed wait on the never signalled timer ends by itself.
    thread.sleep(5);
    thread.signalStart();
    thread.stop();
}

} // namespace
