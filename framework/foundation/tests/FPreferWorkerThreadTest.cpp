/*
 * Exercises a worker thread that takes jobs on behalf of owner objects: one waiting job per owner,
 * a reference held on the owner meanwhile, and `prefer` to move that job to the front. Most tests
 * start from a BusyPreferWorker, whose job A occupies the thread, so jobs added next stay queued
 * and can be refused, reordered or dropped predictably. Releasing or cancelling A lets the worker
 * move on. Job events go to a JobLog, which tests poll where the worker acts on its own time. Each
 * test calls `terminate` itself, since no destructor here does.
 */
#include "framework/foundation/FPreferWorkerThread.h"

#include "framework/foundation/tests/FThreadTestSupport.h"
#include "framework/foundation/tests/FWorkerTestSupport.h"
#include "framework/object/CmObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// The protected destructor keeps tests from deleting the worker directly. It sets a flag owned by
// the test, which shows that `terminate` led to the object's destruction.
class ProbedPreferWorker : public FPreferWorkerThread {
public:
    explicit ProbedPreferWorker(std::atomic<bool>& deleted) : FPreferWorkerThread("Lookups"), deleted(deleted) {}

protected:
    ~ProbedPreferWorker() override { deleted = true; }

private:
    std::atomic<bool>& deleted;
};

// A worker held busy with job A (owner "holder"), and owners whose references the test watches.
struct BusyPreferWorker {
    // The flag and the log are declared first because members are initialized in declaration
    // order, and the worker and job A below keep using them.
    std::atomic<bool> deleted{false};
    JobLog log;
    ProbedPreferWorker* worker = new ProbedPreferWorker(deleted);
    CmObject* holder = new CmObject;
    CmObject* owners[3] = {new CmObject, new CmObject, new CmObject};
    LoggedJob* first = new LoggedJob(log, "A", true);

    BusyPreferWorker() {
        EXPECT_TRUE(worker->addJobFor(first, 0, holder));
        // Without this wait A could still be queued, and the holder would count as an owner with a
        // waiting job.
        log.waitFor("perform A");
    }
    // Drops only the references taken at creation. The worker must be terminated before this runs,
    // because its jobs write to `log`, which ends with this struct.
    ~BusyPreferWorker() {
        holder->release();
        for (CmObject* owner : owners)
            owner->release();
    }
    bool add(const char* name, CmObject* owner) { return worker->addJobFor(new LoggedJob(log, name), 0, owner); }
    void waitFreed(int jobs) {
        pollUntil([&] {
            // Searching with rfind from position 0 can match only at the start, so "free A" adds 1
            // and "perform A" adds 0.
            int freed = 0;
            for (const std::string& event : log.snapshot())
                freed += event.rfind("free ", 0) == 0;
            return freed >= jobs;
        });
    }
};

} // namespace

TEST(FPreferWorkerThreadTest, EachOwnerHasOneWaitingJobAndARefWhileItWaitsOrRuns) {
    TestWatchdog watchdog;
    BusyPreferWorker busy;
    EXPECT_EQ(busy.holder->getRefCount(), 2) << "the running job's owner is held";
    EXPECT_EQ(busy.worker->getPriority(), FThread::kLowestPriority);

    CmObject* owner = busy.owners[0];
    EXPECT_TRUE(busy.add("B", owner));
    EXPECT_TRUE(busy.worker->hasOwner(owner));
    EXPECT_EQ(owner->getRefCount(), 2);
    auto* refused = new LoggedJob(busy.log, "C");
    EXPECT_FALSE(busy.worker->addJobFor(refused, 0, owner));
    EXPECT_EQ(owner->getRefCount(), 2) << "a refused job takes no reference";
    // A refused job stays with the caller, who has to free it.
    refused->free();
    // The holder's job runs rather than waits, so the holder may queue another.
    EXPECT_FALSE(busy.worker->hasOwner(busy.holder));
    EXPECT_TRUE(busy.add("D", busy.holder));
    EXPECT_TRUE(busy.add("E", nullptr));
    EXPECT_TRUE(busy.worker->addJob(new LoggedJob(busy.log, "F"), 0)) << "jobs without owner are not limited";

    busy.first->release();
    // Six frees are A, B, D, E and F from the worker, plus the refused C that the test freed
    // itself.
    busy.waitFreed(6);
    EXPECT_EQ(busy.log.performed(), (Events{"A", "B", "D", "E", "F"}));
    EXPECT_EQ(busy.log.count("perform C"), 0);
    EXPECT_EQ(owner->getRefCount(), 1);
    EXPECT_FALSE(busy.worker->hasOwner(owner));
    // The owner of the last job is released right after its job; wait for that too.
    pollUntil([&] { return busy.holder->getRefCount() == 1; });
    busy.worker->terminate();
    EXPECT_TRUE(busy.deleted);
}

TEST(FPreferWorkerThreadTest, PreferMovesAnOwnersWaitingJobToTheFront) {
    TestWatchdog watchdog;
    BusyPreferWorker busy;
    ASSERT_TRUE(busy.add("B", busy.owners[0]));
    ASSERT_TRUE(busy.add("C", busy.owners[1]));
    ASSERT_TRUE(busy.add("D", busy.owners[2]));

    // The queue B, C, D becomes D, B, C: the preferred job moves up and the others keep their
    // order.
    EXPECT_TRUE(busy.worker->prefer(busy.owners[2]));
    EXPECT_TRUE(busy.worker->prefer(busy.owners[2])) << "already at the front";
    EXPECT_TRUE(busy.worker->prefer(busy.holder)) << "its job is the one running";
    auto* stranger = new CmObject;
    EXPECT_FALSE(busy.worker->prefer(stranger));
    EXPECT_FALSE(busy.worker->prefer(nullptr));
    stranger->release();
    // A is running and not counted, and three shows that `prefer` moved D instead of adding a
    // second entry.
    EXPECT_EQ(busy.worker->countWaitingJobs(), 3);

    busy.first->release();
    busy.waitFreed(4);
    EXPECT_EQ(busy.log.performed(), (Events{"A", "D", "B", "C"}));
    busy.worker->terminate();
}

TEST(FPreferWorkerThreadTest, TerminateDropsWaitingJobsAndReleasesTheirOwners) {
    TestWatchdog watchdog;
    BusyPreferWorker busy;
    ASSERT_TRUE(busy.add("B", busy.owners[0]));
    ASSERT_TRUE(busy.add("C", busy.owners[1]));
    ASSERT_TRUE(busy.add("D", nullptr));
    // A is never released here, so `terminate` has to cancel it. The checks below need no polling,
    // since the worker is already gone when the call returns.
    busy.worker->terminate();

    EXPECT_TRUE(busy.deleted);
    EXPECT_EQ(busy.log.performed(), (Events{"A"}));
    for (const char* name : {"B", "C", "D"}) {
        EXPECT_EQ(busy.log.count(std::string("cancel ") + name), 1) << name;
        EXPECT_EQ(busy.log.count(std::string("free ") + name), 1) << name;
    }
    EXPECT_TRUE(busy.log.happenedBefore("cancel A", "end A"));
    EXPECT_TRUE(busy.log.happenedBefore("end A", "free A"));
    EXPECT_EQ(busy.owners[0]->getRefCount(), 1);
    EXPECT_EQ(busy.owners[1]->getRefCount(), 1);
    EXPECT_EQ(busy.holder->getRefCount(), 1) << "the running job's owner is released when it ends";
}

TEST(FPreferWorkerThreadTest, CancelAllDropsWaitingJobsAndKeepsServing) {
    TestWatchdog watchdog;
    BusyPreferWorker busy;
    ASSERT_TRUE(busy.add("B", busy.owners[0]));
    ASSERT_TRUE(busy.add("C", nullptr));
    // B and C are already freed when this returns, without having been performed. A is only told
    // to cancel and finishes on its own thread, hence the later wait for "free A".
    busy.worker->cancelAll();
    EXPECT_EQ(busy.log.count("cancel A"), 1);
    EXPECT_EQ(busy.log.count("free B"), 1);
    EXPECT_EQ(busy.log.count("free C"), 1);
    EXPECT_EQ(busy.owners[0]->getRefCount(), 1);
    busy.log.waitFor("free A");

    // Dropping B also ended its owner's claim on a waiting place, so the same owner is accepted
    // again.
    ASSERT_TRUE(busy.add("E", busy.owners[0]));
    busy.log.waitFor("free E");
    EXPECT_EQ(busy.log.performed(), (Events{"A", "E"}));
    busy.worker->terminate();
}

// As for FWorkerThread, only time passing can show that a job does not start.
TEST(FPreferWorkerThreadTest, PauseCancelsTheRunningJobAndHoldsTheRestUntilResume) {
    TestWatchdog watchdog;
    BusyPreferWorker busy;
    ASSERT_TRUE(busy.add("B", busy.owners[0]));
    busy.worker->pause();
    EXPECT_EQ(busy.log.count("cancel A"), 1);
    busy.log.waitFor("free A");
    // A paused worker still accepts jobs; C queues behind B, which the pause kept, unlike
    // `cancelAll`.
    ASSERT_TRUE(busy.add("C", busy.owners[1]));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(busy.log.performed(), (Events{"A"}));
    EXPECT_TRUE(busy.worker->isPaused());

    busy.worker->resume();
    busy.waitFreed(3);
    EXPECT_EQ(busy.log.performed(), (Events{"A", "B", "C"}));
    busy.worker->terminate();
    EXPECT_TRUE(busy.deleted);
}

TEST(FPreferWorkerThreadTest, NamesItsThread) {
    TestWatchdog watchdog;
    std::atomic<bool> deleted{false};
    auto* worker = new ProbedPreferWorker(deleted);
    EXPECT_STREQ(worker->getName(), "Lookups");
    // The probe has to run as a job because it asks the system for the name of the thread it is
    // on.
    struct NameProbe : FWorkClass {
        std::string& seen;
        std::atomic<bool>& done;
        NameProbe(std::string& seen, std::atomic<bool>& done) : seen(seen), done(done) {}
        void perform(int32) override {
            char label[16] = {};
            pthread_getname_np(pthread_self(), label, sizeof label);
            // The name is stored before the atomic flag is set, so once the test sees `done` it
            // can read the plain string without a race.
            seen = label;
            done = true;
        }
    };
    std::string seen;
    std::atomic<bool> done{false};
    ASSERT_TRUE(worker->addJob(new NameProbe(seen, done), 0));
    pollUntil([&] { return done.load(); });
    worker->terminate();
    EXPECT_EQ(seen, "ForArbeiter");
}

// Owners add, prefer and pause from several threads while the worker runs and frees their jobs:
// every accepted job is freed once and every owner ends with only its own reference.
TEST(FPreferWorkerThreadTest, OwnersWorkConcurrentlyWithTheWorker) {
    TestWatchdog watchdog(120);
    constexpr int kThreads = 3;
    constexpr int kRounds = 300;
    std::atomic<bool> deleted{false};
    JobLog log;
    auto* worker = new ProbedPreferWorker(deleted);
    std::vector<CmObject*> owners;
    for (int t = 0; t < kThreads; ++t)
        owners.push_back(new CmObject);
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                // Numbers are unique across threads: thread 2 in round 5 logs as 605.
                auto* job = new LoggedJob(log, std::to_string(t * kRounds + r));
                // Refusal is a normal outcome when the owner's previous job still waits. The
                // caller then frees the job, so every round leads to one free either way.
                if (worker->addJobFor(job, 0, owners[t]))
                    ++accepted;
                else
                    job->free();
                worker->prefer(owners[t]);
                if (r % 50 == 0) {
                    worker->pause();
                    worker->resume();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // With all threads joined, no pause can follow this call, so the jobs still queued will be
    // served.
    worker->resume();
    pollUntil([&] {
        int freed = 0;
        for (const std::string& event : log.snapshot())
            freed += event.rfind("free ", 0) == 0;
        // Accepted and refused jobs together must reach 3 * 300 = 900 frees.
        return freed == kThreads * kRounds;
    });
    // An owner's reference is dropped only after its job is freed, so the count may lag behind the
    // last free event.
    pollUntil([&] {
        for (CmObject* owner : owners)
            if (owner->getRefCount() != 1) return false;
        return true;
    });
    worker->terminate();
    EXPECT_GT(accepted, 0);
    for (CmObject* owner : owners)
        owner->release();
}
