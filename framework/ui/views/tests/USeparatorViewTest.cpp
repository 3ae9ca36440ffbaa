/*
 * Drives a separator between two groups of views through construction, dragging, resizing, storing
 * and removal. Views are placed in a window and a separator is built on a pair of them; from then
 * on moving the separator changes the views' edges, and the separator follows the views through
 * the dependency manager. Drags are simulated: a tracking hook runs inside mouseDown, feeds it
 * pointer positions and at last releases the button. Two sizes recur in the expected numbers, a
 * bar of 4 or 5 pixels and a default minimum of 35 for each side.
 */
#include "framework/ui/views/USeparatorView.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/tests/DependencyCheckTestSupport.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/views/tests/OverlayTestSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"

#include <functional>

namespace {

// The parent for side-by-side and stacked pairs: a window at (0, 0) without title bar.
class USeparatorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetDisplays();
        plat::resetInput();
        window = new UDocWindow(URect(0, 30, 500, 430), UWindow::kNoCompositing | UWindow::kNoTitleBar, "parent");
        window->show();
    }
    void TearDown() override {
        // The hook and the held button are shared state; they are reset before the window closes
        // so that no drag carries on into the next test.
        UController::setTrackingHook(nullptr);
        plat::setCurrentButtons(0);
        window->close();
    }
    UView* place(const URect& frame) {
        auto* view = new UView(frame);
        window->addView(view);
        return view;
    }
    USeparatorView* separate(UView* tl, UView* br, int32 style, UBitmap* handle = nullptr) {
        auto* separator = new USeparatorView(tl, br, style, handle);
        window->addView(separator);
        return separator;
    }
    // Drags the separator: down at its local point, through the window x (or y) positions, up.
    void drag(USeparatorView* separator, const UPoint& down, const std::vector<int32>& path,
              const std::function<void()>& each = nullptr) {
        size_t step = 0;
        const bool stacked = separator->getStyle() & USeparatorView::kVertical;
        UController::setTrackingHook([&, stacked] {
            if (step >= path.size()) {
                plat::setCurrentButtons(0);
                return;
            }
            UPoint global = stacked ? UPoint(10, path[step]) : UPoint(path[step], 10);
            // The path is in window coordinates, the pointer in global ones, so the window's
            // origin, at y 30, is added.
            global.x += window->getFrame().left;
            global.y += window->getFrame().top;
            plat::warpPointer(global.x, global.y);
            controller.setMousePosition(global);
            ++step;
            // The separator reacts after the hook returns, so this callback still sees the outcome
            // of the step before.
            if (each) each();
        });
        plat::setCurrentButtons(1);
        separator->mouseDown(down);
        // The hook refers to locals of this call and must be gone before it returns.
        UController::setTrackingHook(nullptr);
    }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    UDocWindow* window = nullptr;
};

struct ConstructionCase {
    const char* what;
    URect tl, br;
    int32 style;
    int32 handleWidth;
    int32 tlRight, brLeft;
};

TEST_F(USeparatorViewTest, ConstructionMakesRoomForTheBar) {
    // The bar is laid around the middle of the gap or overlap: for edges at 100 and 97 the middle
    // is 98, and two pixels either way give 96 and 100. Style 0x100 takes one pixel from each
    // side, a handle of 7 makes the bar 7 wide, and style 0x8 leaves the top/left edge at 100 and
    // pushes the other view out to 108.
    const ConstructionCase cases[] = {
        {"touching", URect(0, 0, 100, 50), URect(100, 0, 200, 50), 0, 0, 98, 102},
        {"simple", URect(0, 0, 100, 50), URect(100, 0, 200, 50), 0x100, 0, 99, 101},
        {"keep-tl gap 3", URect(0, 0, 100, 50), URect(103, 0, 200, 50), 0x8, 0, 100, 108},
        {"handle of 7", URect(0, 0, 100, 50), URect(100, 0, 200, 50), 0, 7, 97, 104},
        {"overlap of 3", URect(0, 0, 100, 50), URect(97, 0, 200, 50), 0, 0, 96, 100},
    };
    for (const ConstructionCase& c : cases) {
        UView* tl = place(c.tl);
        UView* br = place(c.br);
        UBitmap* handle = c.handleWidth ? new UDIBitmap(UPoint(c.handleWidth, 20), 32) : nullptr;
        USeparatorView* separator = separate(tl, br, c.style, handle);
        if (handle) handle->release();
        EXPECT_EQ(tl->getFrame().right, c.tlRight) << c.what;
        EXPECT_EQ(br->getFrame().left, c.brLeft) << c.what;
        EXPECT_EQ(separator->getFrame(), URect(c.tlRight, 0, c.brLeft, 50)) << c.what;
        // The separator is released first, while the views it lists still exist, and the window is
        // empty again for the next case.
        for (UView* view : {static_cast<UView*>(separator), tl, br}) {
            window->removeView(view);
            view->release();
        }
    }
    // Stacked: heights; the absorbing view is attached on all sides.
    UView* top = place(URect(0, 0, 300, 100));
    UView* bottom = place(URect(0, 100, 300, 200));
    USeparatorView* separator = separate(top, bottom, 0x1);
    EXPECT_EQ(separator->getFrame(), URect(0, 98, 300, 102));
    EXPECT_EQ(bottom->getAttachment(), 0xF00u);
    EXPECT_EQ(top->getAttachment(), 0x700u);
    EXPECT_EQ(USeparatorView::getDefaultMinimumSize(), 35);
    EXPECT_EQ(USeparatorView::getDefaultThickness(), 5);
}

TEST_F(USeparatorViewTest, TheMaxStylesSetOneMinimumAndIgnoreItsSetter) {
    UView* tl = place(URect(10, 0, 210, 100));
    UView* br = place(URect(215, 0, 410, 100));
    USeparatorView* tlMax = separate(tl, br, USeparatorView::kTopLeftMax);
    // 200 is the width the top/left view had at construction; the bottom/right one was 195 wide.
    EXPECT_EQ(tlMax->getMinBottomRightSize(), 200);
    tlMax->setMinBottomRightSize(10)->setMinTopLeftSize(40);
    EXPECT_EQ(tlMax->getMinBottomRightSize(), 200);
    EXPECT_EQ(tlMax->getMinTopLeftSize(), 40);
    UView* tl2 = place(URect(10, 200, 110, 300));
    UView* br2 = place(URect(115, 200, 215, 300));
    USeparatorView* brMax = separate(tl2, br2, USeparatorView::kBottomRightMax);
    EXPECT_EQ(brMax->getMinTopLeftSize(), 100);
    brMax->setMinTopLeftSize(5);
    EXPECT_EQ(brMax->getMinTopLeftSize(), 100);
}

TEST_F(USeparatorViewTest, ALiveDragStaysInItsRangeWhileTheButtonIsHeld) {
    UView* tl = place(URect(10, 0, 200, 100));
    UView* br = place(URect(200, 0, 410, 100));
    USeparatorView* separator = separate(tl, br, USeparatorView::kLiveUpdate);
    const URect start = separator->getFrame();
    std::vector<int32> lefts;
    // The bar is held 2 pixels from its left edge, so pointer 300 puts it at 298. The outer edges
    // of the views and the minimum of 35 set the limits: pointer 0 stops at 10 + 35 = 45, and 1000
    // at 410 - 35 = 375.
    drag(separator, UPoint(2, 50), {300, 0, 1000, 120}, [&] {
        lefts.push_back(separator->getFrame().left);
        // A size change during the drag moves nothing.
        separator->sizeChanged(separator->getClientRect());
    });
    EXPECT_EQ(start.left, 198);
    // Each step's position is seen at the next step.
    ASSERT_EQ(lefts.size(), 4u);
    EXPECT_EQ(lefts[1], 298);
    EXPECT_EQ(lefts[2], 45);
    EXPECT_EQ(lefts[3], 375);
    // No callback runs after the last point, so its outcome, 120 - 2, is read once the drag is
    // over.
    EXPECT_EQ(separator->getFrame().left, 118);
    EXPECT_EQ(tl->getFrame().right, 118);
    EXPECT_EQ(br->getFrame().left, 122);
    // The dragging bit lives in the style and must be gone once the button is up.
    EXPECT_FALSE(separator->getStyle() & USeparatorView::kDragging);
}

TEST_F(USeparatorViewTest, AGhostDragMovesTheViewsOnceAtTheEndAndTlMaxNarrowsTheRange) {
    UView* tl = place(URect(10, 0, 210, 100));
    UView* br = place(URect(210, 0, 480, 100));
    USeparatorView* separator = separate(tl, br, USeparatorView::kTopLeftMax);
    std::vector<int32> rights;
    // Both points lie beyond the limit of 245. Until the button is released the views keep the
    // edge they got at construction, 210 - 2 = 208.
    drag(separator, UPoint(2, 50), {400, 300}, [&] { rights.push_back(tl->getFrame().right); });
    for (int32 right : rights)
        EXPECT_EQ(right, 208) << "nothing moves during a ghost drag";
    // 45 ... 245 with the top/left view 200 wide.
    EXPECT_EQ(separator->getFrame().left, 245);
    EXPECT_EQ(tl->getFrame().right, 245);
    drag(separator, UPoint(2, 50), {0});
    EXPECT_EQ(separator->getFrame().left, 45);
}

TEST_F(USeparatorViewTest, NoTouchAndWindowlessSeparatorsDoNotDrag) {
    UView* tl = place(URect(10, 0, 200, 100));
    UView* br = place(URect(200, 0, 410, 100));
    USeparatorView* fixed = separate(tl, br, USeparatorView::kNoTouch);
    EXPECT_FALSE(fixed->mouseDown(UPoint(1, 1)));
    EXPECT_FALSE(fixed->mouseEntered(UPoint(1, 1)));
    // Declared before the separator, the two views outlive it. They have no window, so there is
    // nothing to track the mouse in.
    UView a(URect(0, 0, 50, 50)), b(URect(50, 0, 100, 50));
    USeparatorView loose(&a, &b, 0, nullptr);
    EXPECT_FALSE(loose.mouseDown(UPoint(1, 1)));
}

TEST_F(USeparatorViewTest, AResizeKeepsTheMinimumsWhenTheOtherSideCanGiveTheRoom) {
    UView* tl = place(URect(0, 0, 100, 100));
    UView* br = place(URect(105, 0, 205, 100));
    USeparatorView* separator = separate(tl, br, 0);
    // moveBy checks no minimum: it makes the squeezed layouts.
    separator->moveBy(-80, false);
    // The top/left view is now 20 wide, 15 short of the minimum. Cut to 100 here, the other view
    // can give those 15 and keep 85.
    br->setFrame(URect(25, 0, 125, 100), false);
    separator->sizeChanged(separator->getClientRect());
    EXPECT_EQ(tl->getFrame().getWidth(), 35) << "moved by +15";
    EXPECT_EQ(br->getFrame().getWidth(), 85);

    // The same squeeze, but now the other view has 40 and would be left with 25, below its own
    // minimum.
    separator->moveBy(-15, false);
    br->setFrame(URect(25, 0, 65, 100), false);
    separator->sizeChanged(separator->getClientRect());
    EXPECT_EQ(tl->getFrame().getWidth(), 20) << "40 - 15 < 35: nothing moves";
}

TEST_F(USeparatorViewTest, StackedMultipleSeparatorsMoveTogether) {
    UView* a = place(URect(0, 0, 300, 100));
    UView* b = place(URect(0, 105, 300, 200));
    UView* c = place(URect(0, 205, 300, 300));
    USeparatorView* upper = separate(a, b, USeparatorView::kVertical | USeparatorView::kMultiple);
    USeparatorView* lower = separate(b, c, USeparatorView::kVertical | USeparatorView::kMultiple);
    const int32 upperTop = upper->getFrame().top, lowerTop = lower->getFrame().top;
    // The view between the two bars is shared: the lower bar moves its bottom edge and the upper
    // one its top edge, so it keeps its height while the first view gives up the 10.
    lower->moveBy(-10, true);
    EXPECT_EQ(lower->getFrame().top, lowerTop - 10);
    EXPECT_EQ(upper->getFrame().top, upperTop - 10);
    EXPECT_EQ(a->getFrame().bottom, upperTop - 10);
    lower->moveBy(10, true);
    EXPECT_EQ(upper->getFrame().top, upperTop);
    upper->moveBy(5, true);
    EXPECT_EQ(lower->getFrame().top, lowerTop) << "only the separators above follow";
}

TEST_F(USeparatorViewTest, TheStoredStateGoesBackIntoTheViewsAlongTheAxisOnly) {
    UView* top = place(URect(0, 0, 300, 100));
    UView* bottom = place(URect(0, 105, 300, 300));
    USeparatorView* separator = separate(top, bottom, USeparatorView::kVertical);
    separator->moveBy(40, false);
    FAttributes stored;
    ASSERT_TRUE(separator->storeAttributes(stored));
    EXPECT_EQ(stored.getListCount("TopLeft"), 1);
    EXPECT_EQ(stored.getListCount("BottomRight"), 1);
    separator->moveBy(-40, false);
    // The changed left and right edges let the test tell a full restore from one along the axis.
    top->setFrame(URect(5, 0, 290, top->getFrame().bottom), false);
    // Winds the lists back so that loading starts at their first entries.
    stored.rewindLists();
    ASSERT_TRUE(separator->loadAttributes(stored));
    EXPECT_EQ(separator->getFrame().top, 140);
    EXPECT_EQ(top->getFrame(), URect(5, 0, 290, 140)) << "left and right kept";
    EXPECT_EQ(bottom->getFrame().top, 145);

    FAttributes none;
    EXPECT_FALSE(separator->loadAttributes(none));
}

TEST_F(USeparatorViewTest, TheStoredStateGoesThroughTheWindowsSubviewsOnCloseAndBackOnReopen) {
    struct Made {
        UDocWindow* window;
        UView* top;
        USeparatorView* separator;
    };
    auto make = [] {
        auto* w = new UDocWindow(URect(0, 30, 500, 430),
                                 UWindow::kNoCompositing | UWindow::kNoTitleBar | UWindow::kRememberViews, "split");
        // Both windows need the same storage name, or the second would not find what the first
        // stored.
        w->setStorageName("SeparatorStateTest");
        auto* top = new UView(URect(0, 0, 500, 100));
        auto* bottom = new UView(URect(0, 105, 500, 400));
        w->addView(top);
        w->addView(bottom);
        auto* separator = new USeparatorView(top, bottom, USeparatorView::kVertical, nullptr);
        w->addView(separator);
        return Made{w, top, separator};
    };
    Made first = make();
    first.window->show();
    first.separator->moveBy(50, false);
    // Closing writes the subviews' state into the defaults group, with the separator at 100 + 50 =
    // 150.
    first.window->close();
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults("SeparatorStateTest", 0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->getObject("Subviews", "FAttributes"), nullptr);

    Made second = make();
    // Construction alone gives the original 100; the stored position is applied by show().
    EXPECT_EQ(second.separator->getFrame().top, 100);
    second.window->show();
    EXPECT_EQ(second.separator->getFrame().top, 150);
    EXPECT_EQ(second.top->getFrame().bottom, 150);
    second.window->close();
}

TEST_F(USeparatorViewTest, StoredRectsOutsideTheParentOrBelowTheMinimumsAreMended) {
    UView* tl = place(URect(0, 0, 200, 100));
    UView* br = place(URect(205, 0, 400, 100));
    USeparatorView* separator = separate(tl, br, 0);
    const URect before = separator->getFrame();
    FAttributes outside;
    // The window is 500 wide, so a bar at 900 is outside; the load is refused and nothing moves.
    URect far(900, 0, 904, 100);
    outside.storeObject("Separator", &far);
    EXPECT_FALSE(separator->loadAttributes(outside));
    EXPECT_EQ(separator->getFrame(), before);

    FAttributes squeezed;
    // These rects fit together and lie inside the window, but leave the top/left view 10 wide.
    // They are accepted, and the bar ends up at the minimum of 35 instead of 10.
    URect bar(10, 0, 14, 100), left(0, 0, 10, 100), right(14, 0, 400, 100);
    squeezed.storeObject("Separator", &bar);
    squeezed.queueStoredObject("TopLeft", &left, true);
    squeezed.queueStoredObject("BottomRight", &right, true);
    ASSERT_TRUE(separator->loadAttributes(squeezed));
    EXPECT_EQ(tl->getFrame().getWidth(), 35);
    EXPECT_EQ(separator->getFrame().left, 35);
}

// A view that goes away leaves the lists and is no longer followed, nor is a forgotten one; and
// the separator leaves every view it still lists when it goes: no pair of either outlives them.
TEST_F(USeparatorViewTest, AViewThatGoesAwayLeavesTheLists) {
    UView* tl = place(URect(0, 0, 200, 100));
    UView* br = place(URect(205, 0, 400, 100));
    USeparatorView* separator = separate(tl, br, 0);
    UView* extra = place(URect(0, 100, 150, 150));
    UView* follower = place(URect(190, 150, 210, 160));
    // The added view's right edge is pulled from 150 to the bar's edge at 200.
    separator->addTopLeftView(extra, true);
    separator->addFollowerView(follower);
    EXPECT_EQ(extra->getFrame().right, tl->getFrame().right) << "aligned";
    EXPECT_TRUE(separator->containsView(extra));
    FDependencies* manager = FDependencies::instance;
    // changed() answers true when someone follows the view, which makes it a probe for
    // dependencies left behind.
    ASSERT_TRUE(manager->changed(extra, kChanged)) << "followed";
    window->removeView(extra);
    extra->release();
    // Slot 0 is the view from the constructor, so the added one was at 1.
    EXPECT_EQ(separator->getTopLeftView(1), nullptr);
    EXPECT_FALSE(separator->containsView(extra));
    // Only the gone view's address is asked.
    EXPECT_FALSE(manager->changed(extra, kChanged));
    separator->moveBy(10, true);
    // A follower's left edge moves by the same 10 pixels as the bar.
    EXPECT_EQ(follower->getFrame().left, 200);
    EXPECT_TRUE(separator->forgetView(follower));
    EXPECT_FALSE(separator->forgetView(follower));
    EXPECT_EQ(separator->getFollowerView(0), nullptr);
    EXPECT_FALSE(manager->changed(follower, kChanged));

    GoneDependents gone;
    separator->addFollowerView(follower);
    window->removeView(separator);
    separator->release();
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(gone.found().empty()) << gone.found().front();
    for (UView* view : {tl, br, follower})
        EXPECT_FALSE(manager->changed(view, kChanged));
}

TEST_F(USeparatorViewTest, TheResizeCursorShowsOnEntryAndIsResetOnExit) {
    UView* tl = place(URect(0, 0, 200, 100));
    UView* br = place(URect(205, 0, 400, 100));
    USeparatorView* sideBySide = separate(tl, br, 0);
    UView* top = place(URect(0, 200, 400, 250));
    UView* bottom = place(URect(0, 255, 400, 400));
    USeparatorView* stacked = separate(top, bottom, USeparatorView::kVertical);
    // Side by side shows cursor 8, stacked 9. The test holds its own references and gives them
    // back at the end.
    UCursor* eight = UCursor::getCursor(8);
    UCursor* nine = UCursor::getCursor(9);
    EXPECT_TRUE(sideBySide->mouseEntered(UPoint(1, 1)));
    EXPECT_EQ(controller.getCursor(), eight);
    EXPECT_TRUE(sideBySide->mouseExited(UPoint(1, 1)));
    EXPECT_EQ(controller.getCursor(), nullptr);
    stacked->mouseEntered(UPoint(1, 1));
    EXPECT_EQ(controller.getCursor(), nine);
    stacked->mouseExited(UPoint(1, 1));
    eight->release();
    nine->release();
}

} // namespace
