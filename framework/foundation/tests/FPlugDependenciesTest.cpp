/*
 * Checks the manager that tells interface dependents about changes to objects known only as
 * FUnknown. Objects are keyed by the identity their queryInterface answers, and listeners append
 * each call to a shared Log that the tests compare in order. A change is sent at once by changed,
 * or queued by deferChanged until deliverDeferredChanges; while queued it holds a reference to its
 * object. The later tests cover the process-wide instance that works with FDependencies,
 * dependents removed on other threads and a dependent that throws.
 */
#include "framework/foundation/FPlugDependencies.h"

#include "FThreadTestSupport.h"
#include "FarApartPages.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FTerminator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>
#include <vector>

namespace {

// A counted object known only through FUnknown; a facade answers another object's identity.
class Component : public FUnknown {
public:
    explicit Component(FUnknown* identity = nullptr) : identity(identity) {}
    virtual ~Component() = default;
    int32 queryInterface(const TUID iid, void** obj) override {
        // With an identity set, the new reference goes to that other object and the facade's own
        // count stays as it was. With answers off the object has no identity at all.
        if (FUnknown::iid == iid && answers) {
            FUnknown* self = identity ? identity : this;
            self->addRef();
            *obj = self;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return uint32(++count); }
    // Reaching 0 deletes nothing, because components live on the stack, in the fixture or in
    // mapped pages. The tests read the count to see who still holds a reference.
    uint32 release() override { return uint32(--count); }

    // Starts at 1 for the owner, and is atomic because the thread test reaches it from several
    // threads.
    std::atomic<int32> count{1};
    FUnknown* identity;
    bool answers = true;
};

struct Call {
    int id;
    FUnknown* sender;
    int32 message;
    // Lets a test compare a whole log, order included, in one EXPECT_EQ.
    bool operator==(const Call&) const = default;
};
using Log = std::vector<Call>;

// A dependent that logs its calls. It does not count references, so the manager cannot keep it
// alive, and one that is deleted early has to be removed first.
class Listener : public IDependent {
public:
    Listener(Log& log, int id) : log(&log), id(id) {}
    virtual ~Listener() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    void update(FUnknown* changedObject, int32 message) override {
        // Logged before the action runs, so the call is on record even when the action throws.
        log->push_back({id, changedObject, message});
        if (action) action();
    }
    std::function<void()> action;

private:
    Log* log;
    int id;
};

class Observed : public CmObject {
public:
    void onChanged() override { changes++; }
    int changes = 0;
};

class FPlugDependenciesTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the object and the listeners. A test must not
    // leave a change queued here, because the manager's destructor would release an object that is
    // already gone.
    FPlugDependencies plug;
    Log log;
    Component object;
    Listener p{log, 1}, q{log, 2}, r{log, 3};
};

} // namespace

TEST_F(FPlugDependenciesTest, AddChangeRemove) {
    EXPECT_EQ(plug.addDependent(&object, &p), kResultOk);
    EXPECT_EQ(plug.addDependent(&object, &q), kResultOk);
    EXPECT_EQ(plug.changed(&object, kChanged), kResultOk);
    // Dependents are called in the order they were added; kChanged arrives as 1 and, below,
    // kSizeChanged as 11.
    EXPECT_EQ(log, (Log{{1, &object, 1}, {2, &object, 1}}));
    EXPECT_EQ(plug.removeDependent(&object, &p), kResultOk);
    log.clear();
    plug.changed(&object, kSizeChanged);
    EXPECT_EQ(log, (Log{{2, &object, 11}}));
    // The identity query adds no lasting reference.
    EXPECT_EQ(object.count.load(), 1);

    Component mute;
    mute.answers = false;
    // An object that refuses the identity query and a null pointer are treated alike: there is no
    // key, so each operation answers kResultFalse.
    for (FUnknown* without : {static_cast<FUnknown*>(&mute), static_cast<FUnknown*>(nullptr)}) {
        EXPECT_EQ(plug.addDependent(without, &p), kResultFalse);
        EXPECT_EQ(plug.removeDependent(without, &p), kResultFalse);
        EXPECT_EQ(plug.changed(without, kChanged), kResultFalse);
        EXPECT_EQ(plug.deferChanged(without, kChanged), kResultFalse);
    }
    EXPECT_EQ(plug.addDependent(&object, nullptr), kResultFalse);

    void* out = nullptr;
    EXPECT_EQ(plug.queryInterface(IUpdateHandler::iid.getData(), &out), kResultOk);
    EXPECT_EQ(out, static_cast<IUpdateHandler*>(&plug));
    EXPECT_EQ(plug.queryInterface(FUnknown::iid.getData(), &out), kResultOk);
    EXPECT_EQ(plug.queryInterface(IDependent::iid.getData(), &out), kNoInterface);
    // The query before this one had set the pointer, so null shows that a failed query clears it.
    EXPECT_EQ(out, nullptr);
    // Both calls answer 1: the manager is not counted, which is why it can be a plain member of
    // the fixture.
    EXPECT_EQ(plug.addRef(), 1u);
    EXPECT_EQ(plug.release(), 1u);
}

TEST_F(FPlugDependenciesTest, AFacadeAndItsIdentityShareDependents) {
    Component facade(&object);
    plug.addDependent(&facade, &p);
    plug.changed(&object, kChanged);
    plug.changed(&facade, 5);
    // The sender is the identity in both entries, even for the change announced through the
    // facade.
    EXPECT_EQ(log, (Log{{1, &object, 1}, {1, &object, 5}}));
    EXPECT_EQ(FPlugDependencies::identityOf(&facade), &object);
    // The identity query added a reference to the object; it has been given back by the time each
    // call returns.
    EXPECT_EQ(object.count.load(), 1);
    EXPECT_EQ(facade.count.load(), 1);
}

TEST_F(FPlugDependenciesTest, DeferredChangesHoldAReferenceUntilDelivered) {
    // Nobody observes it: nothing is queued and no reference kept.
    EXPECT_EQ(plug.deferChanged(&object, kChanged), kResultOk);
    EXPECT_EQ(object.count.load(), 1);

    plug.addDependent(&object, &p);
    plug.deferChanged(&object, kChanged);
    plug.deferChanged(&object, kChanged);
    plug.deferChanged(&object, kSizeChanged);
    // The owner's reference plus one for each different message. The second kChanged joins the
    // first, so three calls make 1 + 2 and not 1 + 3.
    EXPECT_EQ(object.count.load(), 3);
    EXPECT_TRUE(log.empty());
    plug.deliverDeferredChanges();
    EXPECT_EQ(log, (Log{{1, &object, 1}, {1, &object, 11}}));
    EXPECT_EQ(object.count.load(), 1);

    // Removing the last dependent drops the queue and its references; one of two keeps it.
    log.clear();
    plug.addDependent(&object, &q);
    plug.deferChanged(&object, 1);
    plug.removeDependent(&object, &p);
    // q still observes the object, so the queued change and its reference stay: 1 + 1.
    EXPECT_EQ(object.count.load(), 2);
    plug.deferChanged(&object, 2);
    plug.removeDependent(&object, &q);
    EXPECT_EQ(object.count.load(), 1);
    // Observing again must not bring back the two changes dropped with the last dependent, so the
    // delivery below finds nothing.
    plug.addDependent(&object, &q);
    plug.deliverDeferredChanges();
    EXPECT_TRUE(log.empty());
    plug.removeDependent(&object, &q);

    // The destructor gives back what is still queued.
    {
        FPlugDependencies scoped;
        scoped.addDependent(&object, &p);
        scoped.deferChanged(&object, 1);
        EXPECT_EQ(object.count.load(), 2);
    }
    EXPECT_EQ(object.count.load(), 1);
}

TEST_F(FPlugDependenciesTest, ADependentRemovedDuringANotificationIsNotCalled) {
    // Made with new so that the action can really delete it in mid-notification; a later call
    // through the old pointer would reach freed memory.
    auto* second = new Listener(log, 2);
    p.action = [&] {
        // Keeps a second run of the action from removing and deleting the listener again.
        if (!second) return;
        plug.removeDependent(&object, second);
        delete second;
        second = nullptr;
    };
    plug.addDependent(&object, &p);
    plug.addDependent(&object, second);
    plug.addDependent(&object, &r);
    plug.changed(&object, kChanged);
    EXPECT_EQ(log, (Log{{1, &object, 1}, {3, &object, 1}}));

    // A dependent added twice and removed once is still called for its other pair.
    log.clear();
    p.action = [&] { plug.removeDependent(&object, &r); };
    plug.addDependent(&object, &r);
    plug.changed(&object, kChanged);
    // r has two pairs and loses one during p's call, yet the running notification still calls it
    // twice.
    EXPECT_EQ(log, (Log{{1, &object, 1}, {3, &object, 1}, {3, &object, 1}}));
}

TEST_F(FPlugDependenciesTest, OnlyTheFirst5000DependentsAreCalled) {
    // One listener above the limit. All are copies with the same log, so the size of the log is
    // the number of calls.
    std::vector<Listener> listeners(FPlugDependencies::kMaxDependents + 1, Listener(log, 0));
    for (Listener& listener : listeners)
        plug.addDependent(&object, &listener);
    // Still answers true, although the last listener was left out.
    EXPECT_TRUE(plug.notify(&object, kChanged));
    EXPECT_EQ(log.size(), size_t(FPlugDependencies::kMaxDependents));
}

TEST_F(FPlugDependenciesTest, KeysAreBucketedAndOrderedByTheirFullAddress) {
    FarApartPages pages(32);
    if (!pages.valid()) GTEST_SKIP() << "no address pair differing above bit 31";
    // The objects are built in place inside the pages, so they are ended by explicit destructor
    // calls and never deleted.
    auto* first = new (pages.page(0)) Component;
    auto* second = new (pages.page(1)) Component;
    // Sharing a bucket is the point: inside it only the full address tells the two keys apart, and
    // a comparison cut to 32 bits could take them for one object.
    EXPECT_EQ(FPlugDependencies::bucketOf(first), FPlugDependencies::bucketOf(second));
    plug.addDependent(second, &q);
    plug.addDependent(first, &p);
    plug.changed(first, kChanged);
    plug.changed(second, kChanged);
    EXPECT_EQ(log, (Log{{1, first, 1}, {2, second, 1}}));
    plug.removeDependent(first, &p);
    // Removing one key's dependent must leave its neighbour in the bucket alone.
    EXPECT_FALSE(plug.hasDependents(first));
    EXPECT_TRUE(plug.hasDependents(second));
    first->~Component();
    second->~Component();
}

// CmObjects reached through the update handler use their own change operations, and interface
// dependents of a CmObject hear its changes through the process-wide manager.
TEST(FPlugDependenciesWithObjectsTest, CmObjectsGoThroughTheProcessWideManager) {
    ASSERT_NE(FDependencies::instance, nullptr);
    FPlugDependencies* plug = FPlugDependencies::instance();
    ASSERT_EQ(plug, FPlugDependencies::instance());
    Log log;
    Listener listener(log, 1);
    Observed observed;
    // The listeners log FUnknown pointers, so the object is converted once for the comparisons.
    FUnknown* key = &observed;
    EXPECT_EQ(plug->addDependent(&observed, &listener), kResultOk);

    EXPECT_EQ(plug->changed(&observed, kChanged), kResultOk);
    EXPECT_EQ(log, (Log{{1, key, 1}}));
    EXPECT_EQ(observed.changes, 1);
    // Sent straight through FDependencies, the change finds the listener but leaves the object's
    // own onChanged alone: the count is still 1 below.
    EXPECT_TRUE(FDependencies::instance->changed(&observed, kSizeChanged));

    // Observed only through the interface manager, a deferred change still waits for delivery.
    log.clear();
    EXPECT_EQ(plug->deferChanged(&observed, 4), kResultOk);
    // The same message deferred by both routes is merged, as a single log entry and a single
    // onChanged show after delivery.
    observed.deferChanged(4);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(observed.changes, 1);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(log, (Log{{1, key, 4}}));
    EXPECT_EQ(observed.changes, 2);

    // Interface changes are delivered after the object changes, in the same call.
    log.clear();
    Component component;
    plug->addDependent(&component, &listener);
    plug->deferChanged(&component, 9);
    plug->deferChanged(&observed, 8);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    // The component's change was queued first but comes second.
    EXPECT_EQ(log, (Log{{1, key, 8}, {1, &component, 9}}));
    EXPECT_EQ(component.count.load(), 1);

    plug->removeDependent(&observed, &listener);
    plug->removeDependent(&component, &listener);
    observed.deferChanged(1);
    // With no dependents left, a deferred change acts at once. The count is made of the direct
    // change, the deferred 4 and 8, and this one.
    EXPECT_EQ(observed.changes, 4);
}

TEST(FPlugDependenciesWithObjectsTest, TheStartUpHookOffersItAsAHostClass) {
    // A fresh process runs the framework's own hooks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the class is unknown before start-up, is the manager itself
    // afterwards, and the manager is gone after termination. Ending with _Exit skips static
    // destructors, so only the checked steps decide the result.
    EXPECT_EXIT(
        {
            bool ok = FHostClasses::createInstance(IUpdateHandler::iid.getData()) == nullptr;
            ok = ok && FInitializer::runAll();
            FUnknown* made = FHostClasses::createInstance(IUpdateHandler::iid.getData());
            ok = ok && made && made == static_cast<IUpdateHandler*>(FPlugDependencies::existing());
            FTerminator::runAll();
            ok = ok && FPlugDependencies::existing() == nullptr;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Interface dependents come and go on other threads while the main thread notifies.
TEST(FPlugDependenciesThreadTest, RemovedDependentsAreNeverCalledAgain) {
    TestWatchdog watchdog(120);
    // Static because the methods of a local class cannot use automatic variables of the function
    // around it.
    static std::atomic<int> late{0};
    class Checked : public IDependent {
    public:
        virtual ~Checked() = default;
        int32 queryInterface(const TUID, void** obj) override {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 addRef() override { return 1; }
        uint32 release() override { return 1; }
        void update(FUnknown*, int32) override {
            // The acquire pairs with the release store made after removeDependent has returned, so
            // a call that sees the flag came too late.
            if (removed.load(std::memory_order_acquire)) late.fetch_add(1, std::memory_order_relaxed);
            calls.fetch_add(1, std::memory_order_release);
        }
        std::atomic<bool> removed{false};
        std::atomic<int> calls{0};
    };
    FPlugDependencies plug;
    Component object;
    constexpr int kThreads = 4;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                auto* dependent = new Checked;
                plug.addDependent(&object, dependent);
                // Messages 0, 1 and 2 take turns, so the threads queue both equal and different
                // changes for the one object.
                plug.deferChanged(&object, round % 3);
                // Waits until the dependent has been called, so that its removal competes with
                // live notifications. It relies on the main thread to go on notifying until every
                // worker has finished.
                while (dependent->calls.load(std::memory_order_acquire) == 0)
                    std::this_thread::yield();
                plug.removeDependent(&object, dependent);
                // Set only once the removal has returned, the earliest moment from which no call
                // may come.
                dependent->removed.store(true, std::memory_order_release);
                delete dependent;
            }
            running.fetch_sub(1);
        });
    while (running.load() > 0) {
        plug.changed(&object, kChanged);
        plug.deliverDeferredChanges();
    }
    for (std::thread& thread : threads)
        thread.join();
    plug.deliverDeferredChanges();
    EXPECT_EQ(late.load(), 0);
    // Whatever the interleaving, each queued reference has been delivered or dropped by now.
    EXPECT_EQ(object.count.load(), 1);
}

TEST_F(FPlugDependenciesTest, ADependentThatThrowsEndsTheNotificationAndLeavesNoneInProgress) {
    ASSERT_EQ(plug.addDependent(&object, &p), kResultOk);
    ASSERT_EQ(plug.addDependent(&object, &q), kResultOk);
    p.action = [] { throw 42; };
    EXPECT_THROW(plug.notify(&object, 1), int);
    // p came first and threw, so q was not reached.
    EXPECT_EQ(log, (Log{{1, &object, 1}}));

    // Removal reaches only notifications still running; the thrown one is over.
    p.action = nullptr;
    EXPECT_EQ(plug.removeDependent(&object, &p), kResultOk);
    log.clear();
    EXPECT_TRUE(plug.notify(&object, 2));
    EXPECT_EQ(log, (Log{{2, &object, 2}}));
}
