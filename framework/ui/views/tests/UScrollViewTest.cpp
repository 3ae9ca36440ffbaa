/*
 * Exercises scroll views from the outside: bars that come and go, ranges in steps or pixels,
 * wheel, keys, panning, edge scrolling, and the repainting a scroll causes. A test sets a position
 * or sends an event, which changes a scroll value; the content's frame follows once deferred
 * changes are delivered, so many tests call deliver() before they look at frames or pixels.
 * Painting tests read a window's backbuffer and compare it with that of a second window built
 * directly in the final state. The fixture supplies a fake clock and the controller, and clears
 * the shared hook and pending messages after each test.
 */
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UScrollBar.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/application/tests/PendingUpdate.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Position changes reach the content as deferred dependency changes; until this runs, its frame
// still shows the old position.
void deliver() {
    FDependencies::instance->deliverDeferredChanges(nullptr);
}

// The expected rects are built from the scheme's own metric, with the system scheme as fallback
// when none is current, so they do not depend on one scheme's bar size.
int32 barWidth() {
    UScheme* scheme = UScheme::getCurrentScheme();
    return (scheme ? scheme : UScheme::getSystemScheme())->getMetric(6);
}

// Paints 5-pixel bands whose colour follows the content's own y, and records what it is asked
// to draw.
class StripeView : public UView {
public:
    StripeView(int32 w, int32 h) : UView(URect(0, 0, w, h), "stripes") {}
    bool draw(const URect& updateRect) override {
        draws.push_back(updateRect);
        UDrawPort port(this);
        for (int32 y = 0; y < getHeight(); y += 5) {
            const URect band(0, y, getWidth(), y + 5);
            if (!band.overlaps(updateRect)) continue;
            // 37 shares no factor with 256, so the first 256 bands all get different shades. A
            // view 400 pixels high has 80 distinct bands, and a row of pixels tells which content
            // y it came from. Band 2, for example, gets 74.
            const uint32 shade = uint32((y / 5) * 37 % 256);
            port.setBrush(UBrush(UColor((shade << 16) | ((255 - shade) << 8) | 0x40u)));
            port.fillRect(band);
        }
        return true;
    }
    int32 notify(FMessage* message) override {
        notes.push_back(message->getName().str());
        // 7 marks an answer that came from the content, as the scroll view's own answers here are
        // 0 and 1.
        return 7;
    }
    std::vector<URect> draws;
    std::vector<std::string> notes;
};

class UScrollViewTest : public ::testing::Test {
protected:
    UScrollViewTest() { plat::resetInput(); }
    ~UScrollViewTest() override {
        // The tracking step is shared by all scroll views and would outlive the test. Pending
        // messages must go while the controller still exists; as a member it is destroyed after
        // this body.
        UScrollView::setTrackingStep(nullptr);
        if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(&controller), nullptr);
    }
    // The content passes to the scroll view, so tests release just the latter. A second call
    // overwrites the content member, which then refers to the newer scroll view's content.
    UScrollView* make(int32 style, int32 w, int32 h, int32 contentW, int32 contentH) {
        content = new StripeView(contentW, contentH);
        return new UScrollView(URect(0, 0, w, h), style, content, 0);
    }
    plat::ScopedFakeClock clock{100000};
    UController controller;
    StripeView* content = nullptr;
};

} // namespace

TEST_F(UScrollViewTest, AutomaticHorizontalBarUsesASixteenPixelBand) {
    // 216 is 16 pixels wider than the view and brings no bar; 217 does. Once there, the bar stays
    // until the content fits again, so a width between 201 and 216 keeps whichever state it had.
    auto* scroll = make(UScrollView::kAutoHorizontalBar, 200, 100, 216, 50);
    EXPECT_EQ(scroll->getHorizontalBar(), nullptr);
    EXPECT_EQ(scroll->getVisibleWidth(), 200);
    UScrollClient* clip = scroll->getClipView();
    clip->setChildFrame(content, URect(0, 0, 217, 50), false);
    ASSERT_NE(scroll->getHorizontalBar(), nullptr);
    EXPECT_TRUE(scroll->getHorizontalBar()->isKindOf("UScrollBar"));
    EXPECT_EQ(scroll->getHorizontalBar()->getFrame(), URect(0, 100 - barWidth(), 200, 100));
    EXPECT_EQ(scroll->getVisibleHeight(), 100 - barWidth());
    clip->setChildFrame(content, URect(0, 0, 201, 50), false);
    EXPECT_NE(scroll->getHorizontalBar(), nullptr) << "stays within the band";

    scroll->setHorizontalPosition(1);
    deliver();
    EXPECT_EQ(content->getFrame().left, -1);
    clip->setChildFrame(content, URect(-1, 0, 199, 50), false);
    EXPECT_EQ(scroll->getHorizontalBar(), nullptr);
    EXPECT_EQ(scroll->getHorizontalPosition(), 0);
    EXPECT_EQ(content->getFrame().left, 0) << "the content comes back to the left edge";
    EXPECT_EQ(scroll->getVisibleHeight(), 100);
    scroll->release();
}

TEST_F(UScrollViewTest, RangesInStepsAndPixels) {
    auto* scroll = make(0, 100, 50, 100, 100);
    scroll->setScrollStep(16, 16);
    UScrollValue* v = scroll->getVerticalValue();
    // Half of the 100 pixels are out of sight: 50 / 16 rounds up to 4 steps so that the end can be
    // reached, while the visible size rounds down to 3.
    EXPECT_EQ(v->getMax(), 4);
    EXPECT_EQ(v->getVisibleSize(), 3);
    EXPECT_EQ(v->getLineStep(), 1);
    EXPECT_EQ(v->getPageStep(), 3);

    // A vertical step of zero or less means pixels. The line step is then a fifth of the height,
    // 50 / 5 = 10; at a height of 4, where the fifth is 0, it is held at 1.
    scroll->setScrollStep(0, -5);
    EXPECT_EQ(v->getLineStep(), 10);
    EXPECT_EQ(v->getPageStep(), 45);
    EXPECT_EQ(v->getMax(), 50);
    scroll->setFrame(URect(0, 0, 100, 4), false);
    EXPECT_EQ(v->getLineStep(), 1);
    EXPECT_EQ(v->getPageStep(), 4);

    // Content smaller than the clip: range 0..0 and no automatic bar.
    auto* small = make(UScrollView::kAutoHorizontalBar | UScrollView::kAutoVerticalBar, 100, 100, 30, 20);
    EXPECT_EQ(small->getVerticalValue()->getMax(), 0);
    // The visible size is cut to the content's 20 pixels, not the clip's 100.
    EXPECT_EQ(small->getVerticalValue()->getVisibleSize(), 20);
    EXPECT_EQ(small->getVerticalBar(), nullptr);
    scroll->release();
    small->release();
}

TEST_F(UScrollViewTest, BarsTheirRectsMarginsAndCorner) {
    auto* scroll = make(UScrollView::kHorizontalBar | UScrollView::kVerticalBar, 200, 100, 400, 400);
    const int32 b = barWidth();
    ASSERT_NE(scroll->getVerticalBar(), nullptr);
    EXPECT_EQ(scroll->getVerticalBar()->getFrame(), URect(200 - b, 0, 200, 100 - b));
    EXPECT_EQ(scroll->getHorizontalBar()->getFrame(), URect(0, 100 - b, 200 - b, 100));
    EXPECT_EQ(scroll->getVisibleWidth(), 200 - b);
    scroll->setHorizontalBarMargins(30, 10);
    // A negative margin leaves that side as it was: left stays 30.
    scroll->setHorizontalBarMargins(-2, 12);
    EXPECT_EQ(scroll->getBarMargins().left, 30);
    EXPECT_EQ(scroll->getBarMargins().right, 12);
    EXPECT_EQ(scroll->getHorizontalBar()->getFrame(), URect(30, 100 - b, 200 - b - 12, 100));
    EXPECT_TRUE(scroll->removeScrollBars(UScrollView::kVerticalBar));
    EXPECT_EQ(scroll->getVerticalBar(), nullptr);
    EXPECT_FALSE(scroll->removeScrollBars(UScrollView::kVerticalBar));
    EXPECT_EQ(scroll->getVisibleWidth(), 200);

    // A resizable window's size box at the corner keeps the bar short of it.
    UWindow window(URect(0, 0, 200, 100), 0x801, "sized");
    window.addView(scroll);
    URect r;
    // The vertical bar is gone by now, yet the horizontal one still ends a bar width early to
    // clear the size box.
    scroll->getHorizontalBarRect(r);
    EXPECT_TRUE(scroll->isCornerReserved());
    EXPECT_EQ(r.right, 200 - b - 12);
    window.removeView(scroll);
    scroll->release();
}

TEST_F(UScrollViewTest, BarsGiveWayToViewsInTheirMargin) {
    RecordingWindow window(URect(0, 0, 300, 300));
    auto* scroll = make(UScrollView::kHorizontalBar | UScrollView::kFitBars, 90, 100, 400, 400);
    window.addView(scroll);
    auto* small = new UView(URect(0, 85, 30, 100), "small");
    scroll->addView(small);
    scroll->setHorizontalBarMargins(30, -1);
    scroll->setFrame(URect(0, 0, 90, 100), false);
    scroll->addScrollBars(UScrollView::kFitBars);
    EXPECT_TRUE(small->isShown());
    EXPECT_EQ(scroll->getHorizontalBar()->getFrame().left, 30);
    // At 90 the bar has 60 pixels beside the 30-pixel margin. One pixel less, and the view in the
    // margin is hidden and the bar starts at the left edge.
    scroll->setFrame(URect(0, 0, 89, 100), false);
    EXPECT_FALSE(small->isShown());
    EXPECT_EQ(scroll->getHorizontalBar()->getFrame().left, 0);
    EXPECT_FALSE(window.isDrawingSuspended()) << "the drawing state comes back";
    scroll->setFrame(URect(0, 0, 90, 100), false);
    EXPECT_TRUE(small->isShown());
}

TEST_F(UScrollViewTest, WheelStepsAxesAndBounds) {
    auto* scroll = make(0, 300, 300, 2000, 2000);
    scroll->setVerticalPosition(500);
    FMessage wheel("Wheel");
    wheel.setInt("Axis", 1);
    wheel.setInt("Distance", 2);
    EXPECT_EQ(scroll->notify(&wheel), 1);
    // The step defaults to a fifth of the 300 visible pixels, so a distance of 2 moves 2 * 60 =
    // 120. A positive distance goes towards the start.
    EXPECT_EQ(scroll->getVerticalPosition(), 380);

    // Shift, Command, the style bit or the horizontal axis move the horizontal value.
    scroll->setHorizontalPosition(500);
    controller.setModifiers(1);
    scroll->notify(&wheel);
    // With modifier 1 the same distance goes the other way: 500 + 120.
    EXPECT_EQ(scroll->getHorizontalPosition(), 620);
    controller.setModifiers(4);
    // From here each unit of distance counts 10 horizontally. Modifier 4 keeps the usual
    // direction: 620 - 20 = 600.
    scroll->setWheelStep(10, 0);
    scroll->notify(&wheel);
    EXPECT_EQ(scroll->getHorizontalPosition(), 600);
    controller.setModifiers(0);
    wheel.setInt("Axis", 2);
    scroll->notify(&wheel);
    EXPECT_EQ(scroll->getHorizontalPosition(), 580);
    EXPECT_EQ(scroll->getVerticalPosition(), 380);

    // Huge distances are bounded by the value.
    wheel.setInt("Axis", 1);
    // Cut to 32 bits this distance would be -4 and scroll the other way, so it has to stay wide
    // until the result is clamped.
    wheel.setInt("Distance", int64(INT32_MAX) * 4);
    scroll->notify(&wheel);
    EXPECT_EQ(scroll->getVerticalPosition(), 0);
    // Here even 64 bits cannot hold the distance times the step of 60, so a plain product would
    // overflow.
    wheel.setInt("Distance", INT64_MIN / 2);
    scroll->notify(&wheel);
    EXPECT_EQ(scroll->getVerticalPosition(), scroll->getVerticalValue()->getMax());
    scroll->release();
}

TEST_F(UScrollViewTest, WheelMovesAtLeastOneUnitWhenAUnitIsLargerThanAFifth) {
    auto* scroll = make(0, 300, 300, 300, 3000);
    scroll->setScrollStep(0, 100);
    scroll->setVerticalPosition(10);
    FMessage wheel("Wheel");
    wheel.setInt("Axis", 1);
    wheel.setInt("Distance", 1);
    scroll->notify(&wheel);
    // A fifth of 300 is 60 pixels, less than one unit of 100, and would round to no movement at
    // all.
    EXPECT_EQ(scroll->getVerticalPosition(), 9);
    scroll->setWheelStep(0, 30);
    scroll->notify(&wheel);
    EXPECT_EQ(scroll->getVerticalPosition(), 8);
    scroll->release();
}

TEST_F(UScrollViewTest, WithoutContentOrValues) {
    UScrollView bare;
    FMessage wheel("Wheel");
    wheel.setInt("Distance", 3);
    // The wheel message is answered with 1 even when there is nothing to scroll; other messages
    // answer 0 for want of content to pass them to.
    EXPECT_EQ(bare.notify(&wheel), 1);
    FMessage other("Something");
    EXPECT_EQ(bare.notify(&other), 0);
    EXPECT_FALSE(bare.scrollByPage(2));
    EXPECT_FALSE(bare.scrollByLine(-1));
    UPoint p(1, 1);
    EXPECT_FALSE(bare.hitTestContent(p));
    EXPECT_EQ(bare.getVerticalPosition(), 0);
    EXPECT_EQ(bare.getVisibleWidth(), 0);
    bare.updateScrollBars();
    bare.update(nullptr, 1);

    auto* empty = new UScrollView(URect(0, 0, 50, 50), UScrollView::kAutoVerticalBar, nullptr, 0);
    empty->updateScrollBars();
    EXPECT_EQ(empty->getVerticalBar(), nullptr);
    empty->setVerticalValue(nullptr);
    EXPECT_FALSE(empty->scrollByPage(2));
    EXPECT_EQ(empty->notify(&wheel), 1);
    EXPECT_EQ(empty->notify(&other), 0);
    empty->release();
}

TEST_F(UScrollViewTest, PagingLinesMessagesAndHitTest) {
    auto* scroll = make(0, 100, 50, 100, 100);
    EXPECT_TRUE(scroll->scrollByPage(-2));
    EXPECT_EQ(scroll->getVerticalPosition(), 0);
    EXPECT_FALSE(scroll->scrollByPage(3));
    EXPECT_TRUE(scroll->scrollByLine(2));
    EXPECT_EQ(scroll->getVerticalPosition(), 10);

    // PgDown on a child of the content pages the scroll view.
    auto* child = new UView(URect(0, 0, 10, 10), "child");
    content->addView(child);
    EXPECT_TRUE(child->keyDown(UKeyCode(0, 16, 0)));
    // A page is 45 pixels, and 10 + 45 is cut to the maximum of 50.
    EXPECT_EQ(scroll->getVerticalPosition(), 50);

    FMessage other("Custom");
    EXPECT_EQ(scroll->notify(&other), 7);
    FMessage menu("ContextMenu");
    // A context menu message without a base view stops at the scroll view. Sent to the clip view
    // with the base view set, it goes on to the content.
    EXPECT_EQ(scroll->notify(&menu), 0);
    menu.setObject("BaseView", scroll->getClipView(), 0);
    EXPECT_EQ(scroll->getClipView()->notify(&menu), 7);
    EXPECT_EQ(content->notes, (std::vector<std::string>{"Custom", "ContextMenu"}));

    deliver();
    UPoint p(5, 5);
    EXPECT_TRUE(scroll->hitTestContent(p));
    EXPECT_EQ(p, UPoint(5, 55));
    scroll->release();
}

TEST_F(UScrollViewTest, ScrollIntoViewWithStepTenAndFromTwoLevelsBelow) {
    auto* scroll = make(0, 100, 50, 100, 500);
    scroll->setScrollStep(10, 10);
    scroll->setVerticalPosition(3);
    deliver();
    // 25 pixels below the visible bottom (visible 30..80 in content coordinates).
    EXPECT_TRUE(content->scrollIntoView(URect(0, 95, 10, 105)));
    // Position 3 is 30 pixels; 30 + 25 = 55 makes 5 whole steps, and the remainder is dropped.
    EXPECT_EQ(scroll->getVerticalPosition(), (3 * 10 + 25) / 10);
    deliver();
    EXPECT_FALSE(content->scrollIntoView(URect(0, 60, 10, 70)));

    auto* middle = new UView(URect(0, 200, 100, 300), "middle");
    content->addView(middle);
    auto* leaf = new UView(URect(0, 0, 100, 100), "leaf");
    middle->addView(leaf);
    EXPECT_TRUE(leaf->scrollIntoView(URect(0, 0, 10, 10)));
    // The leaf's rect is mapped through both parents to 200..210 in the content. With 50..100
    // visible that is 110 pixels too low, so the target is 160 / 10 = 16.
    EXPECT_EQ(scroll->getVerticalPosition(), (50 + 210 - 100) / 10);
    scroll->release();
}

TEST_F(UScrollViewTest, MiddleButtonPansInValueUnits) {
    RecordingWindow window(URect(0, 0, 200, 200));
    auto* scroll = make(0, 100, 100, 100, 2000);
    window.addView(scroll);
    scroll->setScrollStep(16, 16);
    scroll->setVerticalPosition(50);
    controller.setMouseButtons(UController::kMiddleButton);
    plat::setCurrentButtons(4);
    controller.setMousePosition(UPoint(50, 50));
    static std::vector<UPoint> path;
    path = {UPoint(50, 45), UPoint(50, 40)};
    // The pan runs inside mouseDown, which calls this step as it tracks. Each call moves the mouse
    // to the next point, and once the points are used up the button is released, which lets
    // mouseDown return. The path is static so that this captureless function can reach it.
    UScrollView::setTrackingStep([] {
        if (path.empty()) {
            plat::setCurrentButtons(0);
            return true;
        }
        UController::getController()->setMousePosition(path.front());
        path.erase(path.begin());
        return true;
    });
    EXPECT_TRUE(scroll->mouseDown(UPoint(50, 50)));
    EXPECT_EQ(scroll->getVerticalPosition(), 60) << "10 pixels up move 10 units";

    // Without window panning answers false.
    window.removeView(scroll);
    EXPECT_FALSE(scroll->mouseDown(UPoint(50, 50)));
    scroll->release();
}

TEST_F(UScrollViewTest, ScrollerTargetsNearTheEdge) {
    auto* scroll = make(0, 100, 100, 100, 2000);
    scroll->setScrollStep(0, 16);
    scroll->setVerticalPosition(4);
    deliver();
    ASSERT_EQ(content->getFrame().top, -64);
    // Five pixels below the visible top edge of the content (y 64 there, 0 on screen).
    controller.setMousePosition(UPoint(50, 5));
    // The scroller acts within 20 pixels of the edge. The mouse is 5 in, so 15 are due: from
    // content pixel 64 to 49, and 49 / 16 = 3, one unit less than the current 4.
    UScroller scroller(20);
    EXPECT_TRUE(scroller.computeScroll(content));
    EXPECT_EQ(scroller.getScrollView(), scroll);
    EXPECT_EQ(scroller.getDeltaY(), 3 - 4);
    EXPECT_EQ(scroller.getDeltaX(), 0);
    scroller.scroll();
    EXPECT_EQ(scroll->getVerticalPosition(), 3);
    // The frame is already up to date without deliver(): the scroller brings the content along
    // itself.
    EXPECT_EQ(content->getFrame().top, -48);

    // In pixel mode the target is the value less the distance.
    scroll->setScrollStep(0, 0);
    scroll->setVerticalPosition(100);
    deliver();
    controller.setMousePosition(UPoint(50, 5));
    EXPECT_TRUE(scroller.computeScroll(content));
    EXPECT_EQ(scroller.getDeltaY(), -15);

    // In the middle nothing is due; no scroll view above: false.
    controller.setMousePosition(UPoint(50, 50));
    EXPECT_FALSE(scroller.computeScroll(content));
    UView orphan(URect(0, 0, 10, 10));
    EXPECT_FALSE(scroller.computeScroll(&orphan));
    EXPECT_EQ(scroller.getScrollView(), nullptr);
    scroller.scroll();
    scroll->release();
}

namespace {

// What the window waits to draw, window coordinates.
URect pendingRect(UWindow* window) {
    const plat::WinRect& r = pendingUpdateArea(window);
    return URect(r.left, r.top, r.right, r.bottom);
}

// A window drawing into its backbuffer with a scroll view over stripes.
struct PaintedScroll {
    explicit PaintedScroll(int32 style, int32 position = 0) {
        window = new NativeTestWindow(URect(0, 0, 100, 80), 0, "painted");
        window->createNativeWindow();
        window->show();
        stripes = new StripeView(100, 400);
        scroll = new UScrollView(URect(0, 0, 100, 80), style, stripes, 0);
        window->addView(scroll);
        scroll->setVerticalPosition(position);
        // The position is delivered before the first drawing, so the backbuffer shows the scrolled
        // state. The pending area and the recorded draws are then cleared, and what a test finds
        // later comes from its own scrolling.
        deliver();
        window->drawContent(URect(0, 0, 100, 80));
        clearPendingUpdate(window);
        stripes->draws.clear();
    }
    ~PaintedScroll() { window->release(); }
    std::vector<uint8> pixels() const {
        std::vector<uint8> bytes;
        int32 w = 0, h = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())),
                                bytes, w, h);
        return bytes;
    }
    UWindow* window;
    StripeView* stripes;
    UScrollView* scroll;
};

} // namespace

TEST_F(UScrollViewTest, SmallScrollCopiesPixelsAndRepaintsOnlyTheStrip) {
    PaintedScroll painted(0);
    const std::vector<uint8> before = painted.pixels();
    // Seventy of the 80 rows are moved up by copying; the 10 uncovered at the bottom are left
    // pending.
    painted.scroll->setVerticalPosition(10);
    deliver();
    EXPECT_TRUE(painted.stripes->draws.empty()) << "the pixels were copied, nothing drawn";
    EXPECT_EQ(pendingRect(painted.window), URect(0, 70, 100, 80));
    painted.window->drawContent(pendingRect(painted.window));
    clearPendingUpdate(painted.window);
    ASSERT_EQ(painted.stripes->draws.size(), 1u);
    // The same strip in content coordinates: window rows 70..80 plus the 10 scrolled.
    EXPECT_EQ(painted.stripes->draws[0], URect(0, 80, 100, 90));

    PaintedScroll fresh(0, 10);
    const std::vector<uint8> after = painted.pixels();
    EXPECT_TRUE(after == fresh.pixels()) << "equals a fresh render of the scrolled state";
    // Probe: row 0 now shows what row 10 showed.
    const size_t row = 100 * 4;
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + row, before.begin() + 10 * row));
    // Band 2 has another shade than band 0, so this would catch a copy that did not happen.
    EXPECT_FALSE(std::equal(after.begin(), after.begin() + row, before.begin()));
}

TEST_F(UScrollViewTest, AJumpPastTheVisibleExtentRedrawsAtOnceOrInvalidatesWhenTransparent) {
    PaintedScroll painted(0);
    // 200 is more than the 80 visible rows, so no old pixel can be reused.
    painted.scroll->setVerticalPosition(200);
    deliver();
    ASSERT_EQ(painted.stripes->draws.size(), 1u) << "drawn at once through an offscreen";
    EXPECT_EQ(painted.stripes->draws[0], URect(0, 200, 100, 280));
    EXPECT_TRUE(pendingRect(painted.window).isEmpty());
    PaintedScroll fresh(0, 200);
    EXPECT_TRUE(painted.pixels() == fresh.pixels());

    PaintedScroll transparent(UScrollView::kTransparent);
    transparent.scroll->setVerticalPosition(200);
    deliver();
    ASSERT_EQ(transparent.stripes->draws.size(), 1u) << "invalidated, then the window painted";
    EXPECT_TRUE(pendingRect(transparent.window).isEmpty());

    PaintedScroll noCopy(UScrollView::kNoScreenCopy);
    // Without the style, five pixels would be scrolled by copying; with it the full visible height
    // is redrawn.
    noCopy.scroll->setVerticalPosition(5);
    deliver();
    ASSERT_EQ(noCopy.stripes->draws.size(), 1u);
    EXPECT_EQ(noCopy.stripes->draws[0], URect(0, 5, 100, 85));
}

TEST_F(UScrollViewTest, TriggerMouseMoveIsPostedEvenWhenNothingMoved) {
    auto* scroll = make(0, 100, 50, 100, 100);
    deliver();
    // Building the view may have posted a message already; it is removed so that a pending one
    // must come from the update below.
    FMessenger::instance->cancelMessages(static_cast<CmObject*>(&controller), nullptr);
    scroll->update(scroll->getVerticalValue(), 1);
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(&controller)));
    EXPECT_EQ(content->getFrame().top, 0);
    scroll->release();
}

TEST_F(UScrollViewTest, TheHeaderScrollsWithTheContentOnlyWithItsStyleBit) {
    auto* plain = make(UScrollView::kHorizontalBar, 100, 100, 400, 100);
    auto* refused = new UView(URect(0, 0, 400, 10), "refused");
    EXPECT_FALSE(plain->setHeaderView(refused));
    // A refused header stays with the caller, who has to release it.
    refused->release();
    EXPECT_EQ(plain->getHeaderView(), nullptr);
    plain->release();

    auto* scroll = make(UScrollView::kHeader | UScrollView::kHeaderScrolls, 100, 100, 400, 100);
    scroll->setHeaderHeight(12);
    EXPECT_EQ(scroll->getClipView()->getFrame().top, 12);
    auto* header = new UView(URect(0, 0, 400, 12), "header");
    EXPECT_TRUE(scroll->setHeaderView(header));
    scroll->setHorizontalPosition(30);
    deliver();
    EXPECT_EQ(header->getFrame().left, -30);
    EXPECT_EQ(content->getFrame().left, -30);
    EXPECT_TRUE(scroll->setHeaderView(nullptr));
    EXPECT_EQ(scroll->getHeaderView(), nullptr);
    scroll->release();
}

TEST_F(UScrollViewTest, TheBorderStyleInsetsTheClientAndDrawsAFrame) {
    PaintedScroll framed(UScrollView::kBorder);
    EXPECT_EQ(framed.scroll->getClientRect(), URect(2, 2, 98, 78));
    EXPECT_EQ(framed.scroll->getVisibleWidth(), 96);
    PaintedScroll bare(0);
    const std::vector<uint8> a = framed.pixels(), b = bare.pixels();
    // The top-left corner carries the frame; the middle shows the same stripes shifted by the inset.
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 4, b.begin()));
    // Pixel (50, 40), four bytes each. The inset is 2 both ways, so the other window has the same
    // content pixel at (48, 38), in band 7, while its own row 40 is in band 8.
    const size_t middle = size_t(40 * 100 + 50) * 4;
    EXPECT_TRUE(std::equal(a.begin() + middle, a.begin() + middle + 4, b.begin() + middle - size_t(2 * 100 + 2) * 4));
}
