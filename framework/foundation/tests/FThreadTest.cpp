/*
 * Checks the life of a thread object: starting, naming, scheduling, joining, cancelling and its
 * place in the process-wide list. Scheduling is checked by counting the requests made to the
 * platform layer, while a held thread stays alive until its condition is signalled. Tests that
 * start threads first create a watchdog, so a deadlock ends the process instead of hanging the
 * run.
 */
#include "framework/foundation/FThread.h"

#include "framework/foundation/FCondition.h"
#include "framework/foundation/tests/FThreadTestSupport.h"
#include "platform/PlatThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace {

// A thread that stays alive until released, so its schedule can be looked at.
class HeldThread : public FThread {
public:
    int32 run() override {
        // The time limit lets the thread end even if a failed assertion leaves the test before it
        // signals.
        release.wait(20000);
        return 0;
    }
    FCondition release;
};

class NamedThread : public FThread {
public:
    const char* getName() const override { return "File system monitor"; }
};

} // namespace

TEST(FThreadTest, IdleThreadHasDefaultLevelAndJoinsAtOnce) {
    FThread thread;
    EXPECT_EQ(thread.getPriority(), 2);
    EXPECT_EQ(thread.getHandle(), pthread_t{});
    EXPECT_EQ(thread.getName(), nullptr);
    // With no thread started there is nothing to wait for, so join succeeds.
    EXPECT_TRUE(thread.join());
    // Stored for start, but there is no thread to apply it to.
    EXPECT_FALSE(thread.setPriority(4));
    EXPECT_EQ(thread.getPriority(), 4);
    // Cancelling must also be harmless before any start.
    thread.cancel();
}

TEST(FThreadTest, RunsBodyUnderItsNameAndJoins) {
    TestWatchdog watchdog;
    struct Case {
        const char* name;
        const char* systemName;
    };
    // Linux keeps 16 bytes for a thread name, terminator included, so the second name is cut to
    // its first 15 characters, "Network Message".
    const Case cases[] = {{"Send Message", "Send Message"}, {"Network Message Receiver", "Network Message"}};
    for (const Case& c : cases) {
        std::string seenName;
        bool ran = false;
        // The body writes seenName and ran without a lock. The test may read them only after join,
        // which orders those writes before the reads.
        FunctionThread thread([&] {
            char label[16] = {};
            pthread_getname_np(pthread_self(), label, sizeof label);
            seenName = label;
            ran = true;
            return 7;
        });
        ASSERT_TRUE(thread.start(c.name));
        EXPECT_NE(thread.getHandle(), pthread_t{});
        EXPECT_FALSE(thread.start(c.name)) << "a second start would orphan the first thread";
        EXPECT_TRUE(thread.join());
        // Joining again after the thread has ended still succeeds.
        EXPECT_TRUE(thread.join());
        EXPECT_TRUE(ran);
        EXPECT_EQ(seenName, c.systemName);
        EXPECT_FALSE(thread.setPriority(3)) << "the thread has ended";
    }
    EXPECT_STREQ(NamedThread().getName(), "File system monitor");
}

TEST(FThreadTest, EachLevelAsksForItsPolicyAndPriority) {
    TestWatchdog watchdog;
    struct Case {
        int32 level;
        int policy;
        int priority;
    };
    // Levels 0 to 2 stay in the ordinary class and differ in priority alone; levels 3 to 5 move to
    // the round-robin real-time class.
    const Case cases[] = {{0, SCHED_OTHER, 15}, {1, SCHED_OTHER, 27}, {2, SCHED_OTHER, 31},
                          {3, SCHED_RR, 35},    {4, SCHED_RR, 39},    {5, SCHED_RR, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        HeldThread thread;
        // The call answers false as no thread exists yet, but the level is stored and start
        // applies it.
        EXPECT_FALSE(thread.setPriority(c.level));
        // The counter keeps running across tests, so only the difference made by start is
        // compared.
        int before = plat::threadScheduleRequestCount();
        ASSERT_TRUE(thread.start("Level"));
        const plat::ThreadSchedule expected{c.policy, c.priority};
        if (c.level == 2) {
            // A new thread already runs in the ordinary class at 31.
            EXPECT_EQ(plat::threadScheduleRequestCount(), before);
        } else {
            EXPECT_EQ(plat::threadScheduleRequestCount(), before + 1);
            plat::ThreadScheduleRequest request = plat::lastThreadScheduleRequest();
            // Thread handles are opaque, so they are compared with pthread_equal.
            EXPECT_TRUE(pthread_equal(request.thread, thread.getHandle()));
            EXPECT_EQ(request.schedule, expected);
        }
        plat::ThreadSchedule current;
        ASSERT_TRUE(plat::getThreadSchedule(thread.getHandle(), current));
        EXPECT_EQ(current, expected);
        // Without the signal, join would wait until the body's time limit.
        thread.release.signal();
        EXPECT_TRUE(thread.join());
    }
}

TEST(FThreadTest, LevelChangesOnARunningThreadCallOnlyWhenTheScheduleDiffers) {
    TestWatchdog watchdog;
    HeldThread thread;
    ASSERT_TRUE(thread.start("Levels"));

    int before = plat::threadScheduleRequestCount();
    EXPECT_TRUE(thread.setPriority(4));
    EXPECT_EQ(plat::threadScheduleRequestCount(), before + 1);
    EXPECT_EQ(plat::lastThreadScheduleRequest().schedule, (plat::ThreadSchedule{SCHED_RR, 39}));

    EXPECT_TRUE(thread.setPriority(2));
    EXPECT_EQ(plat::threadScheduleRequestCount(), before + 2);
    EXPECT_EQ(plat::lastThreadScheduleRequest().schedule, (plat::ThreadSchedule{SCHED_OTHER, 31}));

    // Level 2 is already in force, so the call succeeds without a new request and the count stays
    // at before + 2.
    EXPECT_TRUE(thread.setPriority(2));
    EXPECT_EQ(plat::threadScheduleRequestCount(), before + 2);

    // Stored, but no level of the table.
    EXPECT_TRUE(thread.setPriority(9));
    EXPECT_EQ(thread.getPriority(), 9);
    // A level outside the table reaches the stored value but causes no request, so the thread
    // keeps its schedule.
    EXPECT_EQ(plat::threadScheduleRequestCount(), before + 2);

    thread.release.signal();
    EXPECT_TRUE(thread.join());
}

TEST(FThreadTest, ProcessListHoldsEveryThreadObject) {
    TestWatchdog watchdog;
    // Other thread objects may already exist, so the counts below are relative to this one.
    int32 before = FThread::countThreads();
    auto* first = new FThread;
    {
        FThread second;
        EXPECT_EQ(FThread::countThreads(), before + 2);
        EXPECT_TRUE(FThread::isListed(first));
        EXPECT_TRUE(FThread::isListed(&second));
    }
    EXPECT_EQ(FThread::countThreads(), before + 1);
    delete first;
    EXPECT_FALSE(FThread::isListed(first));
    EXPECT_EQ(FThread::countThreads(), before);

    // Thread objects made and destroyed on many threads at once.
    std::vector<FunctionThread*> makers;
    // Eight threads each create and destroy 200 objects, 1600 in all, while the makers are listed
    // too. If the list were changed without a lock, entries could be lost or left over and the
    // final count would not return to its start.
    for (int i = 0; i < 8; i++) {
        makers.push_back(new FunctionThread([] {
            for (int j = 0; j < 200; j++) {
                FThread local;
                if (!FThread::isListed(&local)) return 1;
            }
            return 0;
        }));
    }
    for (FunctionThread* maker : makers)
        ASSERT_TRUE(maker->start("Maker"));
    for (FunctionThread* maker : makers) {
        // Join must come before delete, since the running body belongs to the object.
        EXPECT_TRUE(maker->join());
        delete maker;
    }
    EXPECT_EQ(FThread::countThreads(), before);
}

TEST(FThreadTest, CancelEndsASleepingThread) {
    TestWatchdog watchdog;
    std::atomic<bool> woke{false};
    FunctionThread sleeper([&woke] {
        // The flag is set only after the sleep, so it stays false whether the cancel arrives
        // before the sleep or during it.
        FThread::sleep(-1);
        woke = true;
        return 0;
    });
    ASSERT_TRUE(sleeper.start("Sleeper"));
    sleeper.cancel();
    EXPECT_TRUE(sleeper.join());
    EXPECT_FALSE(woke);
}

TEST(FThreadTest, SleepBlocksAtLeastThatLong) {
    auto begin = std::chrono::steady_clock::now();
    FThread::sleep(20);
    // A sleep may overrun on a busy machine, so only the lower bound is checked, on a clock that
    // cannot be set back.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(20));
    FThread::sleep(0);
}
