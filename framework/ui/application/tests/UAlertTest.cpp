/*
 * Drives the alerts through a scripted platform layer: a test queues an answer or installs a hook,
 * calls inform or ask, then checks the returned button number and what the platform recorded. A
 * plain call on the main thread goes to the platform alert, while one with a check box or a custom
 * view runs a window of its own in a modal loop, where the hook presses controls by tag. Results 1
 * to 3 name a button and 0 means none was pressed; with no answer queued, the platform alert takes
 * the first button. The queue, hooks and lists of shown alerts are shared by the whole process, so
 * the fixture resets them around each test.
 */
#include "framework/ui/application/UAlert.h"

#include "ControllerTestSupport.h"

#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <atomic>
#include <thread>

namespace {

using Answer = plat::AlertAnswer;

class UAlertTest : public ControllerFixture {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        // The tests' hooks capture locals by reference, so neither this one nor the alert hook
        // cleared in reset() may outlive the test body.
        plat::setModalLoopHook(nullptr);
    }
    static void reset() {
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        plat::setAlertsAvailable(true);
        plat::setFrontProcess(true);
        plat::cancelAttention();
        plat::setAlertHook(nullptr);
        UAlert::clearShownMessages();
    }
    // Needs at least one recorded alert, since back() on an empty list is undefined. The reference
    // points into that list, so read it afresh after each call that shows another alert.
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
        // Escape finds a third button by its title: "Cancel" gives 3, while "Later" counts as an
        // ordinary button and gives 2, the same as having no third button.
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

TEST_F(UAlertTest, TheStandardAlertAndTheAskSaveDialogAreDrawnAndTakeClicks) {
    // A click answer carries its point in the last two fields, with the button number left at 0.
    // The point 0, 0 hits no button.
    plat::pushAlertAnswer({Answer::kClick, 0, 0, 0});
    EXPECT_EQ(UAlert::ask("Keep the changes made to the program \"Strings\" before it is replaced by another one?",
                          "Keep", "Discard", "Cancel"),
              0)
        << "a click beside the buttons presses none";
    // Taken as a copy, because every ask in the loop below draws another alert while the loop
    // still walks the buttons of this one.
    const plat::AlertImage standard = plat::lastAlertImage();
    ASSERT_EQ(standard.buttons.size(), 3u);
    EXPECT_TRUE(golden::matchesGolden("standard-alert", standard.pixels.data(), standard.width, standard.height,
                                      standard.width * 4));
    for (const plat::AlertImage::Button& button : standard.buttons) {
        // Clicks the middle of the button as it was drawn. The expected result comes from the same
        // image entry, so the order in which the buttons are laid out does not matter.
        plat::pushAlertAnswer({Answer::kClick, 0, (button.left + button.right) / 2, (button.top + button.bottom) / 2});
        EXPECT_EQ(UAlert::ask("Keep the changes made to the program \"Strings\" before it is replaced by another one?",
                              "Keep", "Discard", "Cancel"),
                  button.answer)
            << button.text;
    }

    plat::pushAlertAnswer({Answer::kReturn});
    EXPECT_EQ(UAlert::ask("Save the changes to \"Bank 1\"?", "Save", "Don't Save", "Cancel"), 1);
    const plat::AlertImage askSave = plat::lastAlertImage();
    EXPECT_TRUE(
        golden::matchesGolden("ask-save", askSave.pixels.data(), askSave.width, askSave.height, askSave.width * 4));
    for (const plat::AlertImage::Button& button : askSave.buttons) {
        // Two pixels in from the corner must already hit, so this checks the edge of the button
        // area, where the loop above checked the centre.
        plat::pushAlertAnswer({Answer::kClick, 0, button.left + 2, button.top + 2});
        EXPECT_EQ(UAlert::ask("Save the changes to \"Bank 1\"?", "Save", "Don't Save", "Cancel"), button.answer);
        // Ties each title to its number whatever the drawing order: Save is 1, Don't Save is 2 and
        // the remaining button is 3.
        EXPECT_EQ(button.answer, button.text == "Save" ? 1 : button.text == "Don't Save" ? 2 : 3);
    }

    // Very long lines and only line feeds still draw within bounds.
    const std::string longLine(10000, 'x'), feeds(5000, '\n');
    UAlert::inform(longLine.c_str());
    // The 10000 letters have no place to break, yet the width stays fixed. The 5000 line feeds
    // below must likewise not grow the height by a line each.
    EXPECT_EQ(plat::lastAlertImage().width, 420);
    UAlert::inform(feeds.c_str());
    EXPECT_LT(plat::lastAlertImage().height, 1000);
}

TEST_F(UAlertTest, DontSaveAsksToSaveChanges) {
    for (int32 button : {1, 2, 3}) {
        plat::pushAlertAnswer({Answer::kButton, button});
        EXPECT_EQ(UAlert::ask("Save changes?", "Save", "Don't Save", "Cancel"), button);
        // Kind 0 marks the dialog chosen for a "Don't Save" button. Other questions are recorded
        // as kAlertCaution and inform as kAlertNote, so the kind tells which way a call went.
        EXPECT_EQ(last().kind, plat::AlertKind(0)) << "never the standard alert";
    }
    // inform never asks to save.
    UAlert::inform("Save changes?", "Save", "Don't Save");
    EXPECT_EQ(last().kind, plat::kAlertNote);
}

TEST_F(UAlertTest, WithoutADisplayTheQuestionAndTheDefaultAnswerArePrinted) {
    struct Case {
        const char* message;
        const char *first, *second, *third;
        bool inform;
        int32 answer;
        const char* printed;
    } cases[] = {
        {"Save changes?", "Save", "Don't Save", "Cancel", false, 1, "Question (no display): \"Save changes?\"; answered \"Save\""},
        {"Replace it?", "Replace", "Cancel", nullptr, false, 1, "Question (no display): \"Replace it?\"; answered \"Replace\""},
        {"Done.", nullptr, nullptr, nullptr, true, 1, "Message (no display): \"Done.\"; answered \"OK\""},
    };
    // No answer is queued in this loop, so each call falls back to the first button and reports
    // that on stderr. A missing first title is printed as "OK".
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const int32 answer = c.inform ? UAlert::inform(c.message, c.first, c.second, c.third)
                                      : UAlert::ask(c.message, c.first, c.second, c.third);
        // The capture is ended before the checks because gtest allows only one stderr capture at a
        // time, and the next pass starts another. Searching for a part of the text lets other
        // output stand around it.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.message;
        EXPECT_NE(said.find(c.printed), std::string::npos) << said;
    }
    // A scripted answer is the test's, not a default taken: nothing is printed.
    plat::pushAlertAnswer({Answer::kButton, 2});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(UAlert::ask("Save changes?", "Save", "Don't Save", "Cancel"), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(UAlertTest, NoAlertShownAnswersNoButton) {
    // An alert that cannot be shown differs from one without a display: the default button is not
    // taken, so the caller gets 0 and can tell that nobody was asked.
    plat::setAlertsAvailable(false);
    EXPECT_EQ(UAlert::inform("Lost."), 0);
    EXPECT_EQ(UAlert::ask("Save changes?", "Save", "Don't Save", "Cancel"), 0);
}

TEST_F(UAlertTest, BadTextsAreShownAsGiven) {
    // A null message is recorded as an empty text, and the alert still runs and answers its
    // default button.
    EXPECT_EQ(UAlert::inform(nullptr), 1);
    EXPECT_EQ(last().message, "");
    const std::string longLine(10000, 'x'), feeds(50, '\n');
    EXPECT_EQ(UAlert::ask(longLine.c_str(), "Yes", "No"), 1);
    // The recorded message is the whole text of 10000 letters; any fitting to the window happens
    // in the drawing, not in the parameters.
    EXPECT_EQ(last().message, longLine);
    EXPECT_EQ(UAlert::inform(feeds.c_str()), 1);
}

// The own alert running modally, and its controls by tag (4 the check box).
UAlert* runningAlert() {
    // The cast gives null both when no modal window is up and when the front one is of another
    // class. A hook gets a usable pointer only while an alert's own window is running.
    return dynamic_cast<UAlert*>(UDesktop::getDesktop()->getFrontModalWindow());
}

// Searches the nested views too and returns the first control with the tag, or null. The
// static_cast is valid because only views of class UControl are collected.
UControl* controlWithTag(UView* root, int32 tag) {
    CmArray controls;
    root->collectViews("UControl", &controls, true);
    for (int32 i = 0; i < controls.getCount(); ++i)
        if (auto* control = static_cast<UControl*>(controls.at(i)); control->getTag() == tag) return control;
    return nullptr;
}

// Sets the control's value and notifies, as a click would, without needing its position on screen.
// The ASSERT leaves only this helper, so a calling hook goes on after a missing control.
void press(UView* root, int32 tag, int32 value = 1) {
    UControl* control = controlWithTag(root, tag);
    ASSERT_NE(control, nullptr) << tag;
    control->getValue()->setAndNotify(value);
}

TEST_F(UAlertTest, CheckBoxStartsFalseFollowsEveryClickAndKeepsItsLastState) {
    std::vector<bool> seen;
    // Starts as true to show that the alert itself sets it to false before the first pass of the
    // loop.
    bool dontShow = true;
    int32 pass = 0;
    // The hook runs once per pass of the modal loop. It notes the state before pressing, so each
    // entry shows the effect of the previous pass: the presses 1, 0, 1 are seen as true, false,
    // true after the initial false. The fourth pass presses button 2, which ends the loop.
    plat::setModalLoopHook([&](plat::WindowRef) {
        UAlert* alert = runningAlert();
        ASSERT_NE(alert, nullptr);
        seen.push_back(dontShow);
        if (pass < 3)
            press(alert, UAlert::kCheckBoxTag, pass % 2 == 0 ? 1 : 0);
        else
            press(alert, 2);
        ++pass;
    });
    EXPECT_EQ(UAlert::ask("Load the bank?", "Load", "Skip", nullptr, &dontShow), 2);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(dontShow);
    EXPECT_TRUE(plat::shownAlerts().empty()) << "the own window, not the standard alert";
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"Load the bank?"});

    // Closed without a button: 0; the box keeps what it was given.
    plat::setModalLoopHook([&](plat::WindowRef) {
        press(runningAlert(), UAlert::kCheckBoxTag);
        runningAlert()->keyDown(UKeyCode(0, 6, 0));
    });
    EXPECT_EQ(UAlert::inform("Skipped.", nullptr, nullptr, nullptr, &dontShow), 0);
    EXPECT_TRUE(dontShow);
    EXPECT_EQ(UDesktop::getDesktop()->getFrontModalWindow(), nullptr);
}

TEST_F(UAlertTest, ReturnPressesTheFirstButtonOfTheOwnAlert) {
    // The box is passed only to make the alert run in its own window instead of the platform one;
    // its value is not checked.
    bool box = false;
    std::string first;
    plat::setModalLoopHook([&](plat::WindowRef) {
        UAlert* alert = runningAlert();
        // A missing default button becomes an empty name, so the comparison with "OK" fails after
        // the run instead of the hook using a null pointer inside the loop.
        first = alert->getDefaultButton() ? alert->getDefaultButton()->getName().str() : "";
        alert->keyDown(UKeyCode(0, 4, 0));
    });
    EXPECT_EQ(UAlert::inform("Only a message.", nullptr, nullptr, nullptr, &box), 1);
    EXPECT_EQ(first, "OK");
}

TEST_F(UAlertTest, OwnAlertTextAreaIsAtLeast350AndWrapsWithin450) {
    // The letters reach the upper limit of 450, while forty line feeds take up height but no width
    // and so stay at the minimum of 350, as does the empty text.
    struct Case {
        std::string message;
        int32 width;
    } cases[] = {{"Short.", 350}, {std::string(10000, 'x'), 450}, {std::string(40, '\n'), 350}, {"", 350}};
    for (const Case& c : cases) {
        int32 result = 0;
        // The alert is never run: the constructor already lays out the text area, so its frame can
        // be read without a native window and the alert released straight away.
        auto* alert = new UAlert(&result, c.message.c_str(), "Yes", "No", nullptr, nullptr, 0);
        EXPECT_EQ(alert->getTextArea()->getFrame().getWidth(), c.width) << c.message.size();
        EXPECT_EQ(alert->getChild(1), alert->getTextArea());
        alert->release();
    }
    // Buttons that need more widen the text area with them.
    int32 result = 0;
    // Three titles of 60 wide letters need more than 450. That limit holds for wrapping the
    // message, not for the row of buttons.
    const std::string wide(60, 'W');
    auto* alert = new UAlert(&result, "Short.", wide.c_str(), wide.c_str(), wide.c_str(), nullptr, 0);
    EXPECT_GT(alert->getTextArea()->getFrame().getWidth(), 450);
    alert->release();
}

TEST_F(UAlertTest, OwnAlertWindowLooksAsItShould) {
    int32 result = 0;
    bool box = false;
    const char* message = "The sample folder could not be found. Every zone that refers to it stays silent until "
                          "the folder is found again or another one is chosen.\nChoose another folder?";
    auto* alert = new UAlert(&result, message, "Choose", "Cancel", nullptr, &box, 0);
    // The native window must exist first, because the pixels are read from its back buffer. No
    // loop runs here, so the content is drawn by a direct call.
    alert->createNativeWindow();
    alert->show();
    URect client;
    alert->getClientBounds(client);
    alert->drawContent(client);
    std::vector<std::uint8_t> pixels;
    int32 width = 0, height = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(alert->getNativeWindow())), pixels,
                            width, height);
    EXPECT_TRUE(golden::matchesGolden("own-alert", pixels.data(), width, height, width * 4));
    // Having been given a native window, this alert is ended with close, where the alerts that
    // were only measured are released.
    alert->close();
}

TEST_F(UAlertTest, CustomAlertWithoutMessagePutsItsViewAtTheTextAreasTop) {
    auto* contents = new UView(URect(0, 0, 100, 40), "contents");
    UCustomAlert custom(contents);
    // The custom alert holds its own reference to the view, so the test can give up its own here
    // and still read the frame through the pointer while custom lives.
    contents->release();
    // The margin must come from the scheme the alert is laid out with: the dialog scheme if there
    // is one, otherwise the system scheme.
    UScheme* scheme = UScheme::getDialogScheme() ? UScheme::getDialogScheme() : UScheme::getSystemScheme();
    const int32 margin = scheme->getMetric(UScheme::findMetricIndex("margin"));
    int32 result = 0;
    // Measures an alert with the same texts but no custom view, to learn where the text area and
    // the first button would stand without it.
    auto* plain = new UAlert(&result, "", "OK", nullptr, nullptr, nullptr, 0);
    const URect textArea = plain->getTextArea()->getFrame();
    const int32 buttonTop = controlWithTag(plain, 1)->getFrame().top;
    plain->release();

    // Filled by the hook while the alert is up, since its controls cannot be asked once inform has
    // returned. The hook stays installed and fills them again for the second inform below.
    URect placed, button;
    bool textShown = true;
    plat::setModalLoopHook([&](plat::WindowRef) {
        UAlert* alert = custom.getRunningAlert();
        ASSERT_EQ(alert, runningAlert());
        placed = contents->getFrame();
        button = controlWithTag(alert, 1)->getFrame();
        textShown = alert->getTextArea()->isShown();
        press(alert, 1);
    });
    EXPECT_EQ(custom.inform("", "OK", nullptr, nullptr), 1);
    EXPECT_EQ(custom.getRunningAlert(), nullptr);
    EXPECT_FALSE(textShown);
    EXPECT_EQ(placed.left, textArea.left);
    EXPECT_EQ(placed.top, textArea.top);
    EXPECT_EQ(placed.getWidth(), textArea.getWidth()) << "widened to the text area";
    // The buttons move down by the height of the view, 40, plus one margin: with a margin of 10, a
    // button at 60 would go to 110.
    EXPECT_EQ(button.top, buttonTop + margin + 40);

    // With a message the text stays and the view takes the buttons' former place.
    int32 plainResult = 0;
    auto* withText = new UAlert(&plainResult, "Choose the format:", "OK", nullptr, nullptr, nullptr, 0);
    // Measured again because the height of the message decides where the buttons stand, and that
    // place becomes the top of the view.
    const int32 formerTop = controlWithTag(withText, 1)->getFrame().top;
    withText->release();
    EXPECT_EQ(custom.inform("Choose the format:", "OK", nullptr, nullptr), 1);
    EXPECT_TRUE(textShown);
    EXPECT_EQ(placed.top, formerTop);
    EXPECT_EQ(button.top, formerTop + margin + 40);
}

TEST_F(UAlertTest, CustomAlertFromASkinTemplateFindsItsValues) {
    UCustomAlert custom("<template name=\"Options\" size=\"0,0,200,30\">"
                        "<checkbox name=\"mute\" rect=\"0,0,150,18\" title=\"Mute\"/></template>",
                        "Options");
    // Given no value, the custom alert makes one itself and returns it. The name "mute" picks the
    // check box in the template, and 7 becomes the tag by which the hook finds it.
    UValue* mute = custom.addBoolValue(nullptr, 7, "mute");
    bool bound = false;
    plat::setModalLoopHook([&](plat::WindowRef) {
        UControl* box = controlWithTag(runningAlert(), 7);
        // Comparing pointers shows that the check box works on the very value object returned
        // above. That is why the 1 set here can still be read through mute after the alert has
        // closed, even though it was answered with button 2.
        bound = box && box->getValue() == mute;
        if (box) box->getValue()->setAndNotify(1);
        press(runningAlert(), 2);
    });
    EXPECT_EQ(custom.ask("Options for the import:", "Import", "Cancel", nullptr, nullptr), 2);
    EXPECT_TRUE(bound);
    EXPECT_EQ(mute->getValue(), 1);
    // A template that does not parse adds nothing; the alert still runs.
    UCustomAlert broken("<template name=", "Options");
    plat::setModalLoopHook([&](plat::WindowRef) { press(runningAlert(), 1); });
    EXPECT_EQ(broken.inform("Plain.", nullptr, nullptr, nullptr), 1);
}

TEST_F(UAlertTest, WaitCursorIsOffWhileTheAlertIsUp) {
    controller.setWaitCursor(true);
    // Starts as the wrong answer, so the test also fails if the hook is never called.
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
    // The alert gives back its use of the idle timer when it ends, so the count returns to zero
    // and the timer does not run on for nobody.
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 0);
}

TEST_F(UAlertTest, WorkerAlertRunsOnTheMainThreadWithoutCheckBox) {
    // Both are written by the worker while the main thread polls, so they are atomic. The result
    // is stored before done, so once the loop below ends, the result is there to read.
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
    // The worker's call waits until the main thread shows the alert, and that happens from a
    // timer. The main thread therefore has to keep firing timers; joining first would leave each
    // waiting for the other.
    while (!done)
        plat::fireDueTimers();
    worker.join();
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(checkBox) << "a worker's inform shows no check box";
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"From a worker."});
}

TEST_F(UAlertTest, WorkerAlertDuringAModalLoopIsAnswered) {
    std::atomic<bool> done{false};
    std::atomic<int32> result{-1};
    // Nothing is queued for this question, so it takes the first button and answers 1.
    std::thread worker([&] {
        result = UAlert::ask("Overwrite?", "Yes", "No");
        done = true;
    });
    // A nested loop fires the timers too.
    while (!done)
        plat::runLoop(0, false);
    worker.join();
    EXPECT_EQ(result, 1);
}

TEST_F(UAlertTest, AttentionIsRequestedInTheBackgroundForOneSecond) {
    // The counter is not assumed to start at zero, so the checks compare against this first
    // reading.
    const int32 before = plat::countAttentionRequests();
    UAlert::inform("In front.");
    EXPECT_EQ(plat::countAttentionRequests(), before);
    plat::setFrontProcess(false);
    UAlert::inform("Behind.");
    EXPECT_TRUE(plat::isAttentionRequested());
    // Time moves only by the test's clock, and an advance has no effect until the timers are
    // fired. At 999 ms the request still stands; one more millisecond completes the second and
    // withdraws it.
    clock.advance(999);
    plat::fireDueTimers();
    EXPECT_TRUE(plat::isAttentionRequested());
    clock.advance(1);
    plat::fireDueTimers();
    EXPECT_FALSE(plat::isAttentionRequested());
    EXPECT_EQ(plat::countAttentionRequests(), before + 1);
}

TEST_F(UAlertTest, HostClassAnswersOnlyItsInterface) {
    // The hooks must run first, since they enter the classes that createInstance looks up by
    // interface id.
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(IAlert::iid.getData());
    ASSERT_NE(made, nullptr);
    void* alert = nullptr;
    ASSERT_EQ(made->queryInterface(IAlert::iid.getData(), &alert), kResultOk);
    // The host gets the one shared UAlertImp, not a new object. The cast to IAlert comes first so
    // that two pointers to the same base are compared.
    ASSERT_EQ(alert, static_cast<IAlert*>(&UAlertImp::getInstance()));
    plat::pushAlertAnswer({Answer::kButton, 2});
    EXPECT_EQ(static_cast<IAlert*>(alert)->ask("Host?", "A", "B", nullptr, nullptr), 2);
    // Releasing the reference from the query leaves the count at 1, and made is still used after
    // it.
    EXPECT_EQ(static_cast<IAlert*>(alert)->release(), 1u);
    // Starts as a non-null pointer, so finding null afterwards shows that a refused query clears
    // the result. Even the id of FUnknown is refused.
    void* other = &alert;
    EXPECT_EQ(made->queryInterface(FUnknown::iid.getData(), &other), kNoInterface);
    EXPECT_EQ(other, nullptr);
}

} // namespace
