/*
 * Puts questions and notices to the user from worker threads and checks that they behave as on the
 * main thread. A worker's request waits until the main thread serves it, so the tests keep timers
 * or events running there, through serveUntil() or processEvents(), and join the worker
 * afterwards. Answers come from the platform's scripted alerts or from a hook that presses buttons
 * in the alert window.
 */
#include "framework/foundation/FMessenger.h"
#include "platform/PlatWindows.h"
#include "framework/object/CmArray.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/views/UThreadUI.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using Answer = plat::AlertAnswer;

class UThreadUITest : public ::testing::Test {
protected:
    UThreadUITest() { reset(); }
    ~UThreadUITest() override {
        reset();
        if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(&controller), nullptr);
    }
    // The alert settings belong to the platform layer and outlast a test, so they are put back
    // both before and after. The modal loop hook is not among them: a test that sets it has to
    // clear it.
    static void reset() {
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        plat::setAlertsAvailable(true);
        plat::setFrontProcess(true);
        plat::setAlertHook(nullptr);
    }
    // The main thread's side: deliver until every worker is done.
    static void serveUntil(const std::atomic<int32>& finished, int32 count) {
        // A worker raises finished after its call has returned, so count is the number of workers
        // started. Joining before this loop would hang, because the worker waits for timers that
        // fire here.
        while (finished.load() < count)
            plat::fireDueTimers();
    }
    UController controller;
};

} // namespace

// Pushes a control of the own alert window running modally, found by its tag.
void press(UView* root, int32 tag) {
    CmArray controls;
    root->collectViews("UControl", &controls, true);
    for (int32 i = 0; i < controls.getCount(); ++i)
        if (auto* control = static_cast<UControl*>(controls.at(i)); control->getTag() == tag)
            control->getValue()->setAndNotify(1);
}

TEST_F(UThreadUITest, AQuestionFromAWorkerAnswersLikeOneOnTheMainThread) {
    // A question with a check box runs the own alert window on the main thread: the box is
    // ticked and the third button answers, for the main thread's question and the worker's.
    int32 shown = 0;
    plat::setModalLoopHook([&](plat::WindowRef) {
        auto* alert = dynamic_cast<UAlert*>(UDesktop::getDesktop()->getFrontModalWindow());
        if (!alert) return;
        ++shown;
        // The box is ticked before the button, since the button's answer ends the alert.
        press(alert, UAlert::kCheckBoxTag);
        press(alert, 3);
    });
    bool mainFlag = false;
    const int32 onMain = UThreadUI::ask("Replace?", "Yes", "No", "Skip", &mainFlag);
    bool workerFlag = false;
    std::atomic<int32> finished{0};
    std::atomic<int32> fromWorker{-1};
    std::thread worker([&] {
        fromWorker = UThreadUI::ask("Replace?", "Yes", "No", "Skip", &workerFlag);
        ++finished;
    });
    serveUntil(finished, 1);
    worker.join();
    // The hook captures shown by reference and must be gone before this test returns.
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(onMain, 3);
    EXPECT_EQ(fromWorker, 3);
    EXPECT_TRUE(mainFlag);
    EXPECT_EQ(workerFlag, mainFlag) << "the flag is written through the caller's pointer";
    EXPECT_EQ(shown, 2);
}

TEST_F(UThreadUITest, TwoWorkersAskingAtOnceGetTheirOwnAnswers) {
    // The answer is the button whose text names the worker.
    plat::setAlertHook([](const plat::AlertParams& params) {
        // The answer is pushed while the alert comes up, not in advance, so it fits whichever
        // worker is served first: the message second gives button 2.
        plat::pushAlertAnswer({Answer::kButton, params.message == "first" ? 1 : 2});
    });
    std::atomic<int32> finished{0};
    std::atomic<int32> first{-1}, second{-1};
    std::thread a([&] {
        first = UThreadUI::ask("first", "One", "Two", nullptr, nullptr);
        ++finished;
    });
    std::thread b([&] {
        second = UThreadUI::ask("second", "One", "Two", nullptr, nullptr);
        ++finished;
    });
    serveUntil(finished, 2);
    a.join();
    b.join();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(UThreadUITest, InformShowsNoCheckBoxAndRunModalOfNothingReturnsAtOnce) {
    // Starts as true so that a write of false would be noticed.
    bool flag = true;
    std::atomic<int32> finished{0};
    std::thread worker([&] {
        UThreadUI::inform("Done.", nullptr, nullptr, nullptr, &flag);
        ++finished;
    });
    serveUntil(finished, 1);
    worker.join();
    EXPECT_TRUE(flag) << "left untouched";
    // Nobody serves the worker here: a posted request would never return.
    std::thread modal([] { UThreadUI::runModal(nullptr); });
    modal.join();
}

TEST_F(UThreadUITest, AChangeDeferredBeforeAWorkersRequestArrivesBeforeIt) {
    std::vector<std::string> order;
    struct Dependent : CmObject {
        std::vector<std::string>* order = nullptr;
        void update(CmObject*, int32) override { order->push_back("change"); }
    } dependent;
    dependent.order = &order;
    CmObject model;
    model.addDependent(&dependent);
    plat::setAlertHook([&order](const plat::AlertParams&) { order.push_back("alert"); });
    model.deferChanged(kChanged);
    // Counted before the worker starts, so that a rise shows its request has been posted. Without
    // that wait the loop below could deliver the change before there was a request to compare it
    // with.
    const int32 timers = plat::countTimers();
    std::atomic<int32> finished{0};
    std::thread worker([&] {
        UThreadUI::inform("Done.", nullptr, nullptr, nullptr, nullptr);
        ++finished;
    });
    // The worker's wake-up timer fires while a pass of the event loop waits for an event.
    while (plat::countTimers() == timers)
        std::this_thread::yield();
    while (finished.load() < 1)
        controller.processEvents();
    worker.join();
    model.removeDependent(&dependent);
    EXPECT_EQ(order, (std::vector<std::string>{"change", "alert"}));
}

TEST_F(UThreadUITest, OnTheMainThreadTheRequestRunsAtOnce) {
    // No loop serves timers here; ask() has to come back by itself with the answer pushed
    // beforehand.
    plat::pushAlertAnswer({Answer::kButton, 2});
    EXPECT_EQ(UThreadUI::ask("Now?", "Yes", "No", nullptr, nullptr), 2);
}
