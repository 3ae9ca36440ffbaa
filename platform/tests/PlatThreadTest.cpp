/*
 * Checks deadlines on the monotonic clock and the schedule and name kept for a thread. The
 * schedule test parks a thread on a gate, so that it stays alive while its settings are changed
 * and read, then opens the gate and joins it.
 */
#include "platform/PlatThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace plat;

namespace {

// One signed 64-bit count lets times be subtracted across a change of second.
std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// Blocks (never spins: it may run real-time) until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

void* holdUntilReleased(void* argument) {
    auto* gate = static_cast<Gate*>(argument);
    std::unique_lock<std::mutex> hold(gate->mutex);
    // The condition covers both spurious wakeups and a gate opened before this thread starts to
    // wait.
    gate->opened.wait(hold, [gate] { return gate->open; });
    return nullptr;
}

} // namespace

TEST(PlatThreadTest, DeadlinesSplitMillisecondsIntoSecondsAndNanoseconds) {
    for (std::int64_t milliseconds : {0, 1, 999, 1000, 1999, 3000}) {
        SCOPED_TRACE(milliseconds);
        timespec before;
        // Read before the deadline is made, so the difference can't fall short of the request. No
        // upper limit is checked, as the test may be held up between the two.
        clock_gettime(CLOCK_MONOTONIC, &before);
        timespec deadline = monotonicDeadline(milliseconds);
        EXPECT_GE(deadline.tv_nsec, 0);
        EXPECT_LT(deadline.tv_nsec, 1000000000L);
        EXPECT_GE(nanoseconds(deadline) - nanoseconds(before), milliseconds * 1000000LL);
    }
}

TEST(PlatThreadTest, CreatedThreadsKeepTheScheduleAskedForWhateverTheSystemAllows) {
    // The thread uses this stack object, so the join has to come before it goes out of scope.
    Gate gate;
    pthread_t thread;
    ASSERT_TRUE(createThread(thread, holdUntilReleased, &gate));

    ThreadSchedule schedule;
    ASSERT_TRUE(getThreadSchedule(thread, schedule));
    EXPECT_EQ(schedule, (ThreadSchedule{SCHED_OTHER, kNormalThreadPriority}));

    // Refused without privilege, granted with it: either way the request stands.
    for (ThreadSchedule wanted : {ThreadSchedule{SCHED_FIFO, 60}, ThreadSchedule{SCHED_RR, 39},
                                  ThreadSchedule{SCHED_OTHER, 15}, ThreadSchedule{SCHED_OTHER, 31}}) {
        int before = threadScheduleRequestCount();
        EXPECT_TRUE(setThreadSchedule(thread, wanted));
        EXPECT_EQ(threadScheduleRequestCount(), before + 1);
        EXPECT_TRUE(pthread_equal(lastThreadScheduleRequest().thread, thread));
        EXPECT_EQ(lastThreadScheduleRequest().schedule, wanted);
        ASSERT_TRUE(getThreadSchedule(thread, schedule));
        EXPECT_EQ(schedule, wanted);
    }

    EXPECT_TRUE(setThreadName(thread, "A name longer than the system keeps"));
    char label[16];
    ASSERT_EQ(pthread_getname_np(thread, label, sizeof label), 0);
    // Linux keeps 16 bytes with the terminator, so 15 characters remain and the longer name is
    // cut, not refused.
    EXPECT_STREQ(label, "A name longer t");
    EXPECT_FALSE(setThreadName(thread, nullptr));

    {
        // Set under the mutex, so the change can't slip between the waiter's check and its sleep.
        std::lock_guard<std::mutex> hold(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_one();
    EXPECT_EQ(pthread_join(thread, nullptr), 0);
}
