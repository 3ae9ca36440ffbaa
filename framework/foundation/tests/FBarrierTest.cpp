/*
 * Checks that a barrier holds its callers until the set number has arrived, that it works round
 * after round, and that counts of one or less do not block. The threads share atomic counters with
 * the test, which joins them before it reads the final values.
 */
#include "framework/foundation/FBarrier.h"

#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

TEST(FBarrierTest, CallersWaitForTheLastArrival) {
    TestWatchdog watchdog;
    FBarrier barrier(3);
    std::atomic<int> passed{0};
    std::vector<std::unique_ptr<FunctionThread>> early;
    for (int i = 0; i < 2; i++) {
        early.push_back(std::make_unique<FunctionThread>([&] {
            barrier.wait();
            ++passed;
            return 0;
        }));
        ASSERT_TRUE(early.back()->start("Early"));
    }
    // Gives both threads time to slip through a barrier that does not hold. A slow start cannot
    // fail the test, as passed then stays 0 anyway.
    FThread::sleep(20);
    EXPECT_EQ(passed, 0);
    barrier.wait();
    for (auto& thread : early)
        EXPECT_TRUE(thread->join());
    EXPECT_EQ(passed, 2);
}

TEST(FBarrierTest, RoundsNeverOverlapUnderContention) {
    TestWatchdog watchdog;
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    FBarrier barrier(kThreads);
    std::atomic<int> arrivals{0};
    std::atomic<int> overlaps{0};
    std::vector<std::unique_ptr<FunctionThread>> threads;
    for (int i = 0; i < kThreads; i++) {
        threads.push_back(std::make_unique<FunctionThread>([&] {
            for (int round = 0; round < kRounds; round++) {
                // Counted before the wait, so whoever gets through finds all arrivals of the round
                // included.
                ++arrivals;
                barrier.wait();
                // Everybody has arrived for this round, nobody can be past the next one yet.
                int seen = arrivals;
                // With 8 threads the first round must see 8 to 15: 16 would need this thread's own
                // next arrival.
                if (seen < kThreads * (round + 1) || seen >= kThreads * (round + 2)) ++overlaps;
            }
            return 0;
        }));
        ASSERT_TRUE(threads.back()->start("Round"));
    }
    for (auto& thread : threads)
        EXPECT_TRUE(thread->join());
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(arrivals, kThreads * kRounds);
}

TEST(FBarrierTest, SingleOrNoParticipantNeverWaits) {
    TestWatchdog watchdog;
    for (int32 participants : {1, 0, -2}) {
        FBarrier barrier(participants);
        barrier.wait();
        barrier.wait();
    }
}
