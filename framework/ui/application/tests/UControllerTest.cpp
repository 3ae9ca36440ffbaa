/*
 * Drives the controller's event pass and idle step and checks the order in which changes and
 * messages are delivered, along with exceptions, timers, quitting, receivers that come and go, and
 * calls from other threads. Most tests share a fixture in which two senders, a dependent and a
 * receiver write to one list, so the order across both kinds of delivery can be compared as a
 * whole. Time is faked and the idle step is limited by it, so a test has to move the clock to get
 * another step. The last tests make a controller of their own, to check what goes away with it.
 */
#include "framework/ui/application/UController.h"

#include "ControllerTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FException.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UPluginApplication.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatCoreEvents.h"

#include <atomic>
#include <thread>

namespace {

using Events = std::vector<std::string>;

// Logs the changes it hears of and may act on each.
class Dependent : public CmObject {
public:
    explicit Dependent(Events& events) : events(events) {}
    void update(CmObject* sender, int32 message) override {
        // Logged before the callback, so whatever the callback sets off comes later in the list.
        events.push_back("change " + names(sender));
        if (onUpdate) onUpdate(sender);
    }

    Events& events;
    // Has to be set before the first change arrives, since calling an empty std::function throws;
    // SetUp does it.
    std::function<std::string(CmObject*)> names;
    std::function<void(CmObject*)> onUpdate;
};

// Logs the messages it is handed and may act on each.
class Receiver : public CmObject {
public:
    explicit Receiver(Events& events) : events(events) {}
    int32 notify(FMessage* message) override {
        // Logged first, so a message whose callback throws still leaves its entry; the exception
        // tests count on that.
        events.push_back(std::string("message ") + message->getName().str());
        if (onNotify) onNotify(message);
        return true;
    }

    Events& events;
    std::function<void(FMessage*)> onNotify;
};

class UControllerTest : public ControllerFixture {
protected:
    void SetUp() override {
        ASSERT_NE(FDependencies::instance, nullptr);
        ASSERT_NE(FMessenger::instance, nullptr);
        // The list of shown alerts is shared by the process, so it is emptied before and after a
        // test.
        UAlert::clearShownMessages();
        dependent.names = [this](CmObject* sender) { return std::string(sender == &first ? "first" : "second"); };
        first.addDependent(&dependent);
        second.addDependent(&dependent);
    }
    void TearDown() override {
        first.removeDependent(&dependent);
        second.removeDependent(&dependent);
        // Messages still queued for the receiver are dropped here, before the member they point to
        // is destroyed.
        messenger().cancelMessages(&receiver, nullptr);
        UAlert::clearShownMessages();
    }

    static FMessenger& messenger() { return *FMessenger::instance; }
    // The messenger takes over the new message; nothing here releases it.
    void post(const char* name) { messenger().post(&receiver, new FMessage(name)); }

    // A change of first posts "posted"; the message "first" defers a change of second.
    void chainDeliveries() {
        dependent.onUpdate = [this](CmObject* sender) {
            if (sender == &first) post("posted");
        };
        receiver.onNotify = [this](FMessage* message) {
            if (message->hasName("first")) second.deferChanged(kChanged);
        };
        // Both starting points are queued before anything is delivered, so the order seen in the
        // list is the controller's choice.
        first.deferChanged(kChanged);
        post("first");
    }

    // Runs an idle step at a time a whole tick later than the last.
    void nextTick() { clock.advance(17); }

    // Declared before the two loggers, which hold a reference to it, so it is destroyed after
    // them.
    Events events;
    CmObject first, second;
    Dependent dependent{events};
    Receiver receiver{events};
};

// Counts its deletions.
class Counted : public CmObject {
public:
    // The count is atomic and lives outside the object, so it can still be read after the deletion
    // and from any thread.
    explicit Counted(std::atomic<int>& deleted) : deleted(deleted) {}
    ~Counted() override { deleted++; }
    std::atomic<int>& deleted;
};

class IdleView : public UView {
public:
    void idle(const int32& now) override { times.push_back(now); }
    std::vector<int32> times;
};

// Lives on the stack: the fixed reference counts mean that release never deletes it, and also that
// addRef does not keep it alive. A test must remove it before it goes out of scope.
class IdleHandler final : public IIdleHandler {
public:
    int32 queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    void onIdle() override { calls++; }
    int calls = 0;
};

} // namespace

TEST_F(UControllerTest, APassDeliversChangesThenMessagesThenChangesAgain) {
    // The idle timer may fire while the pass waits for an event.
    controller.blockIdle(true);
    chainDeliveries();
    EXPECT_TRUE(controller.processEvents());
    // The first round of changes posts "posted", which queues behind "first". Delivering "first"
    // then defers a change of second, which is why a round of changes must follow the messages.
    EXPECT_EQ(events, (Events{"change first", "message first", "message posted", "change second"}));
    EXPECT_FALSE(messenger().hasPendingMessages(&receiver));
}

TEST_F(UControllerTest, APassDeliversChangesBeforeMessagesAlsoWhenTheIdleTimerFiresWhileItWaits) {
    // The idle timer is due within the pass's wait for an event that never comes.
    UCarbonEventHandler::startIdleTimer();
    MessageLog idle;
    controller.addIdleReceiver(&idle);
    chainDeliveries();
    EXPECT_TRUE(controller.processEvents());
    controller.removeIdleReceiver(&idle);
    UCarbonEventHandler::stopIdleTimer();
    EXPECT_EQ(idle.names, (std::vector<std::string>{"Idle"})) << "the idle step ran inside the wait";
    // The same order as with the idle timer blocked, although an idle step alone delivers messages
    // before changes, as the next test shows.
    EXPECT_EQ(events, (Events{"change first", "message first", "message posted", "change second"}));
    EXPECT_FALSE(messenger().hasPendingMessages(&receiver));

    // Outside a pass, what a wake-up delivers comes in the same order.
    events.clear();
    nextTick();
    chainDeliveries();
    controller.deliverPending();
    EXPECT_EQ(events, (Events{"change first", "message first", "message posted", "change second"}));
}

TEST_F(UControllerTest, TheIdleStepDeliversMessagesThenChanges) {
    chainDeliveries();
    controller.runIdle();
    // The message posted by the change waits for the next step.
    EXPECT_EQ(events, (Events{"message first", "change first", "change second"}));
    EXPECT_TRUE(messenger().hasPendingMessages(&receiver));
    // 17 ms later the 10 ms limit between steps has passed; without this the second call would do
    // nothing.
    nextTick();
    controller.runIdle();
    EXPECT_EQ(events.back(), "message posted");
}

TEST_F(UControllerTest, TheFrameworkExceptionIsShownAndTheNextPassGoesOn) {
    receiver.onNotify = [](FMessage* message) {
        if (message->hasName("fail")) throw FException(7, "The disk is full.");
    };
    post("fail");
    post("after");
    controller.suspendMouseMoves(true);
    EXPECT_TRUE(controller.processEvents());
    EXPECT_EQ(UAlert::getShownMessages(), (std::vector<std::string>{"The disk is full."}));
    // The exception also lifts the suspension, so code that throws between suspending and resuming
    // does not leave mouse moves switched off.
    EXPECT_FALSE(controller.areMouseMovesSuspended());
    controller.processEvents();
    // "after" arrives exactly once in these two passes, so the exception loses nothing that was
    // queued behind it.
    EXPECT_EQ(events, (Events{"message fail", "message after"}));

    post("fail");
    controller.runIdle();
    // The idle step has to catch the exception as well, since the message was delivered outside an
    // event pass.
    EXPECT_EQ(UAlert::getShownMessages().size(), 2u);
}

TEST_F(UControllerTest, OtherExceptionsAreShownAtMostFiveTimesInAProcess) {
    receiver.onNotify = [](FMessage* message) {
        // An int stands for any type the framework does not know.
        if (message->hasName("unknown")) throw 42;
        if (message->hasName("framework")) throw FException(1, "Framework");
    };
    // The count belongs to the process, so earlier code may have used part of the five. If it
    // starts at 2, the seven throws below show 3 more alerts.
    const int32 before = UController::getUnknownExceptionAlerts();
    for (int i = 0; i < 7; i++) {
        post("unknown");
        controller.processEvents();
    }
    // All seven messages were delivered; only the alerts are limited.
    EXPECT_EQ(events.size(), 7u);
    const std::string text = "Unknown exception. You should save your work and relaunch the program.";
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>(size_t(5 - before), text));
    EXPECT_EQ(UController::getUnknownExceptionAlerts(), 5);

    // The framework's own exception is still shown.
    post("framework");
    post("unknown");
    controller.processEvents();
    // The limit is used up by now, but it counts unknown exceptions only.
    EXPECT_EQ(UAlert::getShownMessages().back(), "Framework");
}

TEST_F(UControllerTest, TheIdleStepRunsAtMostOnceIn10Milliseconds) {
    MessageLog log;
    controller.addIdleReceiver(&log);
    controller.runIdle();
    const int32 due = UController::getNextIdleTime();
    // The next step is due 10 ms after this one, and the call below comes at the same tick.
    EXPECT_EQ(due, int32(UController::getTicks() + 10));
    controller.runIdle();
    EXPECT_EQ(log.names.size(), 1u) << "a second call within 5 ms does nothing";

    // Due 4 ms ahead (as 6 ms after a step): it runs.
    UController::setNextIdleTime(int32(UController::getTicks() + 4));
    controller.runIdle();
    EXPECT_EQ(log.names.size(), 2u);

    // Far ahead (the clock jumped back): forgotten, this call skipped, the next one runs.
    UController::setNextIdleTime(int32(UController::getTicks() + 11));
    controller.runIdle();
    // With the due time at 0 the next call runs at once, so a clock set back costs one skipped
    // call and not a long silence.
    EXPECT_EQ(UController::getNextIdleTime(), 0);
    EXPECT_EQ(log.names.size(), 2u);
    controller.runIdle();
    EXPECT_EQ(log.names.size(), 3u);

    // Blocked: nothing, and the due time stays.
    nextTick();
    // blockIdle answers the state before the call, hence false and then true.
    EXPECT_FALSE(controller.blockIdle(true));
    EXPECT_TRUE(controller.blockIdle(true));
    const int32 blockedDue = UController::getNextIdleTime();
    controller.runIdle();
    EXPECT_EQ(UController::getNextIdleTime(), blockedDue);
    EXPECT_TRUE(controller.blockIdle(false));
    // Runs without moving the clock again: the time passed while the step was blocked already
    // reaches the due time.
    controller.runIdle();
    EXPECT_EQ(log.names.size(), 4u);
    controller.removeIdleReceiver(&log);
}

TEST_F(UControllerTest, AReceiverThatThrowsLeavesTheIdleStepUsable) {
    MessageLog thrower, after;
    thrower.onNotify = [](FMessage*) { throw FException(3, "Idle failed."); };
    controller.addIdleReceiver(&thrower);
    controller.runIdle();
    EXPECT_EQ(UAlert::getShownMessages(), (std::vector<std::string>{"Idle failed."}));
    controller.removeIdleReceiver(&thrower);
    // Answers the earlier state, so false means that the exception did not leave the step blocked.
    EXPECT_FALSE(controller.blockIdle(false)) << "not left busy";
    EXPECT_FALSE(controller.isDeliveringIdle());
    controller.addIdleReceiver(&after);
    nextTick();
    controller.runIdle();
    EXPECT_EQ(after.names.size(), 1u);
    controller.removeIdleReceiver(&after);
}

// A receiver may change the list from inside its own call. The price is that a removal can make
// the step pass over the receiver that follows.
TEST_F(UControllerTest, IdleCarriesTheTicksAndToleratesReceiversChangingTheList) {
    MessageLog a, b, c, added;
    std::vector<int64> ticks;
    a.onNotify = [&](FMessage* message) { ticks.push_back(message->getInt("CurrentTicks")); };
    b.onNotify = [&](FMessage*) {
        controller.removeIdleReceiver(&b);
        controller.addIdleReceiver(&added);
    };
    controller.addIdleReceiver(&a);
    controller.addIdleReceiver(&b);
    controller.addIdleReceiver(&c);
    controller.runIdle();
    EXPECT_EQ(ticks, std::vector<int64>{int64(UController::getTicks())});
    EXPECT_EQ(b.names.size(), 1u);
    // The list a, b, c becomes a, c, added while the second place is being called. Going on with
    // the third place passes over c and reaches the one just added.
    EXPECT_TRUE(c.names.empty()) << "the receiver after one that removed itself waits a step";
    EXPECT_EQ(added.names.size(), 1u) << "one added during the step is called in it";

    nextTick();
    controller.runIdle();
    EXPECT_EQ(c.names.size(), 1u);
    EXPECT_EQ(b.names.size(), 1u);
    for (MessageLog* log : {&a, &c, &added})
        controller.removeIdleReceiver(log);
    // b has already removed itself; a second removal changes nothing.
    controller.removeIdleReceiver(&b);
    EXPECT_EQ(controller.countIdleReceivers(), 0);
}

TEST_F(UControllerTest, IdleViewsAndHandlersAreCalledEachStep) {
    IdleHandler handler, stranger;
    EXPECT_EQ(controller.addIdleHandler(&handler), 0);
    // 0 means done and 2 that the handler was not in the list.
    EXPECT_EQ(controller.removeIdleHandler(&stranger), 2);
    auto* view = new IdleView;
    controller.setViewWantsIdle(view, true);
    controller.runIdle();
    EXPECT_EQ(view->times, std::vector<int32>{int32(UController::getTicks())});
    EXPECT_EQ(handler.calls, 1);

    // A view that goes away is forgotten.
    view->release();
    EXPECT_EQ(controller.countIdleViews(), 0);
    EXPECT_EQ(controller.removeIdleHandler(&handler), 0);
    nextTick();
    controller.runIdle();
    EXPECT_EQ(handler.calls, 1);
}

TEST_F(UControllerTest, TheIdleStepDispatchesMouseMovesUnlessTheWaitCursorIsOn) {
    plat::setGlobalMouse(30, 40);
    controller.runIdle();
    ASSERT_EQ(controller.moves.size(), 1u);
    EXPECT_EQ(controller.moves[0], FTypes::Point(30, 40));
    nextTick();
    controller.runIdle();
    // The mouse is still at (30, 40), so there is nothing new to report.
    EXPECT_EQ(controller.moves.size(), 1u) << "no move without a move";

    controller.setWaitCursor(true);
    plat::setGlobalMouse(31, 40);
    nextTick();
    controller.runIdle();
    EXPECT_EQ(controller.moves.size(), 1u);
    // Switched off before moves are suspended, so each of the two switches is tested without the
    // other.
    controller.setWaitCursor(false);
    controller.suspendMouseMoves(true);
    nextTick();
    controller.runIdle();
    EXPECT_EQ(controller.moves.size(), 1u);
}

TEST_F(UControllerTest, ReleaseLaterFromAWorkerThreadReleasesOnTheMainThreadAtTheNextStep) {
    std::atomic<int> deleted{0};
    std::thread worker([&] {
        // The object's only reference goes to the controller, whose list may be filled from any
        // thread.
        for (int i = 0; i < 100; i++)
            controller.releaseLater(new Counted(deleted));
    });
    // Idle steps meanwhile may release some; none is released off the main thread.
    for (int i = 0; i < 20; i++) {
        nextTick();
        controller.runIdle();
    }
    worker.join();
    const int before = deleted.load();
    // Exact only after the join, when nothing can be added any more: what the earlier steps did
    // not delete must still be in the list.
    EXPECT_EQ(controller.countReleaseList(), 100 - before);
    // Needed so that the step is not skipped as too early, which would leave the list full.
    nextTick();
    controller.runIdle();
    EXPECT_EQ(deleted.load(), 100);
}

TEST_F(UControllerTest, ATimerSendsTimerAtItsIntervalUntilDestroyed) {
    MessageLog target;
    std::vector<std::int64_t> times;
    UTimer* timer = controller.createTimer(&target, 7, 100);
    target.onNotify = [&](FMessage* message) {
        EXPECT_EQ(message->getObject("Timer"), timer);
        times.push_back(clock.now());
        // The timer is destroyed from inside its own message, which the timer code has to survive.
        if (times.size() == 3) controller.destroyTimer(timer);
    };
    plat::runLoop(1000, false);
    // The fake clock starts at 100000. The loop runs for 1000 ms, enough for about ten messages,
    // so stopping at three is the work of destroyTimer.
    EXPECT_EQ(times, (std::vector<std::int64_t>{100100, 100200, 100300}));
    EXPECT_EQ(target.names, (std::vector<std::string>(3, "Timer")));

    // Fires within the 200 ms below but has nobody to tell. A null timer is tolerated by
    // dispatchTimer too.
    UTimer* silent = controller.createTimer(nullptr, 1, 50);
    plat::runLoop(200, false);
    controller.dispatchTimer(nullptr);
    controller.destroyTimer(silent);
    EXPECT_EQ(target.names.size(), 3u);
}

namespace {

class QuittingApplication : public UApplication {
public:
    void started() override { startedCalls++; }
    // Refuses the first asks and then agrees. With refusals at 1, the first ask gives 1 > 1,
    // false, and the second gives 2 > 1, true.
    bool canQuit() override { return ++quitAsks > refusals; }
    bool openDocuments(CmLinkedList* paths) override {
        documents = paths->getCount();
        return true;
    }
    int startedCalls = 0, quitAsks = 0, refusals = 0, documents = 0;
};

// Refuses to close once. The count lives outside because closing deletes the window.
class StubbornWindow : public UWindow {
public:
    explicit StubbornWindow(int& asks) : asks(asks) {}
    bool canClose() override { return ++asks > 1; }
    int& asks;
};

} // namespace

TEST_F(UControllerTest, ARefusedQuitKeepsTheLoopRunning) {
    QuittingApplication application;
    application.refusals = 1;
    int asks = 0;
    // Closing releases the window.
    UDesktop::getDesktop()->getDocumentPlane()->addView(new StubbornWindow(asks));
    auto* menuBar = new UMenuBar;
    controller.setMenuBar(menuBar);
    // Added before the loop starts, so the application must get them from run.
    UController::addPendingDocument(new CmObject);
    UController::addPendingDocument(new CmObject);

    // Something asks to quit every 10 ms: refused by the application once, then by a window once.
    const plat::TimerId quitter = plat::installTimer(10, 10, [&](plat::TimerId) { controller.quit(); });
    controller.run(&application);
    plat::removeTimer(quitter);

    EXPECT_EQ(application.startedCalls, 1);
    // The count is assigned and not summed, so 2 means that both documents came in one call.
    EXPECT_EQ(application.documents, 2);
    // First request: the application refuses. Second: it agrees, but the window refuses. Third:
    // both agree and the loop ends. That makes three asks of the application and two of the
    // window, which is not asked while the application refuses.
    EXPECT_EQ(application.quitAsks, 3);
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(UDesktop::getDesktop()->countWindows(), 0);
    EXPECT_EQ(menuBar->countInstalls(), 1);
    // The end of run takes the bar down again, although the controller still has it.
    EXPECT_FALSE(menuBar->isInstalled());
}

TEST_F(UControllerTest, AMenuUpdateIsQueuedOnceAndPerformedInTheNextPass) {
    auto* menuBar = new UMenuBar;
    controller.setMenuBar(menuBar);
    // Lives on the stack, so the queued update has to be performed before the test returns.
    UMenu menu("Edit");
    controller.updateMenuLater(&menu);
    controller.updateMenuLater(&menu);
    controller.updateMenuLater(nullptr);
    EXPECT_TRUE(menu.isUpdatePending());
    EXPECT_TRUE(menuBar->isUpdatePending());
    controller.processEvents();
    EXPECT_FALSE(menu.isUpdatePending());
    EXPECT_FALSE(menuBar->isUpdatePending());
}

// A copied controller must not share locks with the original or tear down the globals when it
// goes.
TEST_F(UControllerTest, ConstructionSetsUpTheGlobalsAndTheCopyHasItsOwnLocks) {
    EXPECT_EQ(UController::getController(), &controller);
    EXPECT_TRUE(controller.isMainThread());
    EXPECT_TRUE(controller.isActive());
    EXPECT_FALSE(controller.isQuitting());
    EXPECT_NE(UDesktop::getDesktop(), nullptr);
    EXPECT_NE(UColorSpace::getGlobal(), nullptr);
    EXPECT_TRUE(UCarbonEventHandler::areApplicationHandlersInstalled());
    EXPECT_TRUE(controller.isKindOf("CmObject"));

    MessageLog log;
    controller.addIdleReceiver(&log);
    {
        controller.setMenuBar(new UMenuBar);
        CmObject* copy = controller.clone();
        auto* other = static_cast<UController*>(copy);
        EXPECT_EQ(other->countIdleReceivers(), 1);
        // Removes the receiver from the copy's own list; the original's list still has it until
        // the removal further down.
        other->removeIdleReceiver(&log);
        // The qualified name switches off virtual dispatch, so CmObject's own counting runs
        // whatever the class does with release. The interface's version, tested below, just
        // answers 1.
        copy->CmObject::release();
    }
    // The copy's locks went with it; ours still work, and what the controller set up stays.
    controller.removeIdleReceiver(&log);
    EXPECT_NE(UDesktop::getDesktop(), nullptr);
    EXPECT_NE(UColorSpace::getGlobal(), nullptr);
    EXPECT_TRUE(UCarbonEventHandler::areApplicationHandlersInstalled());
    // The test's reference went to the controller, and the one the copy held was given back with
    // it.
    EXPECT_EQ(controller.getMenuBar()->getRefCount(), 1);
    EXPECT_EQ(controller.countIdleReceivers(), 0);
    bool other = false;
    // The answer depends on the calling thread. Joining in the same statement makes the result
    // ready to read.
    std::thread([&] { other = controller.isMainThread(); }).join();
    EXPECT_FALSE(other);
}

TEST_F(UControllerTest, BothInterfaceIdentifiersGiveTheControllersSlots) {
    // Must come first: createInstance can only make classes that have been registered.
    FHostClasses::runRegistrationHooks();
    for (const FUID* iid : {&IPlatform::iid, &IPlatform2::iid}) {
        FUnknown* unknown = FHostClasses::createInstance(iid->getData());
        ASSERT_NE(unknown, nullptr);
        void* asked = nullptr;
        ASSERT_EQ(unknown->queryInterface(IPlatform2::iid.getData(), &asked), kResultOk);
        auto* platform = static_cast<IPlatform2*>(asked);
        // Asking by either identifier gives the one existing controller and not a new object. Its
        // counts stay at 1, so the references obtained here need no release.
        EXPECT_EQ(platform, static_cast<IPlatform2*>(&controller));
        EXPECT_EQ(platform->addRef(), 1u);
        EXPECT_EQ(platform->release(), 1u);

        IdleHandler handler;
        EXPECT_EQ(platform->addIdleHandler(&handler), 0);
        EXPECT_EQ(platform->idle(), 1);
        EXPECT_EQ(handler.calls, 1);
        EXPECT_EQ(platform->removeIdleHandler(&handler), 0);
        EXPECT_EQ(platform->removeIdleHandler(&handler), 2);
        EXPECT_EQ(platform->getTickCount(), int32(UController::getTicks()));
        platform->setWaitCursor(true);
        EXPECT_TRUE(platform->isWaitCursor());
        platform->setWaitCursor(false);
        EXPECT_TRUE(platform->isMainThread());
        EXPECT_FALSE(platform->isQuitting());
        EXPECT_TRUE(platform->isActive());
        EXPECT_FALSE(platform->isModal());
        plat::setCurrentModifiers(plat::kModShift | plat::kModCommand | plat::kModCapsLock);
        platform->idle();
        // Three modifiers are held, but 5 has two bits set, 4 + 1: Caps Lock is not counted.
        EXPECT_EQ(platform->getModifiers(), 5);
        plat::inject::keyDown(0x2F, '.', plat::kModCommand);
        EXPECT_TRUE(platform->userCancelled());
        // The first question used up the keystroke, so a cancel is reported once.
        EXPECT_FALSE(platform->userCancelled());
        // The second identifier's idle call would otherwise fall within 10 ms of this one and not
        // reach its handler.
        nextTick();
    }
}

TEST_F(UControllerTest, IdleReceiversHearIdleWithTheTicksWhileTheFlagIsSet) {
    plat::setFakeTickMilliseconds(12345);
    Receiver other(events);
    std::vector<bool> flags;
    std::vector<int64> ticks;
    receiver.onNotify = [&](FMessage* message) {
        flags.push_back(controller.isDeliveringIdle());
        ticks.push_back(message->getInt("CurrentTicks"));
        // Leaving during the own call skips the next receiver for this step only.
        controller.removeIdleReceiver(&receiver);
    };
    EXPECT_EQ(UController::instance, &controller);
    controller.addIdleReceiver(&receiver);
    controller.addIdleReceiver(&other);
    // A null receiver is accepted without disturbing the step.
    controller.addIdleReceiver(nullptr);
    controller.runIdle();
    // One entry although two receivers were added: the first removed itself and the second slid
    // into its place. Both log the same text, so the number of entries is what tells.
    EXPECT_EQ(events, (Events{"message Idle"}));
    EXPECT_EQ(flags, (std::vector<bool>{true}));
    EXPECT_EQ(ticks, (std::vector<int64>{12345}));
    EXPECT_FALSE(controller.isDeliveringIdle());
    // Exactly the 10 ms a step waits, which is enough for the next one to run.
    plat::advanceFakeTickMilliseconds(10);
    controller.runIdle();
    EXPECT_EQ(events, (Events{"message Idle", "message Idle"}));
    controller.removeIdleReceiver(&other);
    plat::advanceFakeTickMilliseconds(10);
    controller.runIdle();
    EXPECT_EQ(events.size(), 2u);
    plat::clearFakeClock();
}

TEST_F(UControllerTest, TheTickClockAndTheMouseMoveSwitch) {
    plat::setFakeTickMilliseconds(0xFFFFFF00u);
    EXPECT_EQ(UController::getTicks(), 0xFFFFFF00u);
    plat::advanceFakeTickMilliseconds(0x200);
    // 0xFFFFFF00 + 0x200 is 0x100 once the carry out of 32 bits is lost.
    EXPECT_EQ(UController::getTicks(), 0x100u) << "32 bits that wrap";
    // The idle step's due time survives the wrap.
    UController::setNextIdleTime(int32(0xFFFFFFF0u));
    controller.runIdle();
    EXPECT_EQ(UController::getNextIdleTime(), 0x10A);
    plat::clearFakeClock();
    const uint32 before = UController::getTicks();
    // Subtracting unsigned values gives the right distance even if the clock wraps between the two
    // readings.
    EXPECT_LT(UController::getTicks() - before, 1000u);

    // Answers the state before the call, as blockIdle does.
    EXPECT_FALSE(controller.suspendMouseMoves(true));
    EXPECT_TRUE(controller.areMouseMovesSuspended());
    EXPECT_TRUE(controller.suspendMouseMoves(false));
    EXPECT_FALSE(controller.areMouseMovesSuspended());
}

TEST_F(UControllerTest, WorkerThreadsAddAndRemoveReceiversWhileTheStepRuns) {
    MessageLog steady;
    controller.addIdleReceiver(&steady);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Belongs to the worker, so each round must take it out of the list before the thread
        // ends.
        MessageLog passing;
        for (int i = 0; i < 200; i++) {
            controller.addIdleReceiver(&passing);
            controller.removeIdleReceiver(&passing);
        }
        done = true;
    });
    int steps = 0;
    // At least five steps, even if the worker is done before the first one.
    while (!done || steps < 5) {
        nextTick();
        controller.runIdle();
        steps++;
    }
    worker.join();
    // steady was added first, so a receiver coming and going behind it does not move it, and no
    // step passes over it.
    EXPECT_EQ(steady.names.size(), size_t(steps));
    controller.removeIdleReceiver(&steady);
    EXPECT_EQ(controller.countIdleReceivers(), 0);
}

TEST_F(UControllerTest, PendingAndFlushedEventsDeliverMessagesToo) {
    // Keeps the idle step from delivering the message, so that the calls under test have to do it.
    controller.blockIdle(true);
    post("waiting");
    // A posted message is not an event: nothing is pending here, yet the next call still delivers
    // the message.
    EXPECT_FALSE(controller.hasPendingEvents());
    EXPECT_TRUE(controller.processPendingEvents());
    EXPECT_EQ(events, (Events{"message waiting"}));
    EXPECT_EQ(clock.now(), 100000) << "no event: no wait";

    // Events waiting: passes until none is left, then messages once more.
    int32 taken = 0;
    const plat::HandlerId id = plat::applicationTarget().install(
        {{plat::kClassApplication, 99}}, [&](plat::HandlerCall&, plat::Event&) { return taken++, plat::kNoErr; });
    for (int i = 0; i < 3; i++)
        plat::inject::post(std::make_shared<plat::Event>(plat::kClassApplication, 99));
    controller.blockFlush(true);
    controller.flushEvents();
    // The three events stay in the queue while flushing is blocked and are taken by the second
    // call.
    EXPECT_EQ(taken, 0) << "flushing blocked";
    controller.blockFlush(false);
    post("flushed");
    controller.flushEvents();
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(events.back(), "message flushed");
    plat::inject::post(std::make_shared<plat::Event>(plat::kClassApplication, 99));
    EXPECT_TRUE(controller.processPendingEvents());
    EXPECT_EQ(taken, 4);
    // The handler holds a reference to a local count, so it must go before the test returns.
    plat::applicationTarget().remove(id);
}

TEST_F(UControllerTest, TheMousePositionIsReadGloballyAndKeptAsTheLastOne) {
    plat::setGlobalMouse(-5, 900);
    UPoint where;
    UCarbonEventHandler::getInstance()->getMousePosition(where, nullptr);
    EXPECT_EQ(where, FTypes::Point(-5, 900));
    // Reading the position is what stores it; no mouse move was dispatched here.
    EXPECT_EQ(controller.getLastMousePosition(), FTypes::Point(-5, 900));
    UWindow window(URect(100, 200, 500, 600), 0, "window");
    UCarbonEventHandler::getInstance()->getMousePosition(where, &window);
    // Relative to the window's corner at (100, 200): -5 - 100 = -105 and 900 - 200 = 700.
    EXPECT_EQ(where, FTypes::Point(-105, 700));
    EXPECT_EQ(controller.getLastMousePosition(), FTypes::Point(-5, 900)) << "the last position stays global";
}

TEST_F(UControllerTest, AppleEventsGoThroughTheCoreEventTable) {
    std::vector<std::string> seen;
    const std::uint32_t kClass = plat::fourCharCode("test"), kId = plat::fourCharCode("evnt");
    ASSERT_EQ(plat::installCoreEventHandler(kClass, kId, [&](const plat::CoreEvent& event) {
        seen.push_back(event.items.empty() ? "" : event.items.front());
        return plat::kErrUserCanceled;
    }), 0);
    plat::CoreEvent event;
    event.eventClass = kClass;
    event.eventID = kId;
    event.items = {"first"};
    EXPECT_EQ(plat::applicationTarget().send(*plat::makeAppleEvent(event)), plat::kNoErr) << "processed, refused or not";
    event.eventID = plat::fourCharCode("none");
    // An event without a handler is answered in the same way, so only the list of seen items tells
    // the two apart.
    EXPECT_EQ(plat::applicationTarget().send(*plat::makeAppleEvent(event)), plat::kNoErr);
    plat::Event empty(plat::kClassAppleEvent, plat::kAppleEventReceived);
    empty.setInt(plat::kParamDirectObject, 7);
    EXPECT_EQ(plat::applicationTarget().send(empty), plat::kEventNotHandled) << "carries no event: not converted";
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    // The first handler holds a reference to a local list, so it is replaced by one that needs
    // nothing from this test.
    plat::installCoreEventHandler(kClass, kId, [](const plat::CoreEvent&) { return 0; });
}

namespace {

class HostApplication : public UPluginApplication {
public:
    void eventPumped() override { pumps++; }
    int pumps = 0;
};

} // namespace

TEST(UControllerLifeTest, TheControllerTearsDownWhatItMadeAndTheHostIdlesAfterEachPaintPump) {
    plat::ScopedFakeClock clock(5000);
    // Drops events left by earlier tests, since the queue is counted below.
    plat::mainQueue().flush();
    {
        // Made before the application, which then uses it instead of making one of its own.
        UController controller(UController::kPluginMode);
        // Declared after the controller and therefore destroyed before it.
        HostApplication application;
        UDesktop* desktop = UDesktop::getDesktop();
        ASSERT_NE(desktop, nullptr);
        auto* bar = new UMenuBar;
        bar->install(nullptr);
        // The controller takes over the bar's reference; nothing here releases the bar.
        controller.setMenuBar(bar);

        // The paint pump takes a paint event only and ends with the host's idle call.
        plat::inject::application(plat::kAppActivated);
        plat::inject::post(std::make_shared<plat::Event>(plat::kClassWindow, plat::kWindowUpdate));
        EXPECT_EQ(controller.idle(), 1);
        EXPECT_EQ(application.pumps, 1);
        // Two events were posted. The paint event was taken and the activation still waits.
        EXPECT_EQ(plat::mainQueue().count(), 1);
        // Called again at once, it waits a little for a paint event.
        const std::int64_t before = clock.now();
        UCarbonEventHandler::getInstance()->pumpPaintEvents();
        // No paint event is left, so the pump waits out its full 10 ms and then still makes the
        // host's call.
        EXPECT_EQ(clock.now(), before + 10);
        EXPECT_EQ(application.pumps, 2);
    }
    EXPECT_EQ(UController::getController(), nullptr);
    EXPECT_EQ(UDesktop::getDesktop(), nullptr);
    EXPECT_EQ(UColorSpace::getGlobal(), nullptr);
    EXPECT_FALSE(UCarbonEventHandler::areApplicationHandlersInstalled());
    // The activation event is still in the queue; later tests must not receive it.
    plat::mainQueue().flush();
}

TEST(UControllerLifeTest, WhatWasPostedToAControllerGoesWithIt) {
    ASSERT_NE(FMessenger::instance, nullptr);
    // Kept past the controller's life and used only as an address to ask about.
    CmObject* gone = nullptr;
    {
        UController controller;
        gone = &controller;
        // A scroll view posts this after each scroll.
        FMessenger::instance->post(gone, new FMessage("triggerMouseMove"));
        ASSERT_TRUE(FMessenger::instance->hasPendingMessages(gone));
    }
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(gone));
    // A message that had stayed in the queue would now be delivered to a destroyed controller.
    FMessenger::instance->dispatch();
}
