#include "framework/foundation/FWorkerThread.h"

#include "framework/foundation/tests/FThreadTestSupport.h"
#include "framework/foundation/tests/FWorkerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Tells when terminate has deleted the worker.
class ProbedWorker : public FWorkerThread {
public:
    ProbedWorker(std::atomic<bool>& deleted, int32 startLevel = kDefaultPriority)
        : FWorkerThread("Name lookups", startLevel), deleted(deleted) {}

protected:
    ~ProbedWorker() override { deleted = true; }

private:
    std::atomic<bool>& deleted;
};

// A worker whose first job is held running, so that later jobs queue up behind it.
struct BusyWorker {
    std::atomic<bool> deleted{false};
    JobLog log;
    ProbedWorker* worker = new ProbedWorker(deleted);
    LoggedJob* first = new LoggedJob(log, "A", true);

    BusyWorker() {
        EXPECT_TRUE(worker->addJob(first, 0));
        log.waitFor("perform A");
    }
    void add(const char* name) { EXPECT_TRUE(worker->addJob(new LoggedJob(log, name), 0)); }
    void waitFreed(int jobs) {
        pollUntil([&] {
            int freed = 0;
            for (const std::string& event : log.snapshot())
                freed += event.rfind("free ", 0) == 0;
            return freed >= jobs;
        });
    }
};

} // namespace

TEST(FWorkerThreadTest, PerformsJobsInOrderOnItsOwnThread) {
    TestWatchdog watchdog;
    BusyWorker busy;
    EXPECT_EQ(busy.worker->getPriority(), FThread::kLowestPriority) << "addJob starts the thread at level 0";
    EXPECT_STREQ(busy.worker->getName(), "Name lookups");
    busy.add("B");
    EXPECT_TRUE(busy.worker->addJob(new LoggedJob(busy.log, "C"), 7));
    busy.add("D");
    EXPECT_EQ(busy.worker->countWaitingJobs(), 3);
    busy.first->release();
    busy.waitFreed(4);

    EXPECT_EQ(busy.log.performed(), (Events{"A", "B", "C", "D"}));
    EXPECT_TRUE(busy.log.happenedBefore("perform C", "parameter 7"));
    EXPECT_TRUE(busy.log.happenedBefore("end A", "free A")) << "freed once performed";
    EXPECT_EQ(busy.log.count("cancel A"), 0);
    busy.worker->terminate();
    EXPECT_TRUE(busy.deleted);
}

TEST(FWorkerThreadTest, RefusesANullJobAndNamesItsThread) {
    TestWatchdog watchdog;
    std::atomic<bool> deleted{false};
    auto* worker = new ProbedWorker(deleted);
    EXPECT_FALSE(worker->addJob(nullptr, 0));
    EXPECT_EQ(worker->getHandle(), pthread_t{}) << "a refused job starts nothing";

    struct NameProbe : FWorkClass {
        std::string& seen;
        std::atomic<bool>& done;
        NameProbe(std::string& seen, std::atomic<bool>& done) : seen(seen), done(done) {}
        void perform(int32) override {
            char label[16] = {};
            pthread_getname_np(pthread_self(), label, sizeof label);
            seen = label;
            done = true;
        }
    };
    std::string seen;
    std::atomic<bool> done{false};
    ASSERT_TRUE(worker->addJob(new NameProbe(seen, done), 0));
    pollUntil([&] { return done.load(); });
    worker->terminate();
    EXPECT_EQ(seen, "Worker Thread");
    EXPECT_TRUE(deleted);
}

TEST(FWorkerThreadTest, AddJobFirstGoesAheadOfWaitingJobsButNotTheRunningOne) {
    TestWatchdog watchdog;
    BusyWorker busy;
    busy.add("B");
    busy.add("C");
    EXPECT_TRUE(busy.worker->addJobFirst(new LoggedJob(busy.log, "D"), 0));
    busy.first->release();
    busy.waitFreed(4);
    EXPECT_EQ(busy.log.performed(), (Events{"A", "D", "B", "C"}));
    busy.worker->terminate();
}

TEST(FWorkerThreadTest, AddJobFirstStartsTheThreadAtTheStartLevel) {
    TestWatchdog watchdog;
    std::atomic<bool> deleted{false};
    JobLog log;
    auto* worker = new ProbedWorker(deleted, 1);
    ASSERT_TRUE(worker->addJobFirst(new LoggedJob(log, "A"), 0));
    EXPECT_EQ(worker->getPriority(), 1);
    worker->terminate();
    EXPECT_TRUE(deleted);
}

// Nothing can show that a job has not started except letting time pass; a worker that ignored
// the pause would have performed it long before.
TEST(FWorkerThreadTest, PauseLetsTheRunningJobFinishAndHoldsTheRestUntilResume) {
    TestWatchdog watchdog;
    BusyWorker busy;
    busy.worker->pause();
    EXPECT_TRUE(busy.worker->isPaused());
    busy.add("B");
    busy.first->release();
    busy.log.waitFor("free A");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(busy.log.performed(), (Events{"A"}));

    busy.worker->resume();
    EXPECT_FALSE(busy.worker->isPaused());
    busy.log.waitFor("free B");

    // Paused while idle: a job queued then stays queued too.
    busy.worker->pause();
    busy.add("C");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(busy.log.count("perform C"), 0);
    EXPECT_EQ(busy.worker->countWaitingJobs(), 1);
    busy.worker->resume();
    busy.log.waitFor("free C");
    EXPECT_EQ(busy.log.performed(), (Events{"A", "B", "C"}));
    busy.worker->terminate();
}

TEST(FWorkerThreadTest, TerminateDropsWaitingJobsUnperformedAndCancelsTheRunningOne) {
    TestWatchdog watchdog;
    BusyWorker busy;
    busy.add("B");
    busy.add("C");
    busy.add("D");
    busy.worker->terminate();

    EXPECT_TRUE(busy.deleted);
    EXPECT_EQ(busy.log.performed(), (Events{"A"}));
    for (const char* name : {"B", "C", "D"}) {
        EXPECT_EQ(busy.log.count(std::string("cancel ") + name), 1) << name;
        EXPECT_EQ(busy.log.count(std::string("free ") + name), 1) << name;
    }
    EXPECT_TRUE(busy.log.happenedBefore("cancel A", "end A"));
    EXPECT_TRUE(busy.log.happenedBefore("end A", "free A")) << "the running job is freed when its perform returns";
}

TEST(FWorkerThreadTest, TerminateOfAPausedOrNeverStartedWorkerReturns) {
    TestWatchdog watchdog;
    std::atomic<bool> deleted{false};
    (new ProbedWorker(deleted))->terminate();
    EXPECT_TRUE(deleted);

    BusyWorker busy;
    busy.worker->pause();
    busy.first->release();
    busy.log.waitFor("free A");
    busy.add("B");
    busy.worker->terminate();
    EXPECT_TRUE(busy.deleted);
    EXPECT_EQ(busy.log.performed(), (Events{"A"}));
    EXPECT_EQ(busy.log.count("free B"), 1);
}

TEST(FWorkerThreadTest, CancelCurrentWithDiscardFreesTheJobOnlyOnceItsPerformReturns) {
    TestWatchdog watchdog;
    std::atomic<bool> deleted{false};
    JobLog log;
    auto* worker = new ProbedWorker(deleted);
    // Ignores cancel, so its perform is certainly still running when cancelCurrent returns.
    auto* job = new LoggedJob(log, "A", true, false);
    ASSERT_TRUE(worker->addJob(job, 0));
    log.waitFor("perform A");
    worker->cancelCurrent(true);
    EXPECT_EQ(log.count("cancel A"), 1);
    EXPECT_EQ(log.count("free A"), 0) << "a running job must not be freed";
    worker->cancelCurrent(true);
    EXPECT_EQ(log.count("cancel A"), 1) << "there is no current job any more";
    job->release();
    log.waitFor("free A");
    EXPECT_EQ(log.performed(), (Events{"A"}));
    EXPECT_TRUE(log.happenedBefore("end A", "free A"));
    worker->terminate();
}

TEST(FWorkerThreadTest, CancelCurrentWithoutDiscardPerformsTheJobAgainFirst) {
    TestWatchdog watchdog;
    BusyWorker busy;
    busy.add("B");
    busy.worker->cancelCurrent(false);
    busy.waitFreed(2);
    EXPECT_EQ(busy.log.performed(), (Events{"A", "A", "B"}));
    EXPECT_EQ(busy.log.count("free A"), 1);
    busy.worker->terminate();
}

TEST(FWorkerThreadTest, TerminateFreesAJobCancelledForRequeueingWithoutPerformingItAgain) {
    TestWatchdog watchdog;
    std::atomic<bool> deleted{false};
    JobLog log;
    auto* worker = new ProbedWorker(deleted);
    auto* job = new LoggedJob(log, "A", true, false);
    ASSERT_TRUE(worker->addJob(job, 0));
    log.waitFor("perform A");
    ASSERT_TRUE(worker->addJob(new LoggedJob(log, "B"), 0));
    worker->cancelCurrent(false);
    // terminate drops B after it has decided the fate of A; only then may A's perform return.
    std::thread releaser([&] {
        log.waitFor("free B");
        job->release();
    });
    worker->terminate();
    releaser.join();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log.performed(), (Events{"A"}));
    EXPECT_EQ(log.count("free A"), 1);
}

// Several threads add the first jobs at once: the thread is started once and every job runs once.
TEST(FWorkerThreadTest, ConcurrentFirstJobsStartOneThread) {
    TestWatchdog watchdog(120);
    constexpr int kAdders = 4;
    constexpr int kJobsEach = 25;
    for (int round = 0; round < 10; ++round) {
        std::atomic<bool> deleted{false};
        JobLog log;
        auto* worker = new ProbedWorker(deleted);
        std::atomic<int> refused{0};
        std::vector<std::thread> adders;
        for (int a = 0; a < kAdders; ++a)
            adders.emplace_back([&, a] {
                for (int j = 0; j < kJobsEach; ++j) {
                    auto* job = new LoggedJob(log, std::to_string(a) + "." + std::to_string(j));
                    if (!worker->addJob(job, 0)) {
                        ++refused;
                        job->free();
                    }
                }
            });
        for (std::thread& adder : adders)
            adder.join();
        EXPECT_EQ(refused, 0);
        pollUntil([&] { return int(log.performed().size()) == kAdders * kJobsEach; });
        worker->terminate();
        EXPECT_TRUE(deleted);

        // Each adder's jobs run in the order it added them.
        std::vector<int> next(kAdders, 0);
        for (const std::string& name : log.performed()) {
            int a = std::stoi(name.substr(0, name.find('.')));
            int j = std::stoi(name.substr(name.find('.') + 1));
            EXPECT_EQ(j, next[a]++) << name;
        }
    }
}

// Adders, a pauser and a canceller work on one worker at once; no job is lost or run twice.
TEST(FWorkerThreadTest, JobsSurviveConcurrentPauseResumeAndCancel) {
    TestWatchdog watchdog(120);
    constexpr int kAdders = 3;
    constexpr int kJobsEach = 200;
    std::atomic<bool> deleted{false};
    JobLog log;
    auto* worker = new ProbedWorker(deleted);
    std::atomic<bool> adding{true};
    std::vector<std::thread> threads;
    for (int a = 0; a < kAdders; ++a)
        threads.emplace_back([&, a] {
            for (int j = 0; j < kJobsEach; ++j)
                EXPECT_TRUE(worker->addJob(new LoggedJob(log, std::to_string(a * kJobsEach + j)), 0));
        });
    std::thread pauser([&] {
        while (adding) {
            worker->pause();
            std::this_thread::yield();
            worker->resume();
        }
    });
    std::thread canceller([&] {
        while (adding)
            worker->cancelCurrent(false);
    });
    for (std::thread& thread : threads)
        thread.join();
    adding = false;
    pauser.join();
    canceller.join();
    worker->resume();
    pollUntil([&] {
        int freed = 0;
        for (const std::string& event : log.snapshot())
            freed += event.rfind("free ", 0) == 0;
        return freed == kAdders * kJobsEach;
    });
    worker->terminate();
    for (int i = 0; i < kAdders * kJobsEach; ++i)
        EXPECT_EQ(log.count("free " + std::to_string(i)), 1) << i;
}
