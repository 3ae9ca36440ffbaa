#include "framework/ui/application/UAlert.h"

#include "ControllerTestSupport.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "platform/PlatAlerts.h"

#include <atomic>
#include <thread>

namespace {

using Answer = plat::AlertAnswer;

class UAlertTest : public ControllerFixture {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        plat::setAlertsAvailable(true);
        plat::setFrontProcess(true);
        plat::cancelAttention();
        plat::setAlertHook(nullptr);
        UAlert::clearShownMessages();
    }
    static const plat::AlertParams& last() { return plat::shownAlerts().back(); }
};

TEST_F(UAlertTest, InformWithOnlyAMessageShowsOkAndAnswersOne) {
    EXPECT_EQ(UAlert::inform("Done."), 1);
    ASSERT_EQ(plat::shownAlerts().size(), 1u);
    EXPECT_EQ(last().kind, plat::kAlertNote);
    EXPECT_EQ(last().defaultText, "OK");
    EXPECT_TRUE(last().cancelText.empty());
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"Done."});
    // Escape has no button to press.
    plat::pushAlertAnswer({Answer::kEscape});
    EXPECT_EQ(UAlert::inform("Done."), 0);
}

TEST_F(UAlertTest, EscapePressesCancelOrTheSecondButton) {
    struct Case {
        const char* third;
        int32 escape;
    } cases[] = {{"Cancel", 3}, {nullptr, 2}, {"Later", 2}};
    for (const Case& c : cases) {
        plat::pushAlertAnswer({Answer::kEscape});
        EXPECT_EQ(UAlert::ask("Keep?", "Yes", "No", c.third), c.escape) << (c.third ? c.third : "none");
        EXPECT_EQ(last().kind, plat::kAlertCaution);
        EXPECT_EQ(last().defaultButton, 1);
    }
    plat::pushAlertAnswer({Answer::kButton, 3});
    EXPECT_EQ(UAlert::ask("Keep?", "Yes", "No"), 0) << "no third button to press";
}

TEST_F(UAlertTest, DontSaveAsksToSaveChanges) {
    for (int32 button : {1, 2, 3}) {
        plat::pushAlertAnswer({Answer::kButton, button});
        EXPECT_EQ(UAlert::ask("Save changes?", "Save", "Don't Save", "Cancel"), button);
        EXPECT_EQ(last().kind, plat::AlertKind(0)) << "never the standard alert";
    }
    // inform never asks to save.
    UAlert::inform("Save changes?", "Save", "Don't Save");
    EXPECT_EQ(last().kind, plat::kAlertNote);
}

TEST_F(UAlertTest, NoAlertShownAnswersNoButton) {
    plat::setAlertsAvailable(false);
    EXPECT_EQ(UAlert::inform("Lost."), 0);
    EXPECT_EQ(UAlert::ask("Save changes?", "Save", "Don't Save", "Cancel"), 0);
}

TEST_F(UAlertTest, BadTextsAreShownAsGiven) {
    EXPECT_EQ(UAlert::inform(nullptr), 1);
    EXPECT_EQ(last().message, "");
    const std::string longLine(10000, 'x'), feeds(50, '\n');
    EXPECT_EQ(UAlert::ask(longLine.c_str(), "Yes", "No"), 1);
    EXPECT_EQ(last().message, longLine);
    EXPECT_EQ(UAlert::inform(feeds.c_str()), 1);
}

TEST_F(UAlertTest, CheckBoxTargetStartsFalse) {
    bool dontShow = true;
    EXPECT_EQ(UAlert::ask("Load the bank?", "Load", "Skip", nullptr, &dontShow), 1);
    EXPECT_FALSE(dontShow);
}

TEST_F(UAlertTest, WaitCursorIsOffWhileTheAlertIsUp) {
    controller.setWaitCursor(true);
    bool during = true;
    plat::setAlertHook([&](const plat::AlertParams&) { during = controller.isWaitCursor(); });
    UAlert::inform("Busy.");
    EXPECT_FALSE(during);
    EXPECT_TRUE(controller.isWaitCursor());
    controller.setWaitCursor(false);
}

TEST_F(UAlertTest, IdleTimerRunsUnderTheAlert) {
    UCarbonEventHandler handler;
    bool running = false;
    plat::setAlertHook([&](const plat::AlertParams&) { running = UCarbonEventHandler::isIdleTimerRunning(); });
    UAlert::inform("Idle on.");
    EXPECT_TRUE(running);
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 0);
}

TEST_F(UAlertTest, WorkerAlertRunsOnTheMainThreadWithoutCheckBox) {
    std::atomic<bool> done{false};
    std::atomic<int32> result{-1};
    bool checkBox = true;
    bool onMain = false;
    plat::setAlertHook([&](const plat::AlertParams&) { onMain = controller.isMainThread(); });
    plat::pushAlertAnswer({Answer::kButton, 2});
    std::thread worker([&] {
        result = UAlert::inform("From a worker.", "One", "Two", nullptr, &checkBox);
        done = true;
    });
    while (!done) plat::fireDueTimers();
    worker.join();
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(checkBox) << "a worker's inform shows no check box";
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"From a worker."});
}

TEST_F(UAlertTest, WorkerAlertDuringAModalLoopIsAnswered) {
    std::atomic<bool> done{false};
    std::atomic<int32> result{-1};
    std::thread worker([&] {
        result = UAlert::ask("Overwrite?", "Yes", "No");
        done = true;
    });
    // A nested loop fires the timers too.
    while (!done) plat::runLoop(0, false);
    worker.join();
    EXPECT_EQ(result, 1);
}

TEST_F(UAlertTest, AttentionIsRequestedInTheBackgroundForOneSecond) {
    const int32 before = plat::countAttentionRequests();
    UAlert::inform("In front.");
    EXPECT_EQ(plat::countAttentionRequests(), before);
    plat::setFrontProcess(false);
    UAlert::inform("Behind.");
    EXPECT_TRUE(plat::isAttentionRequested());
    clock.advance(999);
    plat::fireDueTimers();
    EXPECT_TRUE(plat::isAttentionRequested());
    clock.advance(1);
    plat::fireDueTimers();
    EXPECT_FALSE(plat::isAttentionRequested());
    EXPECT_EQ(plat::countAttentionRequests(), before + 1);
}

TEST_F(UAlertTest, HostClassAnswersOnlyItsInterface) {
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(IAlert::iid.getData());
    ASSERT_NE(made, nullptr);
    void* alert = nullptr;
    ASSERT_EQ(made->queryInterface(IAlert::iid.getData(), &alert), kResultOk);
    ASSERT_EQ(alert, static_cast<IAlert*>(&UAlertImp::getInstance()));
    plat::pushAlertAnswer({Answer::kButton, 2});
    EXPECT_EQ(static_cast<IAlert*>(alert)->ask("Host?", "A", "B", nullptr, nullptr), 2);
    EXPECT_EQ(static_cast<IAlert*>(alert)->release(), 1u);
    void* other = &alert;
    EXPECT_EQ(made->queryInterface(FUnknown::iid.getData(), &other), kNoInterface);
    EXPECT_EQ(other, nullptr);
}

} // namespace
