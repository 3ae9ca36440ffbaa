#include "framework/foundation/FDependencies.h"

#include "DependencyCheckTestSupport.h"
#include "FThreadTestSupport.h"
#include "FarApartPages.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

struct Call {
    int id;
    CmObject* sender;
    int32 message;
    bool operator==(const Call&) const = default;
};
using Log = std::vector<Call>;

// A dependent that logs its updates and may act on each.
class Watcher : public CmObject {
public:
    Watcher(Log& log, int id) : log(&log), id(id) {}
    void update(CmObject* sender, int32 message) override {
        log->push_back({id, sender, message});
        if (action) action(sender, message);
    }
    std::function<void(CmObject*, int32)> action;

private:
    Log* log;
    int id;
};

// An observed object that counts its after-change hooks.
class Observed : public CmObject {
public:
    void onChanged() override { changes++; }
    int changes = 0;
};

// Counts the calls it receives after it was marked removed.
std::atomic<int> lateCalls{0};
class Checked : public CmObject {
public:
    void update(CmObject*, int32) override {
        if (removed.load(std::memory_order_acquire)) lateCalls.fetch_add(1, std::memory_order_relaxed);
        calls.fetch_add(1, std::memory_order_release);
    }
    std::atomic<bool> removed{false};
    std::atomic<int> calls{0};
};

class FDependenciesTest : public ::testing::Test {
protected:
    FDependencies manager;
    Log log;
    Observed a, b;
    Watcher p{log, 1}, q{log, 2}, r{log, 3};
};

} // namespace

TEST_F(FDependenciesTest, ChangedTellsEveryPairInTheOrderAdded) {
    EXPECT_TRUE(manager.addDependent(&a, &p));
    EXPECT_TRUE(manager.addDependent(&b, &r));
    EXPECT_TRUE(manager.addDependent(&a, &q));
    EXPECT_TRUE(manager.addDependent(&a, &p));
    EXPECT_TRUE(manager.changed(&a, kChanged));
    EXPECT_EQ(log, (Log{{1, &a, 1}, {2, &a, 1}, {1, &a, 1}}));
    // The manager runs no hooks of its own on a direct change.
    EXPECT_EQ(a.changes, 0);

    log.clear();
    Observed nobody;
    EXPECT_FALSE(manager.changed(&nobody, kChanged));
    EXPECT_FALSE(manager.changed(nullptr, kChanged));
    EXPECT_FALSE(manager.addDependent(nullptr, &p));
    EXPECT_FALSE(manager.addDependent(&a, nullptr));
    EXPECT_FALSE(manager.removeDependent(nullptr, nullptr));
    EXPECT_TRUE(log.empty());

    // Removal takes every pair of (a, p), and only those.
    EXPECT_TRUE(manager.removeDependent(&a, &p));
    EXPECT_TRUE(manager.changed(&a, -7));
    EXPECT_EQ(log, (Log{{2, &a, -7}}));
    // removeDependent(null, d) takes d from every object.
    manager.addDependent(&b, &q);
    EXPECT_TRUE(manager.removeDependent(nullptr, &q));
    EXPECT_FALSE(manager.changed(&a, kChanged));
    log.clear();
    EXPECT_TRUE(manager.changed(&b, kChanged));
    EXPECT_EQ(log, (Log{{3, &b, 1}}));
}

TEST_F(FDependenciesTest, ADependentRemovedDuringANotificationIsNotCalled) {
    struct Case {
        const char* what;
        // What p does in its update, given the second dependent; true when it freed it.
        std::function<bool(Watcher*)> action;
        Log expected;
    };
    const Case cases[] = {
        {"p removes the second dependent and frees it",
         [this](Watcher* second) {
             manager.removeDependent(&a, second);
             delete second;
             return true;
         },
         {{1, &a, 1}, {3, &a, 1}}},
        {"p removes the second dependent from every object and frees it",
         [this](Watcher* second) {
             manager.removeDependent(nullptr, second);
             delete second;
             return true;
         },
         {{1, &a, 1}, {3, &a, 1}}},
        {"p removes itself",
         [this](Watcher*) { return !manager.removeDependent(&a, &p); },
         {{1, &a, 1}, {2, &a, 1}, {3, &a, 1}}},
        {"p removes every dependent of a",
         [this](Watcher*) { return !manager.removeDependent(&a, nullptr); },
         {{1, &a, 1}}},
        {"p adds a dependent: it waits for the next change",
         [this](Watcher*) { return !manager.addDependent(&a, &p); },
         {{1, &a, 1}, {2, &a, 1}, {3, &a, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        manager.removeDependent(&a, nullptr);
        auto* second = new Watcher(log, 2);
        bool acted = false;
        p.action = [&](CmObject*, int32) {
            if (!acted && (acted = true) && c.action(second)) second = nullptr;
        };
        manager.addDependent(&a, &p);
        manager.addDependent(&a, second);
        manager.addDependent(&a, &r);
        manager.changed(&a, kChanged);
        EXPECT_EQ(log, c.expected);
        if (second) {
            manager.removeDependent(nullptr, second);
            delete second;
        }
    }
    manager.removeDependent(&a, nullptr);
}

TEST_F(FDependenciesTest, AnObjectDestroyedByItsDependentIsNotSentToTheOthers) {
    // The object lets go of its pairs in its destructor, so q never sees the freed sender.
    class SelfRemoving : public Observed {
    public:
        explicit SelfRemoving(FDependencies& manager) : manager(manager) {}
        ~SelfRemoving() override { manager.removeDependent(this, nullptr); }
        FDependencies& manager;
    };
    auto* doomed = new SelfRemoving(manager);
    p.action = [&](CmObject* sender, int32) { delete static_cast<SelfRemoving*>(sender); };
    manager.addDependent(doomed, &p);
    manager.addDependent(doomed, &q);
    CmObject* sender = doomed;
    EXPECT_TRUE(manager.changed(doomed, kChanged));
    EXPECT_EQ(log, (Log{{1, sender, 1}}));
}

TEST_F(FDependenciesTest, DeferredChangesAreQueuedOnceAndDeliveredInOrder) {
    manager.addDependent(&a, &p);
    manager.addDependent(&b, &q);
    manager.deferChanged(&a, kChanged);
    manager.deferChanged(&b, kChanged);
    manager.deferChanged(&a, kChanged);
    manager.deferChanged(&a, kSizeChanged);
    manager.deferChanged(nullptr, kChanged);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a.changes, 0);

    manager.deliverDeferredChanges(nullptr);
    EXPECT_EQ(log, (Log{{1, &a, 1}, {2, &b, 1}, {1, &a, 11}}));
    // The hook runs after each delivered change that reached somebody.
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 1);
    log.clear();
    manager.deliverDeferredChanges(nullptr);
    EXPECT_TRUE(log.empty());

    // Nobody observes this one: its hook runs at once and nothing waits.
    Observed unobserved;
    manager.deferChanged(&unobserved, kChanged);
    EXPECT_EQ(unobserved.changes, 1);
    manager.deliverDeferredChanges(nullptr);
    EXPECT_EQ(unobserved.changes, 1);
}

TEST_F(FDependenciesTest, DeliveringOneObjectAndDroppingChanges) {
    manager.addDependent(&a, &p);
    manager.addDependent(&b, &q);
    manager.deferChanged(&a, 1);
    manager.deferChanged(&b, 1);
    manager.deferChanged(&a, 2);
    manager.deliverDeferredChanges(&a);
    EXPECT_EQ(log, (Log{{1, &a, 1}, {1, &a, 2}}));
    log.clear();
    manager.deliverDeferredChanges(nullptr);
    EXPECT_EQ(log, (Log{{2, &b, 1}}));

    log.clear();
    manager.deferChanged(&a, 1);
    manager.deferChanged(&b, 1);
    manager.removeDeferredChanges(&a);
    manager.removeDeferredChanges(nullptr);
    manager.deliverDeferredChanges(nullptr);
    EXPECT_EQ(log, (Log{{2, &b, 1}}));

    // Removing one of two dependents keeps the queued change; removing the last drops it.
    log.clear();
    manager.addDependent(&a, &r);
    manager.deferChanged(&a, 3);
    manager.removeDependent(&a, &p);
    manager.deliverDeferredChanges(nullptr);
    EXPECT_EQ(log, (Log{{3, &a, 3}}));
    log.clear();
    manager.deferChanged(&a, 4);
    manager.removeDependent(&a, &r);
    manager.addDependent(&a, &r);
    manager.deliverDeferredChanges(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(FDependenciesTest, ChangesDeferredDuringANotificationWaitForItsEnd) {
    manager.addDependent(&a, &p);
    manager.addDependent(&b, &q);
    // During delivery: a change of the object being notified comes after that notification, in
    // the same call.
    p.action = [&](CmObject*, int32 message) {
        if (message == 1) manager.deferChanged(&a, 5);
    };
    manager.deferChanged(&a, 1);
    manager.deferChanged(&b, 1);
    manager.deliverDeferredChanges(nullptr);
    EXPECT_EQ(log, (Log{{1, &a, 1}, {2, &b, 1}, {1, &a, 5}}));

    // During a direct change: a nested delivery leaves the object's own change queued, still one
    // entry however often it is deferred, and still reachable by removeDeferredChanges.
    for (bool dropIt : {false, true}) {
        SCOPED_TRACE(dropIt ? "dropped" : "kept");
        log.clear();
        p.action = [&](CmObject*, int32 message) {
            if (message != 1) return;
            manager.deferChanged(&a, 7);
            manager.deferChanged(&b, 1);
            manager.deliverDeferredChanges(nullptr);
            manager.deferChanged(&a, 7);
            manager.deliverDeferredChanges(&a);
            if (dropIt) manager.removeDeferredChanges(&a);
        };
        manager.changed(&a, 1);
        EXPECT_EQ(log, (Log{{1, &a, 1}, {2, &b, 1}}));
        log.clear();
        manager.deliverDeferredChanges(nullptr);
        EXPECT_EQ(log, (dropIt ? Log{} : Log{{1, &a, 7}}));
    }
}

TEST_F(FDependenciesTest, AnObjectTellsCodeTwoAndDropsItsChangesBeforeItGoesAway) {
    // The protocol of observed values: tell code 2, then drop queued changes and pairs.
    class Value : public Observed {
    public:
        explicit Value(FDependencies& manager) : manager(manager) {}
        ~Value() override {
            manager.changed(this, kDestroyed);
            manager.removeDeferredChanges(this);
            manager.removeDependent(this, nullptr);
        }
        FDependencies& manager;
    };
    // Lets go of what it watches when told it goes away.
    class Holder : public CmObject {
    public:
        explicit Holder(FDependencies& manager) : manager(manager) {}
        void update(CmObject* sender, int32 message) override {
            messages.push_back(message);
            if (message == kDestroyed && sender == watched) {
                manager.removeDependent(sender, this);
                watched = nullptr;
            }
        }
        FDependencies& manager;
        CmObject* watched = nullptr;
        std::vector<int32> messages;
    };

    auto* value = new Value(manager);
    Holder first(manager), second(manager);
    for (Holder* holder : {&first, &second}) {
        holder->watched = value;
        manager.addDependent(value, holder);
    }
    manager.deferChanged(value, kChanged);
    delete value;
    for (Holder* holder : {&first, &second}) {
        EXPECT_EQ(holder->watched, nullptr);
        EXPECT_EQ(holder->messages, std::vector<int32>{kDestroyed});
    }
    // Nothing of the freed object is left to deliver.
    manager.deliverDeferredChanges(nullptr);
    EXPECT_EQ(first.messages.size(), 1u);
}

TEST_F(FDependenciesTest, OnlyTheFirst5000DependentsAreCalled) {
    int calls = 0;
    class Counter : public CmObject {
    public:
        void update(CmObject*, int32) override { ++*calls; }
        int* calls = nullptr;
    };
    std::vector<Counter> counters(FDependencies::kMaxDependents + 1);
    for (Counter& counter : counters) {
        counter.calls = &calls;
        manager.addDependent(&a, &counter);
    }
    int lastCalls = 0;
    struct Last : public CmObject {
        void update(CmObject*, int32) override { ++*calls; }
        int* calls;
    } last;
    last.calls = &lastCalls;
    manager.addDependent(&a, &last);
    EXPECT_TRUE(manager.changed(&a, kChanged));
    EXPECT_EQ(calls, FDependencies::kMaxDependents);
    EXPECT_EQ(lastCalls, 0);
    // The cap is per object and per change: others are untouched.
    manager.addDependent(&b, &last);
    manager.changed(&b, kChanged);
    EXPECT_EQ(lastCalls, 1);
    manager.removeDependent(&a, nullptr);
    manager.removeDependent(&b, nullptr);
}

TEST_F(FDependenciesTest, ObjectsAreBucketedAndOrderedByTheirFullAddress) {
    // Objects whose addresses agree in all but one bit above bit 19 share a bucket; above bit 31
    // they agree in every bit a 32-bit address keeps.
    for (int lowestBit : {20, 32}) {
        SCOPED_TRACE(lowestBit);
        FarApartPages pages(lowestBit);
        if (!pages.valid()) GTEST_SKIP() << "no address pair differing from bit " << lowestBit;
        auto* first = new (pages.page(0)) Observed;
        auto* second = new (pages.page(1)) Observed;
        EXPECT_EQ(FDependencies::bucketOf(first), FDependencies::bucketOf(second));
        EXPECT_EQ(FDependencies::bucketOf(first), int32((reinterpret_cast<std::uintptr_t>(first) >> 12) & 0xff));

        log.clear();
        manager.addDependent(second, &q);
        manager.addDependent(first, &p);
        manager.addDependent(second, &r);
        manager.addDependent(&a, &p);
        EXPECT_TRUE(manager.changed(first, kChanged));
        EXPECT_TRUE(manager.changed(second, kChanged));
        EXPECT_EQ(log, (Log{{1, first, 1}, {2, second, 1}, {3, second, 1}}));

        // Removing all of one object's pairs, and its queued changes, leaves the other's.
        log.clear();
        manager.deferChanged(first, 1);
        manager.deferChanged(second, 1);
        manager.removeDependent(first, nullptr);
        EXPECT_FALSE(manager.changed(first, kChanged));
        manager.deliverDeferredChanges(nullptr);
        EXPECT_EQ(log, (Log{{2, second, 1}, {3, second, 1}}));

        manager.removeDependent(second, nullptr);
        manager.removeDependent(&a, nullptr);
        first->~Observed();
        second->~Observed();
    }
}

TEST_F(FDependenciesTest, IsRegisteredByNameButNeverCopied) {
    ASSERT_NE(FDependencies::instance, nullptr);
    CmObject* made = FClassRegistry::createInstance("FDependencies");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isTypeOf("FDependencies"));
    EXPECT_NE(made, FDependencies::instance);
    EXPECT_EQ(made->getRefCount(), 1);
    EXPECT_EQ(made->clone(), nullptr);
    // A separate manager: its pairs are its own.
    auto* separate = static_cast<FDependencies*>(made);
    separate->addDependent(&a, &p);
    EXPECT_FALSE(FDependencies::instance->changed(&a, kChanged));
    EXPECT_TRUE(separate->changed(&a, kChanged));
    made->release();
}

// The check names each dependent destroyed while a pair still holds it, as the classes it was
// added with, once; one that removed its pairs first, or that was never added, goes unnamed.
TEST(FDependenciesCheckTest, NamesADependentDestroyedWhileStillRegistered) {
    FDependencies* manager = FDependencies::instance;
    ASSERT_NE(manager, nullptr);
    if (FDependencies::checkingGoneDependents()) GTEST_SKIP() << "a check of the whole run names them already";
    Log log;
    Observed a, b;
    auto* earlier = new Watcher(log, 0);
    manager->addDependent(&b, earlier);
    {
        GoneDependents gone;
        auto* left = new Watcher(log, 1);
        auto* removed = new Watcher(log, 2);
        auto* twice = new Watcher(log, 3);
        manager->addDependent(&a, left);
        manager->addDependent(&a, removed);
        manager->addDependent(&a, twice);
        manager->addDependent(&b, twice);
        manager->removeDependent(&a, removed);
        delete removed;
        delete left;
        // A pair it still holds is enough, and it is named after the first.
        manager->removeDependent(&b, twice);
        delete twice;
        // Pairs made before the check began are checked too, under no names.
        delete earlier;
        delete new Watcher(log, 4);
        EXPECT_EQ(gone.found(), (std::vector<std::string>{
                                    "(anonymous namespace)::Watcher on (anonymous namespace)::Observed",
                                    "(anonymous namespace)::Watcher on (anonymous namespace)::Observed", " on "}));
        // Their pairs are dropped with them.
        EXPECT_FALSE(manager->changed(&a, kChanged));
        EXPECT_FALSE(manager->changed(&b, kChanged));
    }
    EXPECT_FALSE(FDependencies::checkingGoneDependents());
    auto* after = new Watcher(log, 5);
    manager->addDependent(&a, after);
    delete after;
    manager->removeDependent(&a, nullptr);
    EXPECT_TRUE(log.empty());
}

// Dependents come and go on other threads while the main thread notifies and delivers: a
// dependent is never called once removeDependent has returned, and is freed right after.
TEST(FDependenciesThreadTest, RemovedDependentsAreNeverCalledAgain) {
    TestWatchdog watchdog(120);
    FDependencies manager;
    Observed observed;
    Checked steady;
    manager.addDependent(&observed, &steady);

    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                auto* dependent = new Checked;
                manager.addDependent(&observed, dependent);
                manager.deferChanged(&observed, round % 3);
                // Removed only once notifications reach it, so removal meets calls in flight.
                while (dependent->calls.load(std::memory_order_acquire) == 0)
                    std::this_thread::yield();
                if ((round + t) % 2)
                    manager.removeDependent(&observed, dependent);
                else
                    manager.removeDependent(nullptr, dependent);
                dependent->removed.store(true, std::memory_order_release);
                delete dependent;
            }
            running.fetch_sub(1);
        });
    while (running.load() > 0) {
        manager.changed(&observed, kChanged);
        manager.deliverDeferredChanges(nullptr);
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(lateCalls.load(), 0);
    EXPECT_GT(steady.calls.load(), 0);
}

TEST(FDependenciesThreadTest, RemovalWaitsForACallInProgressOnAnotherThread) {
    TestWatchdog watchdog;
    FDependencies manager;
    Observed observed;
    std::atomic<bool> entered{false}, removing{false}, left{false}, leftBeforeReturn{false};
    class Slow : public CmObject {
    public:
        std::function<void()> body;
        void update(CmObject*, int32) override { body(); }
    } slow;
    slow.body = [&] {
        entered = true;
        pollUntil([&] { return removing.load(); });
        // Gives the remover time to reach its wait; the order holds however long it takes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = true;
    };
    manager.addDependent(&observed, &slow);
    std::thread remover([&] {
        pollUntil([&] { return entered.load(); });
        removing = true;
        manager.removeDependent(&observed, &slow);
        leftBeforeReturn = left.load();
    });
    manager.changed(&observed, kChanged);
    remover.join();
    EXPECT_TRUE(leftBeforeReturn.load());
}

TEST(FDependenciesThreadTest, NotifyingThreadsRemovingEachOthersDependentsDoNotWait) {
    TestWatchdog watchdog;
    FDependencies manager;
    Observed x, y;
    std::atomic<int> inside{0};
    class Acting : public CmObject {
    public:
        std::function<void()> body;
        void update(CmObject*, int32) override { body(); }
    } onX, onY;
    // Each is called on its own thread and removes the other while that one runs.
    onX.body = [&] {
        inside.fetch_add(1);
        pollUntil([&] { return inside.load() == 2; });
        manager.removeDependent(&y, &onY);
    };
    onY.body = [&] {
        inside.fetch_add(1);
        pollUntil([&] { return inside.load() == 2; });
        manager.removeDependent(&x, &onX);
    };
    manager.addDependent(&x, &onX);
    manager.addDependent(&y, &onY);
    std::thread other([&] { manager.changed(&y, kChanged); });
    manager.changed(&x, kChanged);
    other.join();
    EXPECT_FALSE(manager.changed(&x, kChanged));
    EXPECT_FALSE(manager.changed(&y, kChanged));
}

TEST_F(FDependenciesTest, ADependentThatThrowsEndsTheNotificationAndLeavesNoneInProgress) {
    manager.addDependent(&a, &p);
    manager.addDependent(&a, &q);
    p.action = [](CmObject*, int32 message) {
        if (message == 1) throw 42;
    };
    EXPECT_THROW(manager.changed(&a, 1), int);
    EXPECT_EQ(log, (Log{{1, &a, 1}}));

    // Were the notification still in progress, the object's deferred change would stay queued.
    log.clear();
    manager.deferChanged(&a, 2);
    manager.deliverDeferredChanges(&a);
    EXPECT_EQ(log, (Log{{1, &a, 2}, {2, &a, 2}}));
    EXPECT_EQ(a.changes, 1);
    EXPECT_TRUE(manager.removeDependent(&a, &p));
    log.clear();
    manager.changed(&a, 3);
    EXPECT_EQ(log, (Log{{2, &a, 3}}));
}
