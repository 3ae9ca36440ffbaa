/*
 * Checks the rubber band, an outline drawn on a transparent overlay above a window: its geometry
 * as the mouse moves, the sharing of one overlay between bands, and the pixels on screen. Many
 * checks compare the window's backbuffer, which a band must leave alone, with the output that
 * includes the overlay. draw() works as a toggle, so the order of draw(), trackTo() and hide()
 * decides whether the band can be seen.
 */
#include "framework/ui/views/URubberBand.h"

#include "framework/object/CmLinkedList.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/views/UTransparentWindow.h"
#include "framework/ui/views/tests/OverlayTestSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"

namespace {

using URubberBandTest = OverlayFixture;

struct TrackCase {
    int32 style;
    UPoint to;
    int32 styleAfter;
    URect rect;
};

TEST_F(URubberBandTest, EdgesFollowThePointAndSwapWhenTheyCross) {
    // Bits 0x4, 0x8, 0x10 and 0x20 let the left, right, top and bottom edge follow the point, and
    // 0x8000 lets an edge that crosses its opposite swap roles with it. In the first case the
    // right edge goes to 60, left of 100, so it becomes the left edge and 0x8 turns into 0x4.
    // Without 0x8000 the right edge stops at 100 and the width is zero.
    const TrackCase cases[] = {
        {0x8028, UPoint(60, 130), 0x8024, URect(60, 100, 100, 130)},
        {0x28, UPoint(60, 130), 0x28, URect(100, 100, 100, 130)},
        {0x8014, UPoint(120, 80), 0x8018, URect(100, 80, 120, 100)},
    };
    for (const TrackCase& c : cases) {
        URubberBand band(child, URect(100, 100, 100, 100), UPoint(100, 100), c.style);
        band.trackTo(c.to);
        URect r;
        band.getRect(r);
        EXPECT_EQ(band.getStyle(), c.styleAfter) << c.style;
        EXPECT_EQ(r, c.rect) << c.style;
    }
    URubberBand band(child, URect(100, 100, 100, 100), UPoint(100, 100), 0x8028);
    band.trackTo(UPoint(60, 130));
    // Crossing back swaps the roles again: the left edge returns to 100 and the style to what it
    // was.
    band.trackTo(UPoint(150, 130));
    URect r;
    band.getRect(r);
    EXPECT_EQ(band.getStyle(), 0x8028);
    EXPECT_EQ(r, URect(100, 100, 150, 130));
}

TEST_F(URubberBandTest, AMoveBandStaysInsideItsLimits) {
    URubberBand band(child, URect(10, 10, 60, 30), UPoint(20, 15), URubberBand::kMove);
    band.setLimits(URect(0, 0, 200, 200));
    URect r;
    // The band was grabbed at x = 20 and moves by 170, which would put it at 180 to 230. The limit
    // of 200 pushes it back to 150, with its width unchanged.
    band.trackTo(UPoint(190, 15));
    band.getRect(r);
    EXPECT_EQ(r, URect(150, 10, 200, 30));
    band.trackTo(UPoint(-10, 15));
    band.getRect(r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.getWidth(), 50);
}

TEST_F(URubberBandTest, BandsOverOneWindowShareOneOverlayAndTheLastTakesItAway) {
    CmLinkedList& list = URubberBand::getOverlayList();
    // The list is shared by all bands, so the checks count from whatever it holds now.
    const int32 records = list.getCount();
    auto* first = new URubberBand(child, URect(0, 0, 10, 10), UPoint(), 0x28);
    // One band is on the child and the other on the window itself. Both resolve to the same window
    // and so to one overlay, which has to last until the second band is released.
    auto* second = new URubberBand(window, URect(0, 0, 10, 10), UPoint(), 0x28);
    ASSERT_NE(first->getOverlay(), nullptr);
    EXPECT_EQ(first->getOverlay(), second->getOverlay());
    EXPECT_EQ(list.getCount(), records + 1);
    first->draw();
    EXPECT_EQ(window->getOverlayCount(), 1);
    first->release();
    EXPECT_EQ(list.getCount(), records + 1);
    second->release();
    EXPECT_EQ(list.getCount(), records);
    EXPECT_EQ(window->getOverlayCount(), 0) << "the overlay went";
}

TEST_F(URubberBandTest, ABandOnAViewInNoWindowIsRefused) {
    FilledView loose(URect(0, 0, 50, 50), 0);
    URubberBand band(&loose, URect(0, 0, 10, 10), UPoint(), 0x28);
    EXPECT_EQ(band.getOverlay(), nullptr);
    // Without an overlay these calls must do nothing, and the band must not count as shown.
    band.trackTo(UPoint(30, 30));
    band.draw();
    EXPECT_FALSE(band.isShown());
}

TEST_F(URubberBandTest, DrawingTwiceErasesAndTheWindowsPixelsStayAsTheyWere) {
    const std::vector<uint8> before = backbuffer(window);
    URubberBand band(child, URect(10, 10, 60, 40), UPoint(10, 10), 0x28);
    band.draw();
    EXPECT_TRUE(band.isShown());
    const std::vector<uint8> shown = output(window);
    EXPECT_NE(shown, before);
    EXPECT_EQ(backbuffer(window), before);
    EXPECT_TRUE(golden::matchesGolden("rubber-band", shown.data(), 200, 150, 200 * 4));
    band.draw();
    EXPECT_TRUE(band.isShown()) << "erased, still marked shown";
    EXPECT_EQ(output(window), before);
    band.trackTo(UPoint(0, 0));
    band.trackTo(UPoint(0, 0));
    // hide() settles the toggle: whatever state the moves left, the draw() after it makes the band
    // visible.
    band.hide();
    band.draw();
    EXPECT_NE(output(window), before) << "hide then draw leaves it drawn once";
}

TEST_F(URubberBandTest, ALineIsWhiteThreeWideUnderBlackOneWide) {
    URubberBand band(child, URect(10, 10, 10, 10), UPoint(10, 10), URubberBand::kLine);
    band.trackTo(UPoint(40, 25));
    URect r;
    band.getRect(r);
    EXPECT_EQ(r, URect(10, 10, 40, 25));
    const std::vector<uint8> shown = output(window);
    EXPECT_TRUE(golden::matchesGolden("rubber-band-line", shown.data(), 200, 150, 200 * 4));
    // The child lies at (20, 30); the midpoint is (25, 17.5), and 1.2 pixels across the line
    // the white border shows.
    const uint32 centre = pixel(shown, 200, 20 + 25, 30 + 17);
    const uint32 border = pixel(shown, 200, 20 + 24, 30 + 18);
    const uint32 grey = pixel(backbuffer(window), 200, 20 + 25, 30 + 17);
    EXPECT_LT((centre >> 16) & 0xFF, (grey >> 16) & 0xFF) << "black in the middle";
    EXPECT_GT((border >> 16) & 0xFF, 0xB0u) << "white beside it";
    // This point is five pixels below the midpoint, about four from the line, and so outside its
    // half width of 1.5.
    EXPECT_EQ(pixel(shown, 200, 20 + 25, 30 + 22), pixel(backbuffer(window), 200, 45, 52)) << "nothing further off";
}

TEST_F(URubberBandTest, AScrollClearsTheWholeOverlayAtTheNextDraw) {
    URubberBand band(child, URect(10, 10, 60, 40), UPoint(10, 10), 0x28);
    band.draw();
    EXPECT_FALSE(band.needsClearing());
    // The call a scroll causes. It just marks the overlay as stale; the clearing waits until the
    // band is next drawn.
    band.update(nullptr, 1);
    EXPECT_TRUE(band.needsClearing());
    // Something left on the overlay outside the band goes with the next drawing.
    UTransparentWindow* overlay = band.getOverlay();
    {
        // The block ends the port's life before the band draws on the same overlay.
        UDrawPort port(overlay);
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(URect(150, 120, 160, 130));
    }
    band.trackTo(UPoint(70, 45));
    EXPECT_FALSE(band.needsClearing());
    EXPECT_EQ(pixel(output(window), 200, 155, 125), pixel(backbuffer(window), 200, 155, 125));
}

TEST_F(URubberBandTest, ABandInAScrollViewHearsBothScrollValuesAndIsDrawnWhereTheViewNowIs) {
    FilledView* target = addScrolledTarget();
    scrollTo(30);
    // The target lies at (20, 20) of the window: the band at (25, 25, 65, 45).
    auto* band = new URubberBand(target, URect(5, 5, 45, 25), UPoint(5, 5), 0x28);
    band->draw();
    ASSERT_TRUE(band->isShown());
    EXPECT_NE(pixel(output(window), 200, 45, 40), pixel(backbuffer(window), 200, 45, 40));
    scroll->getHorizontalValue()->changed(1);
    // The change is deferred, so it must be delivered before the band can have heard of it.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_TRUE(band->needsClearing()) << "the horizontal value is heard too";
    band->hide();
    band->draw();
    scrollTo(40);
    EXPECT_TRUE(band->needsClearing());
    // Erased with the whole overlay, then drawn ten pixels higher: (25, 15, 65, 35).
    band->hide();
    band->draw();
    const std::vector<uint8> shown = output(window), below = backbuffer(window);
    // Row 40 was inside the band at its old place, 25 to 45, but lies below the new one, 15 to 35.
    // Row 20 is inside the new place alone.
    EXPECT_EQ(pixel(shown, 200, 45, 40), pixel(below, 200, 45, 40));
    EXPECT_NE(pixel(shown, 200, 45, 20), pixel(below, 200, 45, 20));
    // The values stay the band's to let go of, even when the scroll view replaces one.
    auto* replacement = new UScrollValue;
    scroll->setVerticalValue(replacement);
    replacement->release();
    band->release();
    // The band is gone by now. Had it stayed registered with a scroll value, this change would
    // reach a released object.
    scrollTo(10);
}

} // namespace
