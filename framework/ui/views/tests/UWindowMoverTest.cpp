/*
 * Plays edge-resize and content-drag gestures on title-less windows and checks the frame that
 * comes out. The fixture installs its own mover as the one windows consult, press() sets the mouse
 * position and buttons, and path() installs a hook that supplies the mouse steps while a resize
 * runs. A resize tracks inside mouseDown until the button is up, so path() has to be set before
 * it, and press() before path(), which takes the press point as its origin. A content drag returns
 * from mouseDown at once, and the test then delivers mouseMoved and mouseUp itself.
 */
#include "framework/ui/views/UWindowMover.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Counts the frame changes a resize makes.
class CountingWindow : public UDocWindow {
public:
    CountingWindow(const URect& frame, int32 style) : UDocWindow(frame, style, "moved") {}
    // Counts the call whether or not the rectangle differs, so a count of zero proves that no call
    // was made.
    bool setFrame(const URect& rect, bool invalidate) override {
        frames++;
        return UDocWindow::setFrame(rect, invalidate);
    }
    int32 frames = 0;
};

constexpr int32 kMovable = UWindow::kResizable | UWindow::kNoTitleBar | UWindow::kClientMovable;

class UWindowMoverTest : public ::testing::Test {
protected:
    // The queue and input state are shared by the process, so leftovers of an earlier test go
    // first. The mover pointer is static too and points into this fixture.
    UWindowMoverTest() {
        plat::mainQueue().flush();
        plat::resetInput();
        UWindow::windowMover = &mover;
    }
    // The hook captures the fixture and the static pointer refers to its member, so both are
    // cleared before the members are destroyed. Windows a test already closed are skipped.
    ~UWindowMoverTest() override {
        UController::setTrackingHook(nullptr);
        UWindow::windowMover = nullptr;
        plat::resetInput();
        for (UWindow* window : windows)
            if (!window->isClosed()) window->close();
    }
    CountingWindow* make(int32 style, const URect& frame = URect(100, 100, 400, 300)) {
        auto* window = new CountingWindow(frame, style);
        window->show();
        windows.push_back(window);
        return window;
    }
    // Presses the left button at a point of the window's own coordinates.
    void press(UWindow* window, const UPoint& local, int32 clickButtons = UController::kLeftButton) {
        const UPoint global(window->getFrame().left + local.x, window->getFrame().top + local.y);
        controller.setMousePosition(global);
        pressed = global;
        // The controller's buttons decide what kind of click this is; the platform's state is what
        // path() later sets to 0 to end tracking.
        controller.setMouseButtons(clickButtons);
        plat::setCurrentButtons(1);
    }
    // Each tracking step moves the mouse by the next offset from the press (a repeated offset
    // holds it still), then lets go of the button; before runs ahead of each step.
    void path(std::vector<UPoint> offsets, std::function<void(size_t)> before = nullptr) {
        // Everything but the fixture is captured by value because the hook outlives this call. The
        // lambda is mutable so that step counts on from one call to the next.
        UController::setTrackingHook([this, offsets, before, start = pressed, step = size_t(0)]() mutable {
            if (before) before(step);
            if (step >= offsets.size()) {
                plat::setCurrentButtons(0);
                return;
            }
            // Offsets are measured from the press and do not add up: 10 and then 20 end 20 away,
            // not 30.
            controller.setMousePosition(UPoint(start.x + offsets[step].x, start.y + offsets[step].y));
            step++;
        });
    }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    UWindowMover mover;
    std::vector<UWindow*> windows;
    UPoint pressed;
};

} // namespace

TEST_F(UWindowMoverTest, ACornerPressResizesBothEdgesWithinTheLimits) {
    const struct {
        UPoint offset;
        URect expected;
    } rows[] = {
        {UPoint(20, 10), URect(120, 110, 400, 300)},
        {UPoint(-30, -40), URect(70, 60, 400, 300)},
        // Past the minimum size (80 x 20) the right and bottom edges stay.
        {UPoint(500, 500), URect(320, 280, 400, 300)},
    };
    for (const auto& row : rows) {
        CountingWindow* window = make(kMovable);
        press(window, UPoint(3, 3));
        // Going half way first shows that the frame follows the distance from the press: for (20,
        // 10) the left edge ends at 100 + 20 = 120. In the last row it stops at 400 - 80 = 320 and
        // the top at 300 - 20 = 280.
        path({UPoint(row.offset.x / 2, row.offset.y / 2), row.offset});
        EXPECT_TRUE(window->mouseDown(UPoint(3, 3)));
        EXPECT_EQ(window->getFrame(), row.expected) << row.offset.x;
        EXPECT_FALSE(mover.isMoving()) << "a resize is no move";
    }
}

// The window is 300 x 200. A point 3 from an edge counts as on it (297 = 300 - 3), one 5 away does
// not; -1 stands for left or top, 1 for right or bottom.
TEST_F(UWindowMoverTest, EdgesOfAPoint) {
    CountingWindow* window = make(kMovable);
    const struct {
        UPoint local;
        int32 dx, dy;
    } rows[] = {{UPoint(3, 150), -1, 0},  {UPoint(150, 3), 0, -1},  {UPoint(297, 197), 1, 1},
                {UPoint(150, 100), 0, 0}, {UPoint(295, 195), 0, 0}, {UPoint(5, 5), 0, 0}};
    for (const auto& row : rows) {
        // Starting from 9, which is no valid answer, shows that both results are written even when
        // no edge is hit.
        int32 dx = 9, dy = 9;
        mover.getResizeEdges(window, row.local, dx, dy);
        EXPECT_EQ(dx, row.dx) << row.local.x << "," << row.local.y;
        EXPECT_EQ(dy, row.dy) << row.local.x << "," << row.local.y;
    }
    EXPECT_FALSE(mover.trackResize(window, 0, 0));
}

TEST_F(UWindowMoverTest, OnlyResizableTitleLessWindowsWithoutGrowBoxAreEdgeResized) {
    const struct {
        int32 style;
        bool maximized, expected;
    } rows[] = {
        {UWindow::kResizable | UWindow::kNoTitleBar, false, true},
        {UWindow::kResizable | UWindow::kNoTitleBar, true, false},
        {UWindow::kResizable, false, false},
        {UWindow::kNoTitleBar, false, false},
    };
    for (const auto& row : rows) {
        CountingWindow* window = make(row.style);
        if (row.maximized) window->setMaximized(true);
        EXPECT_EQ(mover.canResize(window, UPoint()), row.expected) << row.style;
    }
}

TEST_F(UWindowMoverTest, ContentDragMovesTheWindowHoldingTheGrabPointOnTheDesktop) {
    CountingWindow* window = make(kMovable);
    press(window, UPoint(150, 100));
    EXPECT_TRUE(window->mouseDown(UPoint(150, 100)));
    EXPECT_TRUE(mover.isMoving());
    EXPECT_EQ(window->getFrame().left, 100) << "the first step does not move";

    controller.setMousePosition(UPoint(300, 260));
    // The argument is empty because the move reads the controller's position. The press was at
    // (250, 200), so (300, 260) shifts the frame by (50, 60).
    EXPECT_TRUE(window->mouseMoved(UPoint()));
    EXPECT_EQ(window->getFrame().left, 150);
    EXPECT_EQ(window->getFrame().top, 160);

    // Far past the desktop's bottom left: the grab point stops at its corner, the window
    // reaches past it.
    const URect& desktop = UDesktop::getBounds();
    controller.setMousePosition(UPoint(desktop.left - 500, desktop.bottom + 500));
    window->mouseMoved(UPoint());
    EXPECT_EQ(window->getFrame().left, desktop.left - 150);
    EXPECT_EQ(window->getFrame().top, desktop.bottom - 100);
    // The flag is static: left set after the drag, it would lift the position limit for other
    // windows as well.
    EXPECT_FALSE(UWindow::positionUnclamped);

    plat::setCurrentButtons(0);
    window->mouseUp(UPoint());
    EXPECT_FALSE(mover.isMoving());
    controller.setMousePosition(UPoint(400, 400));
    window->mouseMoved(UPoint());
    EXPECT_EQ(window->getFrame().left, desktop.left - 150) << "no move after the button came up";
}

TEST_F(UWindowMoverTest, ClicksThatTakeNoGesture) {
    // A right click, a press in the middle of a window that is not client-movable, and a move
    // begun while the system drags a window.
    CountingWindow* fixed = make(UWindow::kResizable | UWindow::kNoTitleBar);
    // The same corner starts a resize with the left button, so here the button alone makes the
    // difference.
    press(fixed, UPoint(3, 3), UController::kRightButton);
    EXPECT_FALSE(mover.mouseDown(fixed, UPoint(3, 3)));
    press(fixed, UPoint(150, 100));
    EXPECT_FALSE(mover.mouseDown(fixed, UPoint(150, 100)));
    EXPECT_EQ(fixed->getFrame(), URect(100, 100, 400, 300));

    CountingWindow* movable = make(kMovable);
    UCarbonEventHandler::resizeStarted(movable);
    EXPECT_FALSE(mover.isEnabled());
    press(movable, UPoint(150, 100));
    mover.mouseDown(movable, UPoint(150, 100));
    EXPECT_FALSE(mover.isMoving()) << "disabled while the system resizes";
    UCarbonEventHandler::resizeCompleted(movable);
    EXPECT_TRUE(mover.isEnabled());
    // Each call returns whether the mover was enabled before it: true, then false, and enable()
    // again false because it was disabled.
    EXPECT_TRUE(mover.disable());
    EXPECT_FALSE(mover.disable());
    EXPECT_FALSE(mover.enable());
}

TEST_F(UWindowMoverTest, AUserCancelRestoresTheStartingFrameAndAStillMouseChangesNothing) {
    CountingWindow* window = make(kMovable);
    press(window, UPoint(297, 197));
    uint32 period = 0;
    ASSERT_TRUE(plat::findKeyCode('.', period));
    path({UPoint(40, 30), UPoint(60, 50), UPoint(60, 50)}, [&](size_t step) {
        // The callback runs ahead of its step, so step 2 sees the second offset applied: 400 + 60
        // = 460 and 300 + 50 = 350. Command-period is then typed while the mouse holds still.
        if (step == 2) {
            EXPECT_EQ(window->getFrame(), URect(100, 100, 460, 350));
            plat::inject::keyDown(period, '.', plat::kModCommand);
        }
    });
    EXPECT_TRUE(window->mouseDown(UPoint(297, 197)));
    EXPECT_EQ(window->getFrame(), URect(100, 100, 400, 300));

    // The cancelled drag has already changed the frame, so counting starts anew for the still one.
    window->frames = 0;
    press(window, UPoint(297, 197));
    path({UPoint(0, 0), UPoint(0, 0), UPoint(0, 0)});
    EXPECT_TRUE(window->mouseDown(UPoint(297, 197)));
    EXPECT_EQ(window->frames, 0);
    EXPECT_FALSE(plat::areScreenUpdatesDisabled());
}

TEST_F(UWindowMoverTest, TheSizeHandleResizesItsEdgesAndIsTakenWithoutMover) {
    CountingWindow* window = make(UWindow::kNoTitleBar);
    // The handle drags the right and bottom edges (1, 1), and does so although the window's style
    // lacks kResizable.
    auto* handle = new USizeHandle(URect(285, 185, 300, 200), 1, 1);
    window->addView(handle);
    EXPECT_TRUE(handle->mouseEntered(UPoint()));
    press(window, UPoint(290, 190));
    path({UPoint(30, 20)});
    EXPECT_TRUE(handle->mouseDown(UPoint(5, 5)));
    EXPECT_EQ(window->getFrame(), URect(100, 100, 430, 320));

    UWindow::windowMover = nullptr;
    EXPECT_FALSE(handle->mouseEntered(UPoint()));
    press(window, UPoint(290, 190));
    path({UPoint(30, 20)});
    // The click still counts as taken, but with no mover to track it the frame stays as the first
    // drag left it.
    EXPECT_TRUE(handle->mouseDown(UPoint(5, 5)));
    EXPECT_EQ(window->getFrame(), URect(100, 100, 430, 320));
    // Without mover the window takes no gesture either.
    CountingWindow* movable = make(kMovable);
    press(movable, UPoint(150, 100));
    EXPECT_FALSE(movable->mouseDown(UPoint(150, 100)));
}
