/*
 * Drives pop-up windows and the pop-up selector without a real event loop. A scripted function
 * stands in for the passes of the blocking loop, so a test plays the user from inside popup() or
 * runModal(). Clicks go through the platform's dispatcher target, keys and mouse moves go straight
 * to the current selector window, and time comes from a fake clock. Input, displays, the loop
 * hooks and the script are global state, which the fixture resets around its tests.
 */
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UViewSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Scripts the passes of a pop-up loop.
std::function<bool()> script;

class UPopupWindowTest : public ::testing::Test {
protected:
    UPopupWindowTest() {
        plat::resetInput();
        plat::resetDisplays();
        plat::mainQueue().flush();
        // The hook reads script at the time of the call, so a test can set or replace its script
        // after the fixture is built. With no script it answers false.
        UPopupWindow::setLoopStep([] { return script ? script() : false; });
    }
    ~UPopupWindowTest() override {
        // The hooks and the script outlive the fixture. The scripts capture locals of a test by
        // reference, so one left behind would refer to variables that are gone.
        UPopupWindow::setLoopStep(nullptr);
        UScrollView::setTrackingStep(nullptr);
        script = nullptr;
        plat::resetDisplays();
        // Nothing may stay queued for the controller that goes with the fixture.
        if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(&controller), nullptr);
    }
    // Answers what the dispatcher reports: kNoErr when a handler consumed the click,
    // kEventNotHandled when it was passed on. The point is in the same coordinates as the pop-up
    // frames.
    static int32 mouseDownAt(int32 x, int32 y) {
        plat::Event click(plat::kClassMouse, plat::kMouseDown);
        click.set(plat::kParamMouseLocation, plat::PointF{float(x), float(y)});
        return plat::dispatcherTarget().send(click);
    }
    // A list of ten rows for a selector.
    UStringList* list() {
        // The caller owns the list and releases it after the selector is done with it.
        auto* strings =
            new UStringList(URect(0, 0, 120, 70), UMatrixView::kSelect | UMatrixView::kExclusive, 0, nullptr);
        for (int32 i = 0; i < 10; ++i)
            strings->addString(("item " + std::to_string(i)).c_str());
        return strings;
    }
    // Tests aim at row n with n * rowHeight() + 2, two pixels below its top edge, so they don't
    // depend on a fixed row height.
    int32 rowHeight() const { return schemeOrStandard(nullptr)->getMetric(7); }

    // Declared first, so the fake time is in place before the controller is constructed and until
    // after it is destroyed.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
};

} // namespace

TEST_F(UPopupWindowTest, AnEmptyFrameIsPlacedAtFiftyFifty) {
    // Left and right are both 10, so the width is zero although the height is 30. One empty side
    // is enough to get the default frame.
    auto* popup = new UPopupWindow(URect(10, 10, 10, 40), 0, "empty");
    EXPECT_EQ(popup->getFrame(), URect(50, 50, 100, 100));
    ASSERT_NE(popup->getNativeWindow(), nullptr);
    popup->close();
}

TEST_F(UPopupWindowTest, AnOutsideClickClosesAndIsConsumedButNotOneInsideOrDuringMenuTracking) {
    auto* popup = new UPopupWindow(URect(100, 100, 200, 200), 0, "popup");
    popup->show();
    popup->setCloseOnDeactivate(true);
    EXPECT_EQ(mouseDownAt(150, 150), plat::kEventNotHandled) << "inside: passed on";
    EXPECT_FALSE(popup->isPopupClosed());
    // While a menu is tracked, the same outside click that closes the pop-up further down is
    // passed on.
    handler.menuTrackingChanged(true);
    EXPECT_EQ(mouseDownAt(400, 400), plat::kEventNotHandled) << "a menu is tracked";
    EXPECT_FALSE(popup->isPopupClosed());
    handler.menuTrackingChanged(false);
    // The click closes the pop-up, so this extra reference keeps the object valid for the check
    // that follows.
    popup->addRef();
    EXPECT_EQ(mouseDownAt(400, 400), plat::kNoErr) << "consumed";
    EXPECT_TRUE(popup->isPopupClosed());
    popup->release();
    // The handler went with the window.
    EXPECT_EQ(mouseDownAt(400, 400), plat::kEventNotHandled);
}

TEST_F(UPopupWindowTest, TheOpeningClickWaitingInTheQueueIsRemoved) {
    auto click = std::make_shared<plat::Event>(plat::kClassMouse, plat::kMouseDown);
    // The click is posted before the pop-up exists. The constructor alone takes it out of the
    // queue; no loop runs in this test.
    plat::mainQueue().post(click);
    auto* popup = new UPopupWindow(URect(100, 100, 200, 200), 0, "popup");
    EXPECT_EQ(plat::mainQueue().count(), 0);
    popup->close();
}

TEST_F(UPopupWindowTest, ATextNoteClosesOnItsTimeoutAndASecondNoteClosesTheFirst) {
    UPopupWindow* first = UPopupWindow::showText("Saved.", 1500);
    // Showing the second note closes this one, so a reference is needed to ask it about its state
    // afterwards.
    first->addRef();
    UPopupWindow* second = UPopupWindow::showText("Saved again.", 1500);
    EXPECT_TRUE(first->isPopupClosed());
    first->release();
    second->addRef();
    EXPECT_GT(second->getFrame().getWidth(), 10) << "sized to its text";
    // 1499 ms is one short of the timeout, and the 2 ms added later make 1501. Setting the next
    // idle time to 0 makes idle processing due at once, so the note's own timeout decides the
    // outcome.
    clock.advance(1499);
    controller.setNextIdleTime(0);
    controller.runIdle();
    EXPECT_FALSE(second->isPopupClosed());
    clock.advance(2);
    controller.setNextIdleTime(0);
    controller.runIdle();
    EXPECT_TRUE(second->isPopupClosed()) << "closed from its own idle call";
    second->release();
    // No timeout for zero.
    UPopupWindow* lasting = UPopupWindow::showText("Stays.", 0);
    EXPECT_FALSE(lasting->getState() & UPopupWindow::kTimeoutArmed);
    lasting->close();
}

TEST_F(UPopupWindowTest, ASelectorNearTheRightEdgeEndsEightPixelsInsideAndKeysPickOrCancel) {
    plat::setDisplays({{{0, 0, 800, 600}, {0, 22, 800, 600}}});
    UStringList* strings = list();
    UMatrixPopupSelector selector(strings);
    int32 item = -1, column = -1;
    URect frame;
    // popup() returns after the selector has closed, so the open window can be examined in here
    // alone. Its frame is copied out for the checks that come later.
    script = [&] {
        UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
        if (!window) return false;
        frame = window->getFrame();
        // A second pop-up while one is open answers false.
        int32 otherItem = -1, otherColumn = -1;
        EXPECT_FALSE(selector.popup(UPoint(10, 10), &otherItem, &otherColumn, 0));
        // Key 14 is Down Arrow, 4 is Return and 6 is Esc.
        window->keyDown(UKeyCode(0, 14, 0));
        window->keyDown(UKeyCode(0, 14, 0));
        window->keyDown(UKeyCode(0, 4, 0));
        return true;
    };
    EXPECT_TRUE(selector.popup(UPoint(790, 100), &item, &column, 0));
    // The list is 120 wide and asked for at x = 790, so it can't fit to the right of that point on
    // an 800 pixel display. It is moved left until its right edge is at 792.
    EXPECT_EQ(frame.right, 800 - 8);
    EXPECT_EQ(item, 1) << "Down Arrow twice from nothing selected: row 0, then row 1";

    // This script answers true even with no window open, so the loop has to end because Esc closed
    // the selector.
    script = [&] {
        if (UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow()) window->keyDown(UKeyCode(0, 6, 0));
        return true;
    };
    EXPECT_FALSE(selector.popup(UPoint(100, 100), &item, &column, 0)) << "Esc answers false";
    strings->release();
}

TEST_F(UPopupWindowTest, TheHighlightFollowsTheMouseAndAReleaseOnTheListPicks) {
    UStringList* strings = list();
    strings->deselectAll();
    UMatrixPopupSelector selector(strings);
    int32 item = -1, column = -1;
    std::vector<int32> seen;
    script = [&] {
        UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
        if (!window) return false;
        const int32 h = rowHeight();
        window->mouseMoved(UPoint(5, 2 * h + 2));
        // popup() was given the address of item and updates it as the highlight moves, so the
        // local can be read here before popup() returns.
        seen.push_back(item);
        window->mouseMoved(UPoint(5, 3 * h + 2));
        seen.push_back(item);
        EXPECT_EQ(strings->getFirstSelectedRow(), 3);
        // x = 500 lies beyond the 120 wide list. Both the selected row and item go to -1, though y
        // is still level with row 3.
        window->mouseMoved(UPoint(500, 3 * h + 2));
        seen.push_back(item);
        EXPECT_EQ(strings->getFirstSelectedRow(), -1) << "off the list the highlight goes";
        // Back over row 4, pressed and released there.
        window->mouseMoved(UPoint(5, 4 * h + 2));
        // The press is tracked from the controller's mouse position and the button state, not from
        // the point passed to mouseDown(). Both are set first: the position in global coordinates,
        // hence the window's frame added to row 4, and the button already up, so tracking ends on
        // that row.
        controller.setMousePosition(UPoint(window->getFrame().left + 5, window->getFrame().top + 4 * h + 2));
        plat::setCurrentButtons(0);
        window->mouseDown(UPoint(5, 4 * h + 2));
        return true;
    };
    EXPECT_TRUE(selector.popup(UPoint(100, 100), &item, &column, 0));
    EXPECT_EQ(seen, (std::vector<int32>{2, 3, -1}));
    EXPECT_EQ(item, 4);
    strings->release();
}

TEST_F(UPopupWindowTest, HoldingBelowAScrollingListScrollsOneStepPerSeventyFiveMilliseconds) {
    UStringList* strings = list();
    UMatrixPopupSelector selector(strings);
    int32 item = -1, column = -1;
    std::vector<int32> positions;
    script = [&] {
        UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
        if (!window) return false;
        const URect frame = window->getFrame();
        controller.setMousePosition(UPoint(frame.left + 5, frame.top + strings->getHeight() + 25));
        plat::setCurrentButtons(1);
        // 25 pixels below: an interval of (7 - 2) * 15 = 75 ms.
        for (int32 step = 0; step < 5; ++step) {
            // Trace at 40 ms a turn: the first step is immediate, 40 ms is too early, 80 ms
            // scrolls, 120 ms is 40 after that and too early, 160 ms scrolls again.
            window->trackPressStep();
            positions.push_back(strings->getVerticalPosition());
            clock.advance(40);
        }
        plat::setCurrentButtons(0);
        window->keyDown(UKeyCode(0, 6, 0));
        return true;
    };
    selector.popup(UPoint(100, 100), &item, &column, 0);
    // Steps at 0, 80 and 160 ms: each more than 75 ms after the last one.
    EXPECT_EQ(positions, (std::vector<int32>{1, 1, 2, 2, 3}));
    strings->release();
}

namespace {

// A pop-up whose native window cannot be made.
class NoNativePopup : public UPopupWindow {
public:
    // Called from this constructor so that a virtual call to createNativeWindow() reaches the
    // override. During the base constructor it would reach the base's version.
    NoNativePopup() { finishConstruction(); }
    bool createNativeWindow() override { return false; }
};

} // namespace

TEST_F(UPopupWindowTest, APopupWithoutNativeWindowEndsItsLoopAtOnce) {
    auto* popup = new NoNativePopup;
    popup->addRef();
    int32 passes = 0;
    // The bound of 1000 stops a loop that fails to notice the missing window, so the test would
    // fail rather than hang.
    script = [&] { return ++passes < 1000; };
    popup->runModal();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(popup->isPopupClosed());
    popup->release();
}

TEST_F(UPopupWindowTest, ReturnWithoutSelectionKeepsTheSelectorOpenAndAZeroSizeViewGetsTheDefaultFrame) {
    auto* empty = new UStringList(URect(0, 0, 0, 0), UMatrixView::kSelect, 0, nullptr);
    UMatrixPopupSelector selector(empty);
    // Both start at 5, a value popup() must overwrite, so the -1 checked at the end can't be left
    // over from here.
    int32 item = 5, column = 5;
    int32 passes = 0;
    URect frame;
    script = [&] {
        UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
        if (!window) return false;
        frame = window->getFrame();
        window->keyDown(UKeyCode(0, 4, 0));
        // The first pass sends Return alone and the selector must survive it; the second pass
        // sends Return again and then Esc, which ends the loop.
        if (++passes == 2) window->keyDown(UKeyCode(0, 6, 0));
        return true;
    };
    EXPECT_FALSE(selector.popup(UPoint(300, 300), &item, &column, 0));
    EXPECT_EQ(passes, 2) << "Return with nothing selected left it open";
    EXPECT_EQ(frame.getWidth(), 50);
    EXPECT_EQ(item, -1);
    empty->release();
}

TEST_F(UPopupWindowTest, GoldenOfATextNote) {
    auto* gray = new UGrayScheme;
    gray->loadThemeColors();
    gray->loadThemeFonts();
    // The scheme is set for the whole application, so it is taken away again at the end of the
    // test.
    UScheme::setApplicationScheme(gray);
    gray->release();
    UPopupWindow* note = UPopupWindow::showText("Sample saved", 0);
    // No loop runs here to bring a draw request, so the content is drawn by a direct call before
    // the pixels are read.
    note->drawContent(URect(0, 0, note->getWidth(), note->getHeight()));
    std::vector<uint8> bytes;
    int32 w = 0, h = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(note->getNativeWindow())), bytes, w,
                            h);
    EXPECT_TRUE(golden::matchesGolden("popup-note", bytes.data(), w, h, w * 4));
    // Probe: the corner is the note's background, brush 12 of the scheme.
    const uint32 rgb = schemeOrStandard(nullptr)->getBrush(12).getColor().getRGB();
    // A pixel has four bytes, with red, green and blue at offsets 1, 2 and 3. The tolerance of 8
    // allows for small colour differences.
    EXPECT_NEAR(bytes[1], (rgb >> 16) & 0xFF, 8);
    EXPECT_NEAR(bytes[2], (rgb >> 8) & 0xFF, 8);
    EXPECT_NEAR(bytes[3], rgb & 0xFF, 8);
    note->close();
    UScheme::setApplicationScheme(nullptr);
}
