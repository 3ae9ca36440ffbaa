/*
 * Drives a controller and the desktop through simulated displays, mouse, keys and native windows,
 * and compares the order of what reaches views and windows with an expected log. The logging
 * classes append their name and the event to the fixture's log, which tests clear after setup so
 * that just the step under test remains. Modal loops are scripted by a hook that the platform
 * calls on each pass. Some changes wait for idle time, so tests check the state both before and
 * after an idle step. Platform state is global, so the fixture resets it around each test.
 */
#include "framework/ui/application/UDesktop.h"

#include "framework/edit/GEditContext.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/IStringResult.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A view that logs what reaches it under its name.
class LoggingView : public UView {
public:
    LoggingView(Log& log, const URect& frame, const char* name, bool enters = false, uint32 bits = 0)
        : UView(frame, name), log(log), enters(enters) {
        // Added to the flags that UView's constructor set, so the defaults stay.
        flags |= bits;
    }
    // The event is logged whatever the answer; the answer decides whether the controller keeps
    // this view as its mouse view.
    bool mouseEntered(const UPoint&) override { return note("enter"), enters; }
    bool mouseExited(const UPoint&) override { return note("exit"), true; }
    bool keyDown(const UKeyCode&) override { return note("key"), takesKeys; }
    void focusGained() override { note("gained"); }
    void focusLost() override { note("lost"); }
    void note(const char* what) { log.push_back(std::string(getName().str()) + " " + what); }
    // Refers to the fixture's log, so a view must be gone before the fixture is.
    Log& log;
    bool enters = false;
    bool takesKeys = false;
};

// Claims each key and click, and logs focus changes without passing them to UDocWindow. A dispatch
// that reaches this window therefore answers true, whatever the views inside did.
class LoggingWindow : public UDocWindow {
public:
    LoggingWindow(Log& log, const URect& frame, const char* name) : UDocWindow(frame, 0, name), log(log) {}
    void focusGained() override { log.push_back(std::string(getName().str()) + " gained"); }
    void focusLost() override { log.push_back(std::string(getName().str()) + " lost"); }
    bool keyDown(const UKeyCode&) override { return log.push_back(std::string(getName().str()) + " key"), true; }
    bool mouseDown(const UPoint&) override { return log.push_back(std::string(getName().str()) + " click"), true; }
    int32 notify(FMessage* message) override {
        // Lets a test decide how well this window matches a model; other messages keep their
        // normal treatment.
        if (message->hasName("ModelCompare")) return compareAnswer;
        return UDocWindow::notify(message);
    }
    Log& log;
    int32 compareAnswer = 0;
};

class LoggingDialog : public UModalDialog {
public:
    LoggingDialog(Log& log) : UModalDialog(URect(300, 300, 400, 400), 0, "dialog"), log(log) {}
    bool keyDown(const UKeyCode&) override { return log.push_back("dialog key"), true; }
    bool mouseDown(const UPoint&) override { return log.push_back("dialog click"), true; }
    Log& log;
};

class LoggingPanel : public UPanel {
public:
    LoggingPanel(Log& log, const char* name) : UPanel(URect(0, 0, 50, 50), 0, name), log(log) {}
    void focusGained() override { log.push_back(std::string(getName().str()) + " gained"); }
    bool setActive(bool active) override {
        // Logged before the base class acts, so the log shows whether the focus was told before or
        // after the activation.
        log.push_back(std::string(getName().str()) + (active ? " active" : " inactive"));
        return UPanel::setActive(active);
    }
    Log& log;
};

// Has no behaviour of its own; the window searches use it for its address alone.
struct Controller : IController {
    CmObject* getValue(const char*) override { return nullptr; }
};

class UDesktopTest : public ::testing::Test {
protected:
    UDesktopTest() {
        // Runs after the members are built and throws away events that an earlier test left in the
        // shared queue.
        plat::mainQueue().flush();
        plat::resetInput();
        plat::resetDisplays();
        // The next idle time is static, so one computed in an earlier test would otherwise still
        // hold here.
        UController::setNextIdleTime(0);
    }
    ~UDesktopTest() override {
        // The hook refers to local variables of the test that set it, so it must not be called
        // after that test.
        plat::setModalLoopHook(nullptr);
        plat::resetDisplays();
    }
    UDesktop& desktop() { return *UDesktop::getDesktop(); }
    void idleStep() {
        // Clears the schedule first, so runIdle works now instead of waiting for its time to come.
        UController::setNextIdleTime(0);
        controller.runIdle();
    }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    Log log;
};

TEST_F(UDesktopTest, ASecondDocumentWindowTakesTheFrontAndClosingActivatesTheNextAtTheNextIdleStep) {
    auto* first = new LoggingWindow(log, URect(0, 0, 0, 0), "first");
    // An empty frame is replaced by the default one.
    EXPECT_EQ(first->getFrame(), URect(50, 50, 500, 400));
    EXPECT_TRUE(first->isHighlighted());
    first->activate();
    log.clear();

    // Creating the window is enough to bring it to the front and take the highlight from the
    // first. The focus moves only with activate, which is why the log is still empty up to there.
    auto* second = new LoggingWindow(log, URect(100, 100, 300, 300), "second");
    EXPECT_EQ(desktop().getFrontDocumentWindow(), second);
    EXPECT_EQ(GEditContext::get().getFrontDocumentWindow(), second) << "the command layer asks the desktop";
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_FALSE(static_cast<plat::WindowRef>(first->getNativeWindow())->highlighted);
    second->activate();
    EXPECT_EQ(log, (Log{"first lost", "second gained"}));
    EXPECT_EQ(controller.getActiveWindow(), second);

    second->close();
    // The order of the windows changes at once, but the activation is put off, so for a moment
    // there is a front window and no active one.
    EXPECT_EQ(desktop().getFrontDocumentWindow(), first);
    EXPECT_EQ(controller.getActiveWindow(), nullptr) << "not at once";
    EXPECT_FALSE(first->isHighlighted());
    idleStep();
    EXPECT_EQ(controller.getActiveWindow(), first);
    EXPECT_TRUE(first->isHighlighted());
    first->close();
    EXPECT_EQ(desktop().countWindows(), 0);
}

// Closes itself when it gains the focus.
class ClosingWindow : public UDocWindow {
public:
    ClosingWindow() : UDocWindow(URect(), 0, "closing") {}
    // Closes in the middle of its own activation, so the controller may not touch the window once
    // this call returns.
    void focusGained() override { close(); }
};

TEST_F(UDesktopTest, AWindowClosingWhileItIsActivatedIsLeftAlone) {
    auto* other = new LoggingWindow(log, URect(), "other");
    auto* closing = new ClosingWindow;
    // The newest window is in front. Sending it back makes the selection a real change of order.
    desktop().getDocumentPlane()->sendToBack(closing);
    controller.selectWindow(closing);
    EXPECT_EQ(desktop().countWindows(), 1);
    EXPECT_EQ(controller.getActiveWindow(), nullptr);
    other->close();
}

TEST_F(UDesktopTest, FocusMovesWithTellingAndDropsWithout) {
    auto* window = new LoggingWindow(log, URect(), "w");
    // Visible without being shown, so that showing adds nothing to the log.
    window->setFlag(UView::kShown, true);
    auto* a = new LoggingView(log, URect(0, 0, 10, 10), "a", false, UView::kWantsFocus);
    auto* b = new LoggingView(log, URect(20, 0, 30, 10), "b", false, UView::kWantsFocus);
    window->addView(a);
    window->addView(b);
    controller.setFocus(a);
    controller.setFocus(b);
    // Each change tells the window first, then the view that loses the focus, then the one that
    // gains it.
    EXPECT_EQ(log, (Log{"w gained", "a gained", "w gained", "a lost", "b gained"}));
    log.clear();
    // Dropping forgets the focus view without calling focusLost, so the log stays empty.
    controller.setFocus(UController::kDropFocus);
    EXPECT_EQ(controller.getFocus(), nullptr);
    EXPECT_TRUE(log.empty());

    // Tab and Shift-Tab move it; Command-Tab does not.
    controller.setFocus(a);
    // Key 2 is Tab; the arguments are the character, the key and the modifiers.
    EXPECT_TRUE(controller.dispatchKeyDown(UKeyCode(0, 2, 0)));
    EXPECT_EQ(controller.getFocus(), b);
    EXPECT_TRUE(controller.dispatchKeyDown(UKeyCode(0, 2, UKeyCode::kShift)));
    EXPECT_EQ(controller.getFocus(), a);
    // navigateKey is asked directly because LoggingWindow claims each key, which would hide a
    // refusal behind a true from dispatchKeyDown.
    EXPECT_FALSE(controller.navigateKey(UKeyCode(0, 2, UKeyCode::kCommand)));
    EXPECT_EQ(controller.getFocus(), a);
    // The arrows move among controls only.
    EXPECT_FALSE(controller.navigateKey(UKeyCode(0, 13, 0)));
    auto* group = new UView(URect(0, 20, 100, 40));
    auto* left = new UControl(URect(0, 0, 10, 10), nullptr, "left");
    auto* right = new UControl(URect(20, 0, 30, 10), nullptr, "right");
    group->addView(left);
    group->addView(right);
    window->addView(group);
    controller.setFocus(left);
    // Key 13 moves to the right and key 11 to the left. The search stays within the focused
    // control's group, so from the left control, key 11 comes round to the right one and not to a
    // or b.
    EXPECT_TRUE(controller.navigateKey(UKeyCode(0, 13, 0)));
    EXPECT_EQ(controller.getFocus(), right);
    EXPECT_TRUE(controller.navigateKey(UKeyCode(0, 11, 0)));
    EXPECT_EQ(controller.getFocus(), left);
    EXPECT_TRUE(controller.navigateKey(UKeyCode(0, 11, 0))) << "wraps within the group";
    EXPECT_EQ(controller.getFocus(), right);
    // The next step needs the focus on the very view that is removed.
    controller.setFocus(a);

    // A focus view that goes away is forgotten.
    window->removeView(a);
    // Gives up the reference left after the removal; the controller must hold no pointer to the
    // view by then.
    a->release();
    EXPECT_EQ(controller.getFocus(), nullptr);
    window->close();
}

TEST_F(UDesktopTest, AScriptedModalLoopSwallowsOtherClicksAndDisablesTheMenuBar) {
    auto* bar = new UMenuBar;
    bar->addMenu(new UMenu("File"));
    controller.setMenuBar(bar);
    auto* document = new LoggingWindow(log, URect(0, 50, 200, 200), "doc");
    document->show();
    auto* dialog = new LoggingDialog(log);
    auto* inner = new LoggingDialog(log);

    int passes = 0;
    bool menusDisabledInside = false, nestedRestored = false;
    // Pass 1 runs for the outer dialog and starts the inner loop, pass 2 stops the inner one, and
    // pass 3 is the outer dialog again and stops it. The click and the key are thus sent at least
    // twice.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        passes++;
        if (window == dialog->getNativeWindow()) {
            menusDisabledInside = bar->isModal();
            // The point lies in the document and outside the dialogs. True means that the click
            // was dealt with, here by swallowing it, so the log has to show that the document got
            // nothing.
            EXPECT_TRUE(controller.dispatchMouseDown(UPoint(10, 60)));
            controller.dispatchKeyDown(UKeyCode('a', 0, 0));
            if (passes == 1) {
                inner->runModal();
                // Ending the inner loop must give back the outer one, not end modality altogether.
                nestedRestored = controller.isModalLoop();
            } else {
                controller.stopModal(dialog);
            }
        } else {
            controller.stopModal(inner);
        }
    });
    EXPECT_EQ(dialog->runModal(), 1);
    EXPECT_GE(passes, 3);
    EXPECT_TRUE(menusDisabledInside);
    EXPECT_TRUE(nestedRestored);
    EXPECT_FALSE(controller.isModalLoop());
    EXPECT_FALSE(bar->isModal());
    EXPECT_EQ(std::count(log.begin(), log.end(), "doc click"), 0);
    // At least, not exactly, since the platform may make more passes before the loop notices the
    // stop.
    EXPECT_GE(std::count(log.begin(), log.end(), "dialog key"), 2);
    EXPECT_EQ(desktop().getFrontModalWindow(), nullptr);
    // Running a dialog does not close it, so both are closed by hand.
    dialog->close();
    inner->close();

    // Outside the loop the click reaches the window.
    log.clear();
    // The same point as in the loop, which proves that modality held the click back and not its
    // position.
    EXPECT_TRUE(controller.dispatchMouseDown(UPoint(10, 60)));
    EXPECT_EQ(std::count(log.begin(), log.end(), "doc click"), 1);
    document->close();
}

TEST_F(UDesktopTest, ProgressOperationsAnswerBusyAndInvalid) {
    // Answer 4 means that the call does not fit the present state, either ending when nothing runs
    // or beginning a second operation. 2 stands for a missing window and 0 for success.
    EXPECT_EQ(controller.endProgress(), 4);
    EXPECT_EQ(controller.showProgressWindow(nullptr), 2);
    EXPECT_EQ(controller.beginProgress("Working"), 0);
    EXPECT_TRUE(controller.getProgressWindow() != nullptr);
    EXPECT_EQ(controller.beginProgress(nullptr), 4);
    // The refused second begin left the first operation running, so there is still exactly one to
    // end.
    EXPECT_EQ(controller.endProgress(), 0);
    EXPECT_EQ(controller.endProgress(), 4);

    auto* window = new UPanel(URect(0, 0, 50, 50), 0, "progress");
    EXPECT_EQ(controller.showProgressWindow(static_cast<IWindow*>(window)), 0);
    EXPECT_TRUE(controller.isModal());
    EXPECT_TRUE(controller.dispatchKeyDown(UKeyCode('x', 0, 0))) << "swallowed";
    EXPECT_EQ(controller.endProgress(), 0);
    EXPECT_FALSE(controller.isModal());
    // Ending the progress did not use up the test's reference to its own window.
    window->release();
}

TEST_F(UDesktopTest, WindowsAreFoundByControllerAndModel) {
    Controller shared, other;
    auto* document = new LoggingWindow(log, URect(), "doc");
    auto* front = new LoggingWindow(log, URect(), "front");
    auto* panel = new UPanel(URect(0, 0, 10, 10), 0, "panel");
    controller.showPanel(panel);
    document->setController(&shared);
    front->setController(&shared);
    // Both documents share the controller; the one in front is found.
    EXPECT_EQ(desktop().findWindowByController(&shared), front);
    panel->setController(&shared);
    EXPECT_EQ(desktop().findWindowByController(&shared), panel) << "the lower plane first";
    EXPECT_EQ(desktop().findWindowByController(&other), nullptr);

    CmObject model;
    // The front window is asked first, but only the answer 1 counts, so the search goes on to the
    // document behind it.
    front->compareAnswer = 2;
    document->compareAnswer = 1;
    EXPECT_EQ(desktop().findWindowByModel(nullptr, &model), document) << "2 is no match";
    // Without a model the class name decides alone, and the frontmost match wins.
    EXPECT_EQ(desktop().findWindowByModel("UDocWindow", nullptr), front);
    EXPECT_EQ(desktop().findWindowByName("doc"), document);
    EXPECT_EQ(desktop().countWindows(), 3);

    desktop().getDocumentPlane()->sendToBack(front);
    EXPECT_EQ(desktop().getFrontDocumentWindow(), document);
    // Closes the panel too. The controllers are local variables, so the windows must be gone
    // before the test returns.
    EXPECT_TRUE(desktop().closeAllForQuit());
    EXPECT_EQ(desktop().countWindows(), 0);
}

TEST_F(UDesktopTest, APanelActivatesInItsOwnPlaneAndLeavesTheActiveDocumentAlone) {
    auto* document = new LoggingWindow(log, URect(), "doc");
    document->activate();
    auto* a = new LoggingPanel(log, "a");
    auto* b = new LoggingPanel(log, "b");
    for (UPanel* panel : {a, b}) {
        ASSERT_TRUE(panel->createNativeWindow());
        controller.showPanel(panel);
    }
    // Picks whichever panel is behind, so the test does not depend on the order in which panels
    // are shown.
    LoggingPanel* back = desktop().getFrontPanel() == a ? b : a;
    log.clear();
    back->activate();
    EXPECT_EQ(desktop().getFrontPanel(), back);
    // Coming to the front brings the focus and then the activation; the document stays the
    // controller's active window throughout.
    EXPECT_EQ(log,
              (Log{back->getName().str() + std::string(" gained"), back->getName().str() + std::string(" active")}));
    EXPECT_EQ(controller.getActiveWindow(), document);
    log.clear();
    back->activate();
    EXPECT_EQ(log, (Log{back->getName().str() + std::string(" active")})) << "the front panel is only set active";
    log.clear();
    back->deactivate();
    EXPECT_EQ(log, (Log{back->getName().str() + std::string(" inactive")}));
    EXPECT_EQ(controller.getActiveWindow(), document);
    EXPECT_TRUE(desktop().closeAllForQuit());
}

// A window whose close leaves it in its plane.
class StayingWindow : public UWindow {
public:
    // Counts the request but stays, so a loop that closes windows until none is left would never
    // end here.
    void close() override { closes++; }
    int closes = 0;
};

TEST_F(UDesktopTest, ClosingIsBoundedForWindowsThatStay) {
    StayingWindow staying;
    desktop().getDocumentPlane()->addView(&staying);
    EXPECT_TRUE(desktop().closeWindowsOfClass("UWindow"));
    // A single call gives up after kMaxCloses attempts and still answers true, since it did find a
    // window of the class. The quit below makes a second round, hence twice the count.
    EXPECT_EQ(staying.closes, UDesktop::kMaxCloses);
    EXPECT_TRUE(desktop().closeAllForQuit()) << "ends";
    EXPECT_EQ(staying.closes, 2 * UDesktop::kMaxCloses);
    EXPECT_FALSE(desktop().closeWindowsOfClass("UPanel"));
    // The window lives on the stack, so it has to leave the plane before the test returns.
    desktop().getDocumentPlane()->removeView(&staying);
}

TEST_F(UDesktopTest, ScreensSideBySide) {
    // The first rectangle is the whole screen and the second its usable part, which here starts 22
    // below the top.
    plat::Display left{{0, 0, 1280, 1024}, {0, 22, 1280, 1024}};
    plat::Display right{{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}};
    plat::setDisplays({left, right});
    EXPECT_EQ(desktop().updateScreenCount(), 2);
    EXPECT_EQ(desktop().getScreenIndexAt(UPoint(1500, 100)), 1);
    // A point on no screen counts as being on the first one.
    EXPECT_EQ(desktop().getScreenIndexAt(UPoint(5000, 100)), 0);
    EXPECT_EQ(UDesktop::getBounds(), URect(0, 0, 2560, 1024));
    plat::setDisplays({left});
    EXPECT_EQ(UDesktop::getBounds(), URect(0, 0, 2560, 1024)) << "never shrinks";
    desktop().updateScreenCount();
    EXPECT_EQ(desktop().getScreenIndexAt(UPoint(5000, 100)), 0);

    URect big(0, 0, 3000, 3000);
    EXPECT_TRUE(desktop().moveRectOntoScreen(UPoint(10, 10), big, 4));
    // A rectangle larger than the screen cannot be moved onto it and is left as it was, though the
    // call still answers true.
    EXPECT_EQ(big, URect(0, 0, 3000, 3000));
    URect small(-50, -50, 50, 50);
    EXPECT_TRUE(desktop().moveRectOntoScreen(UPoint(10, 10), small, 4));
    // The size of 100 by 100 is kept and the corner goes to 0 + 4 on both axes. The margin counts
    // from the whole screen; from the usable part the top would be 26.
    EXPECT_EQ(small, URect(4, 4, 104, 104));
    EXPECT_FALSE(desktop().moveRectOntoScreen(UPoint(-10, -10), small, 4));
    URect centred(0, 0, 100, 100);
    // Centred in the usable part: (1280 - 100) / 2 = 590 across, and 22 + (1002 - 100) / 2 = 473
    // down.
    EXPECT_EQ(desktop().centerOnMainScreen(centred), URect(590, 473, 690, 573));

    plat::setDisplays({});
    EXPECT_EQ(desktop().updateScreenCount(), 0);
    URect out(1, 2, 3, 4);
    EXPECT_FALSE(UDesktop::getScreenRect(0, out, true));
    // On failure the caller's rectangle keeps its old value.
    EXPECT_EQ(out, URect(1, 2, 3, 4));
    EXPECT_EQ(desktop().findWindowAt(UPoint(10, 10)), nullptr);
}

TEST_F(UDesktopTest, MouseMovesTrackOneViewAndKeysFollowTheirOrder) {
    auto* window = new LoggingWindow(log, URect(0, 50, 200, 200), "w");
    window->show();
    auto* a = new LoggingView(log, URect(0, 0, 50, 50), "a", true);
    auto* b = new LoggingView(log, URect(60, 0, 110, 50), "b", true);
    auto* plain = new LoggingView(log, URect(0, 60, 50, 100), "plain", false);
    auto* focus = new LoggingView(log, URect(60, 60, 100, 100), "focus", false, UView::kWantsFocus);
    for (UView* v :
         {static_cast<UView*>(a), static_cast<UView*>(b), static_cast<UView*>(plain), static_cast<UView*>(focus)})
        window->addView(v);

    // The window starts at y 50, so this is (10, 10) inside it and falls in a. Likewise (70, 60)
    // falls in b and (10, 120) in plain.
    controller.dispatchMouseMove(UPoint(10, 60));
    EXPECT_EQ(controller.getMouseView(), a);
    log.clear();
    controller.dispatchMouseMove(UPoint(70, 60));
    EXPECT_EQ(log, (Log{"a exit", "b enter"}));
    EXPECT_EQ(controller.getMouseView(), b);

    // Nobody takes it: the arrow.
    EXPECT_TRUE(controller.setCursor(UCursor::createThemeCursor(4), nullptr));
    EXPECT_EQ(plat::currentThemeCursor(), 4);
    controller.dispatchMouseMove(UPoint(10, 120));
    // The plain view refuses the entry, so no view is tracked, and the cursor set without an owner
    // gives way to the arrow.
    EXPECT_EQ(controller.getMouseView(), nullptr);
    EXPECT_EQ(plat::currentThemeCursor(), 0);

    // A bare Shift reaches the view under the mouse before the focus view.
    controller.setFocus(focus);
    // Key dispatch takes the mouse position from here, not from the platform.
    controller.setLastMousePosition(UPoint(10, 120));
    log.clear();
    controller.dispatchKeyDown(UKeyCode(0, UKeyCode::kShiftKey, UKeyCode::kShift));
    ASSERT_GE(log.size(), 2u);
    // The plain view does not take the key, so it goes up to its window, which does. Had the focus
    // view come first, its entry would be at index 0.
    EXPECT_EQ(log[0], "plain key");
    EXPECT_EQ(log[1], "w key");

    // A mouse view that goes away is forgotten.
    controller.dispatchMouseMove(UPoint(10, 60));
    window->removeView(a);
    a->release();
    EXPECT_EQ(controller.getMouseView(), nullptr);
    window->close();
}

// Names the values it is asked about.
class Namer : public CmObject {
public:
    int32 notify(FMessage* message) override {
        // Answers 1 only for the question it knows, after putting the name into the message; 0
        // leaves others unanswered.
        if (!message->hasName("Get Value Name")) return 0;
        message->setString("String", "named");
        return 1;
    }
};

TEST_F(UDesktopTest, TheControlUnderTheMouseIsNamedByItsValuesController) {
    auto* window = new LoggingWindow(log, URect(0, 50, 200, 200), "w");
    window->show();
    auto* value = new UValue;
    Namer namer;
    value->setController(&namer, 7, false);
    auto* box = new UView(URect(0, 0, 100, 100));
    box->addView(new UControl(URect(10, 10, 50, 50), value));
    window->addView(box);
    // The control holds its own reference, so the value lives until the window is closed.
    value->release();

    // Inside the window this is (20, 20), within the control's 10 to 50 on both axes although it
    // sits in a nested view.
    plat::setGlobalMouse(20, 70);
    UValue* found = nullptr;
    std::string name;
    EXPECT_TRUE(desktop().getControlUnderMouse(found, name, true));
    EXPECT_EQ(found, value);
    EXPECT_EQ(name, "named");
    // Still inside the window but below the 100 by 100 box, so the search finds no control and
    // clears the earlier result.
    plat::setGlobalMouse(150, 170);
    EXPECT_FALSE(desktop().getControlUnderMouse(found, name, true));
    EXPECT_EQ(found, nullptr);
    window->close();
}

// Lives on the stack, so its reference count is a constant and release never deletes it.
struct TextReceiver final : IStringResult {
    // Clears the result before refusing, so the caller is not left with an old pointer.
    int32 queryInterface(const TUID, void** obj) override { return *obj = nullptr, kNoInterface; }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    void setText(const char* value) override { text = value; }
    std::string text;
    ~TextReceiver() = default;
};

TEST_F(UDesktopTest, ComponentsFindTheValueUnderTheMouseThroughAGuardThatOutlivesIt) {
    void* found = nullptr;
    ASSERT_EQ(desktop().queryInterface(IDesktop2::iidAlias.getData(), &found), kResultOk);
    auto* components = static_cast<IDesktop2*>(found);
    // The count stays at 1 whatever a component does, so components cannot destroy the desktop.
    EXPECT_EQ(components->addRef(), 1u);
    EXPECT_EQ(components->release(), 1u);
    // The desktop's class can be created by id only once the hooks have registered it, and
    // creating it then gives the existing desktop instead of a second one.
    FHostClasses::runRegistrationHooks();
    EXPECT_EQ(FHostClasses::createInstance(IDesktop2::iid.getData()), components);

    auto* window = new LoggingWindow(log, URect(0, 50, 200, 200), "w");
    window->show();
    auto* value = new UValue;
    Namer namer;
    value->setController(&namer, 7, false);
    window->addView(new UControl(URect(10, 10, 50, 50), value));
    // The cast matters because the window's IWindow part may have another address than the window
    // itself.
    EXPECT_EQ(components->getFrontDocumentWindow(), static_cast<IWindow*>(window));
    EXPECT_EQ(components->getFrontPanel(), nullptr);

    plat::setGlobalMouse(20, 70);
    IValue2* guarded = nullptr;
    TextReceiver name;
    ASSERT_EQ(components->getValueUnderMouse(&guarded, &name), 0);
    EXPECT_EQ(name.text, "named");
    // Goes from the interface back to the object behind it, so the test can look at the guard's
    // target.
    auto* guard = static_cast<UValueProxy*>(CmObject::fromUnknown(guarded));
    EXPECT_EQ(guard->getTarget(), value);
    EXPECT_STREQ(guard->getClassName(), "UValueProxy");
    EXPECT_EQ(guard->getController(), &namer);
    EXPECT_EQ(guard->getTag(), 7);
    EXPECT_EQ(value->getRefCount(), 2) << "the control's and ours; the guard holds none";

    // A clone is a plain proxy that holds the target.
    auto* copy = static_cast<UValueProxy*>(guard->clone());
    // Two before the clone and one for the clone's own hold; its release brings the count back to
    // 2.
    EXPECT_EQ(value->getRefCount(), 3);
    copy->release();

    guard->setValue(1);
    EXPECT_EQ(value->getValue(), 1);
    // The test's reference goes here and the control's goes with the window. The guard never
    // counted, so nothing keeps the value alive.
    value->release();
    window->close();
    idleStep();
    // The value died with its control: the guard forgot it and is still safe to use.
    EXPECT_EQ(guard->getTarget(), nullptr);
    EXPECT_EQ(guard->getController(), nullptr);
    // With no target left, the call has nowhere to go and must simply return.
    guard->setValue(0);
    guarded->release();

    plat::setGlobalMouse(500, 500);
    guarded = nullptr;
    EXPECT_EQ(components->getValueUnderMouse(&guarded, &name), 1);
    EXPECT_EQ(guarded, nullptr);
    EXPECT_EQ(components->createValueUnderMouse(), nullptr);
}

TEST(UControllerModifiers, TextsAndParsing) {
    EXPECT_STREQ(UController::getModifierText(15), "Shift+Command+Option+Control");
    EXPECT_STREQ(UController::getModifierText(0), "");
    EXPECT_EQ(UController::parseModifiers("Ctrl+Shift"), 5);
    // 5 and 10 share no bit and together make 15, so the two pairs cover the four modifiers
    // without overlap. Parsing takes other words than getModifierText writes.
    EXPECT_EQ(UController::parseModifiers("Alt+Meta"), 10);
    EXPECT_EQ(UController::parseModifiers(nullptr), 0);
}

TEST_F(UDesktopTest, ADocumentWindowUninstallsItsOwnMenuBar) {
    auto* window = new UDocWindow(URect(), 0, "doc");
    auto* bar = new UMenuBar;
    bar->addMenu(new UMenu("Edit"));
    // The window takes over the first reference and drops it on closing. This second one keeps the
    // bar alive for the check afterwards.
    bar->addRef();
    bar->install(window);
    window->setMenuBar(bar);
    URect insets;
    EXPECT_TRUE(window->getFrameInsets(insets));
    EXPECT_EQ(insets, URect(2, 25, 2, 2));
    window->close();
    EXPECT_FALSE(bar->isInstalled());
    bar->release();
}

} // namespace
