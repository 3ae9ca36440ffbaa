#include "framework/ui/application/UController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FException.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Logs the changes it hears of and may act on each.
class Dependent : public CmObject {
public:
    explicit Dependent(Events& events) : events(events) {}
    void update(CmObject* sender, int32 message) override {
        events.push_back("change " + names(sender));
        if (onUpdate) onUpdate(sender);
    }

    Events& events;
    std::function<std::string(CmObject*)> names;
    std::function<void(CmObject*)> onUpdate;
};

// Logs the messages it is handed and may act on each.
class Receiver : public CmObject {
public:
    explicit Receiver(Events& events) : events(events) {}
    int32 notify(FMessage* message) override {
        events.push_back(std::string("message ") + message->getName().str());
        if (onNotify) onNotify(message);
        return true;
    }

    Events& events;
    std::function<void(FMessage*)> onNotify;
};

class UControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FDependencies::instance, nullptr);
        ASSERT_NE(FMessenger::instance, nullptr);
        UAlert::clearShownMessages();
        dependent.names = [this](CmObject* sender) { return std::string(sender == &first ? "first" : "second"); };
        first.addDependent(&dependent);
        second.addDependent(&dependent);
    }
    void TearDown() override {
        first.removeDependent(&dependent);
        second.removeDependent(&dependent);
        messenger().cancelMessages(&receiver, nullptr);
        UAlert::clearShownMessages();
    }

    static FMessenger& messenger() { return *FMessenger::instance; }
    void post(const char* name) { messenger().post(&receiver, new FMessage(name)); }

    // A change of first posts "posted"; the message "first" defers a change of second.
    void chainDeliveries() {
        dependent.onUpdate = [this](CmObject* sender) {
            if (sender == &first) post("posted");
        };
        receiver.onNotify = [this](FMessage* message) {
            if (message->hasName("first")) second.deferChanged(kChanged);
        };
        first.deferChanged(kChanged);
        post("first");
    }

    Events events;
    CmObject first, second;
    Dependent dependent{events};
    Receiver receiver{events};
    UController controller;
};

} // namespace

TEST_F(UControllerTest, APassDeliversChangesThenMessagesThenChangesAgain) {
    chainDeliveries();
    controller.processEvents(1);
    EXPECT_EQ(events, (Events{"change first", "message first", "message posted", "change second"}));
    EXPECT_FALSE(messenger().hasPendingMessages(&receiver));

    events.clear();
    controller.processEvents(0);
    controller.processEvents(3);
    EXPECT_TRUE(events.empty());
}

TEST_F(UControllerTest, TheIdleStepDeliversMessagesThenChanges) {
    chainDeliveries();
    controller.runIdle();
    // The message posted by the change waits for the next step.
    EXPECT_EQ(events, (Events{"message first", "change first", "change second"}));
    EXPECT_TRUE(messenger().hasPendingMessages(&receiver));
    controller.runIdle();
    EXPECT_EQ(events.back(), "message posted");
}

TEST_F(UControllerTest, TheFrameworkExceptionIsShownAndTheNextPassGoesOn) {
    receiver.onNotify = [](FMessage* message) {
        if (message->hasName("fail")) throw FException(7, "The disk is full.");
    };
    post("fail");
    post("after");
    controller.processEvents(1);
    EXPECT_EQ(UAlert::getShownMessages(), (std::vector<std::string>{"The disk is full."}));
    controller.processEvents(1);
    EXPECT_EQ(events, (Events{"message fail", "message after"}));

    post("fail");
    controller.runIdle();
    EXPECT_EQ(UAlert::getShownMessages().size(), 2u);
    EXPECT_EQ(controller.getUnknownExceptionAlerts(), 0);
}

TEST_F(UControllerTest, OtherExceptionsAreShownAtMostFiveTimes) {
    receiver.onNotify = [](FMessage* message) {
        if (message->hasName("unknown")) throw 42;
        if (message->hasName("framework")) throw FException(1, "Framework");
    };
    for (int i = 0; i < 7; i++)
        post("unknown");
    controller.processEvents(7);
    EXPECT_EQ(events.size(), 7u);
    const std::string text = "Unknown exception. You should save your work and relaunch the program.";
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>(5, text));
    EXPECT_EQ(controller.getUnknownExceptionAlerts(), 5);

    // The framework's own exception is still shown.
    post("framework");
    post("unknown");
    controller.processEvents(2);
    std::vector<std::string> expected(5, text);
    expected.push_back("Framework");
    EXPECT_EQ(UAlert::getShownMessages(), expected);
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
    controller.addIdleReceiver(nullptr);
    controller.runIdle();
    EXPECT_EQ(events, (Events{"message Idle"}));
    EXPECT_EQ(flags, (std::vector<bool>{true}));
    EXPECT_EQ(ticks, (std::vector<int64>{12345}));
    EXPECT_FALSE(controller.isDeliveringIdle());
    controller.runIdle();
    EXPECT_EQ(events, (Events{"message Idle", "message Idle"}));
    controller.removeIdleReceiver(&other);
    controller.runIdle();
    EXPECT_EQ(events.size(), 2u);
    plat::clearFakeClock();
}

TEST_F(UControllerTest, TheTickClockAndTheMouseMoveSwitch) {
    plat::setFakeTickMilliseconds(0xFFFFFF00u);
    EXPECT_EQ(UController::getTicks(), 0xFFFFFF00u);
    plat::advanceFakeTickMilliseconds(0x200);
    EXPECT_EQ(UController::getTicks(), 0x100u) << "32 bits that wrap";
    plat::clearFakeClock();
    const uint32 before = UController::getTicks();
    EXPECT_LT(UController::getTicks() - before, 1000u);

    EXPECT_FALSE(controller.suspendMouseMoves(true));
    EXPECT_TRUE(controller.areMouseMovesSuspended());
    EXPECT_TRUE(controller.suspendMouseMoves(false));
    EXPECT_FALSE(controller.areMouseMovesSuspended());
}
