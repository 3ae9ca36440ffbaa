/*
 * Tests a USprite that is painted through a callback onto an overlay above a view. The fixture
 * puts a view at an offset in a shown window, and its callback counts calls and fills the sprite's
 * frame. From this the tests see when a move or show repaints, and the pixels of the overlay show
 * where. The last test checks the rectangle splitting on its own, without a window.
 */
#include "framework/ui/drawing/USprite.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/views/UTransparentWindow.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

namespace {

// The callback is a static function with no fixture at hand, so its counter is static too and
// SetUp must zero it before each test.
struct SpriteFixture : ::testing::Test {
    void SetUp() override {
        window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kNoCompositing | UWindow::kNoTitleBar, "sprite");
        view = new UView(URect(20, 30, 180, 130));
        window->addView(view);
        window->show();
        draws = 0;
    }
    void TearDown() override { window->close(); }

    static void paint(UDrawPort* port, USprite* sprite) {
        ++draws;
        port->setBrush(UBrush(UColor(0x0000FFu)));
        port->fillRect(sprite->getFrame());
    }
    static int draws;
    // Declared before the controller, so the fake time is in force when the controller is built
    // and until it is destroyed.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UDocWindow* window = nullptr;
    UView* view = nullptr;
};
int SpriteFixture::draws = 0;

using USpriteTest = SpriteFixture;

TEST_F(USpriteTest, MovingKeepsTheGrabPointAndTheSamePositionDoesNothing) {
    // The grab point is kept as an offset from the frame's corner: (15, 22) - (10, 20) = (5, 2).
    // Moving to (50, 60) therefore puts the corner at (45, 58).
    USprite sprite(view, URect(10, 20, 110, 24), 7, &SpriteFixture::paint, UPoint(15, 22), nullptr);
    EXPECT_EQ(sprite.getHotSpot(), UPoint(5, 2));
    ASSERT_NE(sprite.getOverlay(), nullptr);
    EXPECT_TRUE(sprite.getOverlay()->isShown());
    sprite.show(nullptr, sprite.getFrame());
    EXPECT_EQ(draws, 1);
    sprite.moveTo(nullptr, UPoint(50, 60));
    EXPECT_EQ(sprite.getFrame(), URect(45, 58, 145, 62));
    EXPECT_EQ(draws, 2);
    sprite.moveTo(nullptr, UPoint(50, 60));
    EXPECT_EQ(draws, 2) << "same position";

    // Drawn on the overlay in the view's coordinates: the view lies at (20, 30) of the window.
    std::vector<uint8> layer;
    int32 w = 0, h = 0;
    plat::readSurfacePixels(
        plat::windowBackbuffer(static_cast<plat::WindowRef>(sprite.getOverlay()->getNativeWindow())), layer, w, h);
    // Alpha is the first of a pixel's four bytes. The vector is captured by reference, so the
    // lambda also serves the second reading below.
    auto alphaAt = [&](int x, int y) { return layer[size_t((y * w + x) * 4)]; };
    // The frame covers rows 58 to 61 of the view, so row 60 is painted and row 57 is not.
    EXPECT_EQ(alphaAt(20 + 50, 30 + 60), 255);
    EXPECT_EQ(alphaAt(20 + 50, 30 + 57), 0);
    // Moving clears what was drawn before.
    sprite.moveTo(nullptr, UPoint(50, 90));
    plat::readSurfacePixels(
        plat::windowBackbuffer(static_cast<plat::WindowRef>(sprite.getOverlay()->getNativeWindow())), layer, w, h);
    // The frame now covers rows 88 to 91; the old place must be transparent again.
    EXPECT_EQ(alphaAt(20 + 50, 30 + 60), 0);
    EXPECT_EQ(alphaAt(20 + 50, 30 + 90), 255);
}

TEST_F(USpriteTest, AHiddenSpriteIsNotDrawnUntilShownAgain) {
    USprite sprite(view, URect(0, 0, 10, 10), 0, &SpriteFixture::paint, UPoint(0, 0), nullptr);
    // A new sprite starts out hidden, so this move changes the frame but paints nothing.
    sprite.moveTo(nullptr, UPoint(5, 5));
    EXPECT_EQ(draws, 0);
    sprite.show(nullptr, sprite.getFrame());
    sprite.hide(nullptr);
    // Moving while hidden still updates the frame, ready for the next show.
    sprite.moveTo(nullptr, UPoint(8, 8));
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(sprite.getFrame(), URect(8, 8, 18, 18));
    // Resizing keeps the top left corner: (8, 8) plus (4, 3) gives (12, 11).
    sprite.setSize(UPoint(4, 3));
    EXPECT_EQ(sprite.getFrame(), URect(8, 8, 12, 11));
}

TEST_F(USpriteTest, ASpriteOverAViewInNoWindowHasNoOverlayAndDrawsNothing) {
    // Never added to a window, so there is nothing to lay an overlay on; show must cope with the
    // null overlay.
    UView loose(URect(0, 0, 10, 10));
    USprite sprite(&loose, URect(0, 0, 5, 5), 0, &SpriteFixture::paint, UPoint(1, 1), nullptr);
    EXPECT_EQ(sprite.getOverlay(), nullptr);
    sprite.show(nullptr, sprite.getFrame());
    EXPECT_EQ(draws, 0);
}

TEST(USpriteSplit, TheUncoveredPartsOfAMovedRectangle) {
    URect a, b, c;
    // The first rectangle is the old place, the second the new. With no overlap the whole old
    // rectangle comes back in c.
    USprite::splitUncovered(URect(0, 0, 10, 10), URect(20, 20, 30, 30), a, b, c);
    EXPECT_TRUE(a.isEmpty() && b.isEmpty());
    EXPECT_EQ(c, URect(0, 0, 10, 10));
    // Moved right and down: rows 0 to 4 are uncovered over the full width, then columns 0 to 3 of
    // the remaining rows. The two strips do not overlap.
    USprite::splitUncovered(URect(0, 0, 10, 10), URect(3, 4, 13, 14), a, b, c);
    EXPECT_EQ(a, URect(0, 0, 10, 4));
    EXPECT_EQ(b, URect(0, 4, 3, 10));
    EXPECT_TRUE(c.isEmpty());
    // Moved left and up: the full-width strip is now at the bottom, rows 6 to 10, and the side
    // strip on the right, columns 7 to 10.
    USprite::splitUncovered(URect(0, 0, 10, 10), URect(-3, -4, 7, 6), a, b, c);
    EXPECT_EQ(a, URect(0, 6, 10, 10));
    EXPECT_EQ(b, URect(7, 0, 10, 6));
}

} // namespace
