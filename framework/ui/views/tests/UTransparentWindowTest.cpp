#include "framework/ui/views/UTransparentWindow.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/views/UOverlayDrawing.h"
#include "framework/ui/views/tests/OverlayTestSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"

namespace {

using UTransparentWindowTest = OverlayFixture;

TEST_F(UTransparentWindowTest, AnOverlayTakesTheViewsClippedVisibleFrameOnTheScreenAndIgnoresClicks) {
    // Half of the view lies outside its parent: only the visible part is covered.
    auto* holder = new UView(URect(150, 100, 200, 150));
    auto* clipped = new FilledView(URect(25, 10, 125, 40), 0);
    window->addView(holder);
    holder->addView(clipped);
    auto* overlay = new UTransparentWindow(clipped, 0);
    EXPECT_EQ(overlay->getFrame(), URect(275, 210, 300, 240));
    auto* whole = new UTransparentWindow(child, 0);
    EXPECT_EQ(whole->getFrame(), URect(120, 130, 220, 180));
    whole->show();
    plat::WindowRef layer = native(whole);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(plat::isOverlayLayer(layer));
    EXPECT_EQ(plat::coveredWindow(layer), native(window));
    plat::WindowRef hit = nullptr;
    plat::findWindow(150, 150, &hit);
    EXPECT_EQ(hit, native(window)) << "clicks go through";
    plat::selectWindow(layer);
    EXPECT_FALSE(layer->highlighted) << "never activates";
    overlay->release();
    whole->release();
}

TEST_F(UTransparentWindowTest, OverlaysOfOneWindowShareOneGroupAndTheLastGivesTheOldGroupBack) {
    const int32 oldGroup = plat::getWindowGroup(native(window));
    auto* first = new UTransparentWindow(child, 0);
    auto* second = new UTransparentWindow(window, 0);
    first->show();
    second->show();
    const int32 shared = window->getOverlayGroup();
    ASSERT_NE(shared, 0);
    EXPECT_NE(shared, oldGroup);
    EXPECT_EQ(first->getGroup(), shared);
    EXPECT_EQ(second->getGroup(), shared);
    EXPECT_EQ(plat::getWindowGroup(native(window)), shared);
    EXPECT_EQ(plat::windowGroupParent(shared), oldGroup);
    EXPECT_EQ(window->getOverlayCount(), 2);

    // The group moves together: the overlays follow the window.
    plat::moveWindow(native(window), 110, 100);
    EXPECT_EQ(native(first)->bounds.left, 130);

    first->release();
    EXPECT_EQ(window->getOverlayCount(), 1);
    EXPECT_EQ(plat::getWindowGroup(native(window)), shared);
    EXPECT_TRUE(plat::isMadeWindowGroup(shared));
    second->release();
    EXPECT_EQ(window->getOverlayCount(), 0);
    EXPECT_EQ(window->getOverlayGroup(), 0);
    EXPECT_EQ(plat::getWindowGroup(native(window)), oldGroup);
    EXPECT_FALSE(plat::isMadeWindowGroup(shared)) << "the shared group went with the last overlay";
}

TEST_F(UTransparentWindowTest, HidingTheCoveredWindowHidesTheOverlayAndShowingBringsItBack) {
    auto* overlay = new UTransparentWindow(child, 0);
    overlay->show();
    ASSERT_TRUE(native(overlay)->visible);
    window->hide();
    EXPECT_FALSE(native(overlay)->visible);
    window->show();
    EXPECT_TRUE(native(overlay)->visible);
    EXPECT_EQ(plat::windowOrder().front(), native(overlay)) << "stacked over the window";
    overlay->release();
}

TEST_F(UTransparentWindowTest, ASizeChangeResizesAtOnceAndAgainWhenThePostedCheckArrives) {
    auto* overlay = new UTransparentWindow(child, 0);
    overlay->show();
    child->setFrame(URect(20, 30, 160, 90), true);
    EXPECT_EQ(overlay->getFrame(), URect(120, 130, 260, 190));
    EXPECT_EQ(native(overlay)->bounds.right, 260);
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(overlay)));
    // Put out of place meanwhile: the posted check measures again.
    overlay->setFrame(URect(0, 30, 10, 40), true);
    FMessenger::instance->dispatch();
    EXPECT_EQ(overlay->getFrame(), URect(120, 130, 260, 190));
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(overlay)));
    overlay->release();
}

TEST_F(UTransparentWindowTest, AnOverlayForAViewNotYetInAWindowJoinsOnALaterIdleStep) {
    auto* loose = new FilledView(URect(5, 5, 45, 25), 0);
    auto* overlay = new UTransparentWindow(loose, 0);
    overlay->show();
    EXPECT_EQ(overlay->getGroup(), 0);
    FMessage idle("Idle");
    EXPECT_EQ(overlay->notify(&idle), 1);
    EXPECT_EQ(overlay->getGroup(), 0) << "still in no window";
    window->addView(loose);
    overlay->notify(&idle);
    EXPECT_NE(overlay->getGroup(), 0);
    EXPECT_EQ(overlay->getGroup(), window->getOverlayGroup());
    overlay->release();
}

TEST_F(UTransparentWindowTest, AnOverlayWhoseViewGoesAwayLetsGoOfItAndOfTheGroup) {
    auto* doomed = new FilledView(URect(5, 5, 45, 25), 0);
    window->addView(doomed);
    auto* overlay = new UTransparentWindow(doomed, 0);
    overlay->show();
    ASSERT_EQ(window->getOverlayCount(), 1);
    window->removeView(doomed);
    doomed->release();
    EXPECT_EQ(overlay->getOwnerView(), nullptr);
    EXPECT_EQ(window->getOverlayCount(), 0);
    overlay->updateGeometry(true);
    overlay->release();
}

TEST_F(UTransparentWindowTest, AnOverlayInAScrolledViewTakesTheClippedFrameAndFollowsTheScroll) {
    FilledView* target = addScrolledTarget();
    scrollTo(30);
    // The window lies at (100, 100), the scroll view at (10, 10) in it, the target 30 pixels up.
    auto* overlay = new UTransparentWindow(target, 0);
    EXPECT_EQ(overlay->getFrame(), URect(120, 120, 170, 150));
    overlay->show();
    // Half of the target scrolled out above: only the part still shown is covered.
    scrollTo(60);
    EXPECT_EQ(overlay->getFrame(), URect(120, 110, 170, 120));
    EXPECT_EQ(native(overlay)->bounds.top, 110);
    scrollTo(0);
    EXPECT_EQ(overlay->getFrame(), URect(120, 150, 170, 180));
    // A value the scroll view let go of stays valid for the overlay until it goes.
    auto* replacement = new UScrollValue;
    scroll->setVerticalValue(replacement);
    replacement->release();
    overlay->release();
    scrollTo(10);
}

// --- overlay drawing ---

using UOverlayDrawingTest = OverlayFixture;

TEST_F(UOverlayDrawingTest, AHighlightShowsInTheOutputOnlyAndErasingLeavesTheOverlayClear) {
    const std::vector<uint8> before = backbuffer(window);
    UOverlayDrawing drawing;
    EXPECT_EQ(drawing.getMode(), UOverlayDrawing::kOverlay);
    drawing.eraseAll(child, true);
    EXPECT_EQ(drawing.getOverlayWindow(), nullptr) << "nothing drawn, nothing made";
    UDrawPort* port = drawing.getDrawPort(child);
    ASSERT_NE(port, nullptr);
    drawing.drawHighlight(port, URect(10, 10, 40, 30));
    port->release();
    UTransparentWindow* overlay = drawing.getOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(native(overlay)->alpha, 0.9f);
    // Window coordinates: the child lies at (20, 30); one pixel more on the left and right.
    EXPECT_EQ(drawing.getDrawnArea(), URect(29, 40, 61, 60));
    EXPECT_EQ(backbuffer(window), before) << "the covered window's pixels are untouched";
    const std::vector<uint8> shown = output(window);
    EXPECT_NE(pixel(shown, 200, 45, 50), pixel(before, 200, 45, 50));
    EXPECT_EQ(pixel(shown, 200, 10, 10), pixel(before, 200, 10, 10));
    EXPECT_TRUE(golden::matchesGolden("overlay-highlight", shown.data(), 200, 150, 200 * 4));

    drawing.eraseAll(child, true);
    EXPECT_TRUE(drawing.getDrawnArea().isEmpty());
    const std::vector<uint8> layer = backbuffer(overlay);
    const int32 width = native(overlay)->bounds.right - native(overlay)->bounds.left;
    for (int32 y = 40 - 1; y <= 60; ++y)
        for (int32 x = 28; x <= 61; ++x)
            ASSERT_EQ(pixel(layer, width, x, y) >> 24, 0u) << x << "," << y;
    EXPECT_EQ(output(window), before);
    EXPECT_EQ(backbuffer(window), before);
}

TEST_F(UOverlayDrawingTest, TheLabelStandsBelowRightOfThePointAndFeedbackFramesAccumulate) {
    UOverlayDrawing drawing;
    UDrawPort* port = drawing.getDrawPort(child);
    drawing.drawLabel(port, "Zone 12", UPoint(10, 5));
    port->release();
    const URect label = drawing.getDrawnArea();
    EXPECT_EQ(label.left, 20 + 10 + 15);
    EXPECT_GT(label.top, 30 + 5 + 2);
    EXPECT_GT(label.getWidth(), 10);
    port = drawing.getDrawPort(child);
    drawing.drawFeedbackRect(port, URect(0, 0, 5, 5));
    port->release();
    EXPECT_EQ(drawing.getDrawnArea().left, 20);
    EXPECT_EQ(drawing.getDrawnArea().top, 30);
    EXPECT_EQ(drawing.getDrawnArea().right, label.right);
    drawing.eraseAll(child, false);
    EXPECT_EQ(drawing.getDrawPort(nullptr), nullptr);
}

TEST_F(UOverlayDrawingTest, TheInvertingModeErasesByInvertingAgain) {
    const std::vector<uint8> before = backbuffer(window);
    UOverlayDrawing drawing;
    drawing.setMode(UOverlayDrawing::kInvert);
    UDrawPort* port = drawing.getDrawPort(child);
    drawing.drawHighlight(port, URect(0, 0, 10, 10));
    port->release();
    EXPECT_EQ(drawing.getOverlayWindow(), nullptr);
    EXPECT_EQ(drawing.getDrawnArea(), URect(0, 0, 10, 10)) << "view coordinates";
    EXPECT_NE(backbuffer(window), before);
    drawing.eraseAll(child, true);
    EXPECT_EQ(backbuffer(window), before);
}

} // namespace
