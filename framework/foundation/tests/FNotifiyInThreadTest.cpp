/*
 * Checks a thread object that runs an entry for a target, posts a message at its end and then
 * deletes itself. A recording subclass overrides the entry and the posting and writes what it sees
 * into a Probe owned by the test. Its destructor signals the probe, so a test starts the notifier,
 * waits for that signal and only then reads the results. Once started, the notifier must not be
 * touched by the test again, as it can be deleted at any moment.
 */
#include "framework/foundation/FNotifiyInThread.h"

#include "framework/foundation/FCondition.h"
#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// What the worker thread saw; read on the test's thread once the notifier is gone.
struct Probe {
    FCondition gone;
    pthread_t entryThread{};
    int32 entryCount = 0;
    int32 postCount = 0;
    int32 targetReferencesAtPost = 0;
    bool targetDestroyed = false;
    pthread_t targetDestroyedOn{};
    std::string threadName;
};

class Target : public CmObject {
public:
    explicit Target(Probe& probe) : probe(probe) {}
    ~Target() override {
        probe.targetDestroyed = true;
        probe.targetDestroyedOn = pthread_self();
    }

private:
    // A reference, so the probe has to outlive the target; the tests declare it first on their
    // stack.
    Probe& probe;
};

// Records the messages the messenger would carry.
class RecordingNotifier : public FNotifiyInThread {
public:
    // The true keeps the base constructor from starting the thread. The tests call start
    // themselves, once the overrides and the probe reference are in place.
    RecordingNotifier(CmObject* target, const char* name, Probe& probe, std::function<void(CmObject*)> duringEntry)
        : FNotifiyInThread(target, name, 5, true), probe(probe), duringEntry(std::move(duringEntry)) {}
    // Signals before the base destructor has run, so the thread may still be winding up when the
    // waiting test goes on.
    ~RecordingNotifier() override { probe.gone.signal(); }

protected:
    void notifyThreadEntry(CmObject* target) override {
        probe.entryThread = pthread_self();
        // Sixteen bytes is the Linux limit for a thread name with its terminator; "Skin loader"
        // needs 12.
        char label[16] = {};
        pthread_getname_np(pthread_self(), label, sizeof label);
        probe.threadName = label;
        ++probe.entryCount;
        if (duringEntry) duringEntry(target);
    }
    void postThreadFinished(CmObject* target) override {
        ++probe.postCount;
        probe.targetReferencesAtPost = target->getRefCount();
    }

private:
    Probe& probe;
    std::function<void(CmObject*)> duringEntry;
};

} // namespace

TEST(FNotifiyInThreadTest, ReportsTheEndWhileTheTargetLivesAndReleasesItself) {
    TestWatchdog watchdog;
    Probe probe;
    auto* target = new Target(probe);
    auto* notifier = new RecordingNotifier(target, "Skin loader", probe, nullptr);
    // Taken after the notifier was made, so the count already includes it and its end shows as a
    // lower number.
    int32 threadsBefore = FThread::countThreads();
    ASSERT_TRUE(notifier->start("Skin loader"));
    probe.gone.wait();

    EXPECT_EQ(probe.entryCount, 1);
    EXPECT_FALSE(pthread_equal(probe.entryThread, pthread_self()));
    EXPECT_EQ(probe.threadName, "Skin loader");
    EXPECT_EQ(probe.postCount, 1);
    // One reference is the test's, the other the thread's.
    EXPECT_EQ(probe.targetReferencesAtPost, 2) << "posted while the thread still held its reference";
    pollUntil([&] { return FThread::countThreads() < threadsBefore; });
    EXPECT_FALSE(probe.targetDestroyed);
    EXPECT_EQ(target->getRefCount(), 1);
    target->release();
    EXPECT_TRUE(probe.targetDestroyed);
}

TEST(FNotifiyInThreadTest, TargetReleasedByEverybodyElseIsNotReportedAndDiesOnTheThread) {
    TestWatchdog watchdog;
    Probe probe;
    auto* target = new Target(probe);
    // The creator's reference goes away while the thread works.
    auto* notifier = new RecordingNotifier(target, nullptr, probe, [](CmObject* t) { t->release(); });
    ASSERT_TRUE(notifier->start("Notify"));
    probe.gone.wait();

    EXPECT_EQ(probe.entryCount, 1);
    // After the entry the thread holds the last reference, so nothing is posted, and giving it up
    // destroys the target on the worker.
    EXPECT_EQ(probe.postCount, 0);
    EXPECT_TRUE(probe.targetDestroyed);
    EXPECT_TRUE(pthread_equal(probe.targetDestroyedOn, probe.entryThread));
}

TEST(FNotifiyInThreadTest, IdentityAndSelfStart) {
    TestWatchdog watchdog;
    auto* idle = new FNotifiyInThread(nullptr, nullptr, 3, true);
    EXPECT_STREQ(idle->getClassName(), "FNotifiyInThread");
    EXPECT_TRUE(idle->isKindOf("FNotifiyInThread"));
    EXPECT_TRUE(idle->isKindOf("CmObject"));
    EXPECT_FALSE(idle->isKindOf("FThread"));
    EXPECT_EQ(idle->clone(), nullptr);
    EXPECT_STREQ(idle->getName(), "");
    EXPECT_EQ(idle->getId(), 3);
    EXPECT_EQ(idle->getHandle(), pthread_t{});
    // Never started: the last release deletes it.
    idle->release();

    // Started by its constructor, with no target: it runs and deletes itself.
    int32 threadsBefore = FThread::countThreads();
    new FNotifiyInThread(nullptr, "Send Message", 4);
    // Here the count was taken before the object was made, so the poll waits for equality, not for
    // a lower number.
    pollUntil([&] { return FThread::countThreads() == threadsBefore; });
}
