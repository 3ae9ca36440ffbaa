/*
 * Checks how mouse, keyboard, activation and idle calls travel through a tree of views. Clicks
 * enter at a window, go to the frontmost suitable child in that child's own coordinates, and fall
 * to the view behind when it declines. The test views log a call before passing it to the base
 * class, so the log shows the route from the outside in. The controller holds the pressed buttons,
 * the focus, the cursor owner and the idle list, and the tests set or read these around the calls.
 * Clock and mouse are simulated by the platform layer, which makes times and positions exact.
 */
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatInput.h"

#include <gtest/gtest.h>

namespace {

// Logs the input calls that reach it with their points; answers as scripted.
class InputView : public UView {
public:
    // With handles false the view still logs and still offers the call to its children, but
    // declines on its own behalf.
    InputView(Log& log, const URect& frame, const char* name, bool handles = true)
        : UView(frame, name), log(log), handles(handles) {}

    // The children are asked first through the base class; this view's own answer counts only if
    // none of them took the click.
    bool mouseDown(const UPoint& p) override {
        note("down", p);
        return UView::mouseDown(p) || handles;
    }
    bool mouseUp(const UPoint& p) override {
        note("up", p);
        return UView::mouseUp(p) || handles;
    }
    // Does not call the base class: a click on the border is answered by this view alone.
    bool mouseDownOutsideClient(const UPoint& p) override {
        note("outside", p);
        return handles;
    }
    // Logged before the base call, so a container appears ahead of its children.
    bool setActive(bool active) override {
        log.push_back(std::string(getName().str()) + (active ? " active" : " inactive"));
        return UView::setActive(active);
    }
    void idle(const int32& now) override { idleTimes.push_back(now); }
    // Writes the client rect directly, which changes no frame and sends no size notification.
    void setInset(int32 pixels) {
        clientRect = URect(pixels, pixels, frame.getWidth() - pixels, frame.getHeight() - pixels);
    }
    void note(const char* what, const UPoint& p) {
        log.push_back(std::string(getName().str()) + " " + what + " " + std::to_string(p.x) + "," +
                      std::to_string(p.y));
    }

    Log& log;
    bool handles;
    std::vector<int32> idleTimes;
};

// A scroll view that records the pages the base keyDown asks of it through the page scroller.
class PagedScrollView : public UScrollView {
public:
    // The base is built without arguments, so frame and name are set afterwards.
    PagedScrollView(const URect& frame, const char* name) {
        setFrame(frame, false);
        setName(name);
    }
    bool canScroll = true;
    std::vector<int32> pages;
};

// Stands in for the real page scroller. The cast is unchecked, so while it is installed the paging
// tests may use no scroll view of another class. A refusal returns before anything is recorded.
bool pageTestScroller(UView* scrollView, int32 amount) {
    auto* scroll = static_cast<PagedScrollView*>(scrollView);
    if (!scroll->canScroll) return false;
    scroll->pages.push_back(amount);
    return true;
}

class UViewInputTest : public ::testing::Test {
protected:
    // The simulated input state is shared by the whole process, so what an earlier test left is
    // cleared first.
    UViewInputTest() {
        plat::resetInput();
        controller.setMouseButtons(UController::kLeftButton);
    }
    InputView* add(UView* parent, const URect& frame, const char* name, bool handles = true) {
        auto* view = new InputView(log, frame, name, handles);
        parent->addView(view);
        return view;
    }
    // The click as the view tree sees it, without the window's own handling.
    bool click(const UPoint& p, int32 buttons = UController::kLeftButton) {
        controller.setMouseButtons(buttons);
        return window.UView::mouseDown(p);
    }

    // The order matters: the clock is fixed before the controller is built, and the window,
    // declared last, is destroyed first, while the controller and the log its views refer to still
    // exist.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    Log log;
    RecordingWindow window{URect(100, 100, 300, 200)};
};

TEST_F(UViewInputTest, TheFrontmostEnabledViewGetsTheClickAndTheOneBehindWhenItDeclines) {
    InputView* back = add(&window, URect(0, 0, 100, 100), "back");
    InputView* front = add(&window, URect(50, 50, 150, 100), "front", false);
    // The point lies in both views. The front one starts at (50, 50) and sees (10, 10); after it
    // declines, the back one sees (60, 60).
    EXPECT_TRUE(click(UPoint(60, 60)));
    EXPECT_EQ(log, (Log{"front down 10,10", "back down 60,60"}));

    // Disabled or hidden children are passed over.
    log.clear();
    front->setEnabled(false);
    EXPECT_TRUE(click(UPoint(60, 60)));
    front->setEnabled(true);
    front->hide();
    EXPECT_TRUE(click(UPoint(60, 60)));
    EXPECT_EQ(log, (Log{"back down 60,60", "back down 60,60"}));

    // Nothing under the point.
    log.clear();
    EXPECT_FALSE(click(UPoint(190, 10)));
    EXPECT_TRUE(log.empty());
    (void)back;
}

TEST_F(UViewInputTest, ADisabledContainerPassesNoClickOn) {
    InputView* container = add(&window, URect(0, 0, 100, 100), "container", false);
    add(container, URect(0, 0, 50, 50), "child");
    container->setEnabled(false);
    // The qualified calls leave out the container's own logging, so any entry in the log could
    // come only from the child.
    EXPECT_FALSE(container->UView::mouseDown(UPoint(10, 10)));
    EXPECT_FALSE(container->UView::mouseUp(UPoint(10, 10)));
    EXPECT_FALSE(click(UPoint(10, 10)));
    EXPECT_TRUE(log.empty());
}

TEST_F(UViewInputTest, ABorderClickGoesOutsideTheClientFrameRelative) {
    InputView* framed = add(&window, URect(20, 20, 80, 80), "framed");
    framed->setInset(5);
    // A point on the border is reported relative to the frame: 22 - 20 = 2 and 23 - 20 = 3.
    // Inside, the inset comes off as well: 30 - 20 - 5 = 5.
    EXPECT_TRUE(click(UPoint(22, 23)));
    EXPECT_TRUE(click(UPoint(30, 30)));
    EXPECT_EQ(log, (Log{"framed outside 2,3", "framed down 5,5"}));

    // A declined border click goes on to the view behind; mouse-up never tests the border.
    log.clear();
    framed->handles = false;
    InputView* behind = add(&window, URect(0, 0, 100, 100), "behind");
    // A newly added view lands in front, so it has to be sent back to lie behind the framed one.
    window.sendToBack(behind);
    EXPECT_TRUE(click(UPoint(22, 23)));
    // Over the border the framed view gets no mouse-up call at all, not even the outside one; the
    // view behind takes it.
    EXPECT_TRUE(window.UView::mouseUp(UPoint(22, 23)));
    EXPECT_EQ(log, (Log{"framed outside 2,3", "behind down 22,23", "behind up 22,23"}));
}

TEST_F(UViewInputTest, MouseUpGoesToTheFrontmostChildThatTakesIt) {
    add(&window, URect(0, 0, 100, 100), "back");
    add(&window, URect(0, 0, 100, 100), "front", false);
    EXPECT_TRUE(window.UView::mouseUp(UPoint(10, 10)));
    EXPECT_EQ(log, (Log{"front up 10,10", "back up 10,10"}));
}

TEST_F(UViewInputTest, ALeftClickHandsTheFocusOverAndARightClickKeepsIt) {
    InputView* first = add(&window, URect(0, 0, 50, 50), "first");
    InputView* second = add(&window, URect(50, 0, 100, 50), "second", false);
    first->setWantsFocus(true);
    second->setWantsFocus(true);
    controller.setFocus(first);

    // The buttons have to equal the left button exactly. The second view declines every click, so
    // these answers are false whether or not the focus moves.
    EXPECT_FALSE(click(UPoint(60, 10), UController::kRightButton));
    EXPECT_EQ(controller.getFocus(), first) << "a right click keeps the focus";
    EXPECT_FALSE(click(UPoint(60, 10), UController::kLeftButton | UController::kRightButton));
    EXPECT_EQ(controller.getFocus(), first) << "only a plain left click moves it";
    EXPECT_FALSE(click(UPoint(60, 10)));
    EXPECT_EQ(controller.getFocus(), second) << "also when the view declines the click";
}

TEST_F(UViewInputTest, ATextFieldKeepsTheFocusAgainstItsContainer) {
    InputView* container = add(&window, URect(0, 0, 150, 100), "container");
    InputView* field = add(container, URect(10, 10, 110, 30), "field");
    container->setWantsFocus(true);
    field->setWantsFocus(true);
    controller.setFocus(field);

    // The container wants the focus too, and the click passes through it on the way to the field.
    // The second click, below the field, shows that the container does take the focus when it is
    // hit itself.
    EXPECT_TRUE(click(UPoint(20, 15)));
    EXPECT_EQ(controller.getFocus(), field);
    EXPECT_TRUE(click(UPoint(20, 50)));
    EXPECT_EQ(controller.getFocus(), container);
}

TEST_F(UViewInputTest, PagingKeysScrollTheNearestScrollView) {
    // The scroller is set for the class, not for one view, and would stay in force for later
    // tests. The last line therefore puts the real one back; the checks in between use EXPECT,
    // which lets the test run on to it after a failure.
    UView::setPageScroller(pageTestScroller);
    auto* outer = new PagedScrollView(URect(0, 0, 100, 100), "outer");
    window.addView(outer);
    auto* inner = new PagedScrollView(URect(0, 0, 100, 100), "inner");
    outer->addView(inner);
    auto* a = new UView(URect(0, 0, 50, 50), "a");
    inner->addView(a);
    auto* b = new UView(URect(0, 0, 20, 20), "b");
    a->addView(b);

    // Key 16 asks for 2 and key 15 for -2. With Shift, or with a character instead, the key is not
    // a paging key and is left unhandled.
    EXPECT_TRUE(b->keyDown(UKeyCode(0, 16, 0)));
    EXPECT_TRUE(b->keyDown(UKeyCode(0, 15, 0)));
    EXPECT_EQ(inner->pages, (std::vector<int32>{2, -2})) << "at any depth, the nearest one";
    EXPECT_FALSE(b->keyDown(UKeyCode(0, 16, UKeyCode::kShift)));
    EXPECT_FALSE(b->keyDown(UKeyCode('a', 0, 0)));
    inner->canScroll = false;
    EXPECT_FALSE(b->keyDown(UKeyCode(0, 16, 0)));
    EXPECT_TRUE(outer->pages.empty()) << "no further scroll view is tried";
    EXPECT_FALSE(window.UView::keyDown(UKeyCode(0, 16, 0))) << "none above";
    UScrollView::installPageScroller();
}

TEST_F(UViewInputTest, LookupsFollowTheVisibleChildrenUnderThePoint) {
    auto* child = new UView(URect(10, 10, 90, 90), "child");
    window.addView(child);
    auto* grandchild = new UView(URect(10, 10, 30, 30), "grandchild");
    child->addView(grandchild);
    // Covers the whole point area in front of the others, so each lookup below would find it if
    // hidden views counted.
    auto* hidden = new UView(URect(0, 0, 100, 100), "hidden");
    window.addView(hidden);
    hidden->hide();

    // The grandchild spans 20 to 40 in window coordinates. Without the deep search the lookup
    // stops at the direct child; where no child lies, it answers the window itself.
    EXPECT_EQ(window.findViewAt(UPoint(25, 25), false), child);
    EXPECT_EQ(window.findViewAt(UPoint(25, 25), true), grandchild);
    EXPECT_EQ(window.findViewAt(UPoint(150, 50), true), &window);

    CmArray views(0, 10);
    // Views are collected from the outside in, starting with the window the search was asked of.
    EXPECT_TRUE(window.collectViewsAt(UPoint(25, 25), &views, true));
    ASSERT_EQ(views.getCount(), 3);
    EXPECT_EQ(views.at(0), &window);
    EXPECT_EQ(views.at(1), child);
    EXPECT_EQ(views.at(2), grandchild);

    // The point is in the view's own coordinates, not the parent's: the view is 80 wide, so x 80
    // is already outside.
    EXPECT_TRUE(child->hitTest(UPoint(0, 0)));
    EXPECT_FALSE(child->hitTest(UPoint(80, 0)));
}

TEST_F(UViewInputTest, BaseAnswersOfMovesDragsAndActivation) {
    InputView* container = add(&window, URect(0, 0, 100, 100), "container");
    add(container, URect(0, 0, 10, 10), "a");
    add(container, URect(0, 0, 10, 10), "b");
    UView plain(URect(0, 0, 10, 10), "plain");
    EXPECT_FALSE(plain.mouseEntered(UPoint()));
    EXPECT_FALSE(plain.mouseMoved(UPoint()));
    EXPECT_TRUE(plain.mouseExited(UPoint()));
    EXPECT_FALSE(plain.dragEnter(UPoint(), nullptr));
    EXPECT_FALSE(plain.dragLeave(UPoint(), nullptr));
    EXPECT_TRUE(plain.dragOver(UPoint(), nullptr));
    EXPECT_EQ(plain.receiveDrop(UPoint(), nullptr), 0);
    EXPECT_FALSE(plain.setActive(true)) << "no children";

    EXPECT_TRUE(container->setActive(false));
    // The children are told from front to back, so b, added last, comes before a. A disabled
    // container passes nothing on, as the second part shows.
    EXPECT_EQ(log, (Log{"container inactive", "b inactive", "a inactive"}));
    log.clear();
    container->setEnabled(false);
    EXPECT_FALSE(container->setActive(true));
    EXPECT_EQ(log, (Log{"container active"}));
}

TEST_F(UViewInputTest, IdleCursorAndMouseRegistrationGoThroughTheController) {
    InputView* view = add(&window, URect(20, 30, 60, 60), "view");
    view->setWantsIdle(true);
    // The next idle time is held by the class, so a value left by an earlier test could keep this
    // run from doing anything.
    UController::setNextIdleTime(0);
    controller.runIdle();
    EXPECT_EQ(view->idleTimes, (std::vector<int32>{100000}));
    view->setWantsIdle(false);
    // Time moves on before the second run, so the unchanged count is not just a repeat at the same
    // moment.
    clock.advance(20);
    controller.runIdle();
    EXPECT_EQ(view->idleTimes.size(), 1u);

    view->setWantsIdle(true);
    window.removeView(view);
    // The view still wants idle calls here. Dropping its last reference must take it off the
    // controller's list, or the next idle run would call a deleted object.
    view->release();
    EXPECT_EQ(controller.countIdleViews(), 0) << "a destroyed view leaves the idle list";

    auto* owner = new UView(URect(0, 0, 10, 10), "owner");
    window.addView(owner);
    EXPECT_TRUE(owner->setCursor(UCursor::createThemeCursor(4)));
    EXPECT_EQ(controller.getCursorOwner(), owner);

    plat::setGlobalMouse(130, 145);
    controller.setLastMousePosition(UPoint(130, 145));
    UPoint where;
    owner->getMousePosition(where);
    EXPECT_EQ(where, UPoint(30, 45)) << "own coordinates of a view in a window at (100, 100)";
    plat::setCurrentButtons(1);
    EXPECT_EQ(UView::getMouseButtons(), UController::kLeftButton);
    // The simulated buttons outlive the test, so they are put back to none.
    plat::setCurrentButtons(0);
}

} // namespace
