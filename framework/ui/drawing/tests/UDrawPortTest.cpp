/*
 * Checks how a UDrawPort maps view coordinates to its device, and how long UOffscreen and UScreen
 * devices live. A port adds its view's origin and scale, passes the drawing on to the device it
 * finds for the view, and restores the clip when it ends. Scope is therefore part of most tests:
 * inner blocks end a port or device before the pixels, clips or context counts are read. The
 * fixture gives its window an offscreen on a bitmap, so that what a port draws can be read back as
 * bytes.
 */
#include "framework/ui/drawing/UDrawPort.h"

#include "framework/ui/application/UDesktop.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/views/UWindow.h"

#include <gtest/gtest.h>

namespace {

// A window drawing into an offscreen on a 100 x 100 pixel bitmap, with a child view at (10, 20).
struct PortFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the bitmap outlives the window whose draw device
    // writes into its buffer.
    UDIBitmap bitmap{UPoint(100, 100), 32};
    UWindow window{URect(0, 0, 100, 100), 0x80000, "ports"};
    UView* child = new UView(URect(10, 20, 60, 70));
    UOffscreen* offscreen = new UOffscreen(&bitmap);

    // The red brush is set on the device itself, so ports that set no brush of their own draw in
    // red.
    void SetUp() override {
        window.addView(child);
        window.setDrawDevice(offscreen);
        offscreen->setBrush(UBrush(UColor(0xFF0000u)));
    }
    void TearDown() override { offscreen->release(); }

    // Looks at the red byte alone, the second of alpha, red, green, blue. That is enough because
    // the bitmap starts out as zeros.
    bool red(int x, int y) { return bitmap.getBuffer()[y * bitmap.getRowBytes() + x * 4 + 1] == 255; }
};

using UDrawPortTest = PortFixture;

// A plain window with a document-class native window.
class NativeTestWindow : public UWindow {
public:
    using UWindow::UWindow;
    bool createNativeWindow() override { return createNativeWindowOfClass(6, attributesFromStyle()); }
};

TEST_F(UDrawPortTest, FillsReachTheDeviceAtTheOriginAndTheScale) {
    {
        UDrawPort port(child);
        ASSERT_EQ(port.getDevice(), offscreen);
        // The child's origin moves the rectangle to (10, 20)-(15, 25). Right and bottom are
        // exclusive, so (14, 24) is the last red pixel.
        port.fillRect(URect(0, 0, 5, 5));
    }
    EXPECT_TRUE(red(10, 20));
    EXPECT_TRUE(red(14, 24));
    EXPECT_FALSE(red(15, 25));
    EXPECT_FALSE(red(9, 20));
    {
        // A new port does not inherit a scale. Doubled, the same rectangle covers 10 pixels each
        // way from the origin, so (19, 29) is now the last red pixel.
        UDrawPort port(child);
        port.scaleBy(UPoint(2, 2));
        UPoint scale;
        port.getScale(scale);
        EXPECT_EQ(scale, UPoint(2, 2));
        port.fillRect(URect(0, 0, 5, 5));
    }
    EXPECT_TRUE(red(19, 29));
    EXPECT_FALSE(red(20, 30));
}

TEST_F(UDrawPortTest, RelativeMovesAreScaledAndLineArraysAreMappedInPlace) {
    UDrawPort port(child);
    port.scaleBy(UPoint(2, 1));
    port.moveTo(UPoint(0, 0));
    // A relative move is scaled but does not add the origin a second time: x is 10 + 3 * 2 = 16
    // and y is 20 + 4 * 1 = 24.
    port.moveBy(UPoint(3, 4));
    EXPECT_EQ(offscreen->getPenPosition(), UPoint(16, 24));
    int32 lines[] = {0, 0, 5, 5};
    // The count is of integers, not of points. The port overwrites the caller's array with device
    // coordinates: (5, 5) becomes (10 + 5 * 2, 20 + 5) = (20, 25). An array that is needed again
    // in view coordinates must be copied first.
    port.drawLines(lines, 4);
    EXPECT_EQ(lines[0], 10);
    EXPECT_EQ(lines[1], 20);
    EXPECT_EQ(lines[2], 20);
    EXPECT_EQ(lines[3], 25);
}

TEST_F(UDrawPortTest, ClipsNestAndRestoreInReverseOrder) {
    FTypes::Rect before;
    offscreen->getClipRect(before);
    {
        UDrawPort outer(child);
        FTypes::Rect outerClip;
        offscreen->getClipRect(outerClip);
        // The same clip in two systems: the device reports the child's place in the window, the
        // port reports it relative to the child.
        EXPECT_EQ(outerClip, FTypes::Rect(10, 20, 60, 70));
        FTypes::Rect portClip;
        outer.getClipRect(portClip);
        EXPECT_EQ(portClip, FTypes::Rect(0, 0, 50, 50));
        {
            UDrawPort inner(child);
            // The corner (5, 5) maps to (15, 25), while the far edge of 500 is cut to the outer
            // port's clip. An inner port can narrow the clip but not widen it.
            inner.setClipRect(URect(5, 5, 500, 500));
            FTypes::Rect innerClip;
            offscreen->getClipRect(innerClip);
            EXPECT_EQ(innerClip, FTypes::Rect(15, 25, 60, 70));
            // Wholly outside the outer clip, so the result is empty and does not fall back to the
            // outer clip.
            inner.setClipRect(URect(200, 200, 300, 300));
            offscreen->getClipRect(innerClip);
            EXPECT_TRUE(innerClip.isEmpty());
        }
        FTypes::Rect restored;
        offscreen->getClipRect(restored);
        // The inner port has ended and must have put back the outer clip, not the one from before
        // both ports.
        EXPECT_EQ(restored, outerClip);
    }
    FTypes::Rect after;
    offscreen->getClipRect(after);
    EXPECT_EQ(after, before);
}

TEST_F(UDrawPortTest, FontsFollowTheVerticalScaleAndErasingKeepsTheBackground) {
    UFont font;
    font.setFace("Geneva");
    UDrawPort port(child);
    port.setFont(font);
    UFontMetrics plain;
    port.getFontMetrics(plain);
    EXPECT_EQ(offscreen->getFont().getSize(), 12);
    // The factors differ so that the test can tell which one counts: 12 * 2 = 24 follows the
    // vertical scale, while the horizontal one would leave 12.
    port.scaleBy(UPoint(1, 2));
    port.setFont(font);
    UFontMetrics doubled;
    port.getFontMetrics(doubled);
    EXPECT_EQ(offscreen->getFont().getSize(), 24);
    // Metrics come back at the scaled size and are not divided by the scale again. Rounding to
    // whole units may cost one.
    EXPECT_NEAR(doubled.height, 2 * plain.height, 1);

    window.setBackground(UBrush(UColor(0x00FF00u)));
    // The child has been given no background of its own, so the erase uses the window's. It also
    // leaves that brush on the device, in place of the red one.
    port.eraseRect(URect(0, 0, 2, 2));
    EXPECT_EQ(offscreen->getBrush().color, UColor(0x00FF00u));
}

TEST_F(UDrawPortTest, FrameCoordinatesSwitchOnceAndBack) {
    child->setFrame(URect(10, 20, 60, 70), false);
    UDrawPort port(child);
    // A copy, because the port's transform changes in the calls below.
    const UTransform2D client(port.getTransform());
    port.useClientCoordinates();
    EXPECT_EQ(port.getTransform().offsetX, client.offsetX);
    port.useFrameCoordinates();
    // The repeated call must have no effect; otherwise the client offset would be subtracted twice
    // and the way back would end in the wrong place.
    port.useFrameCoordinates();
    const int32 shifted = port.getTransform().offsetX;
    EXPECT_EQ(shifted, client.offsetX - child->getClientRect().left);
    port.useClientCoordinates();
    EXPECT_EQ(port.getTransform().offsetX, client.offsetX);
    port.scaleBy(UPoint(3, 3));
    port.useFrameCoordinates();
    // Reattaching drops both the scale of 3 and the frame shift, and finds the same device again.
    port.reattach();
    EXPECT_EQ(port.getTransform().offsetX, client.offsetX);
    EXPECT_EQ(port.getTransform().scaleX, 1);
    EXPECT_EQ(port.getDevice(), offscreen);
}

TEST(UDrawPortOnTheDesktop, ADesktopPortHasAScreenOfItsOwnClippedToTheDesktop) {
    auto* desktop = new UDesktop;
    {
        UDrawPort port(desktop);
        ASSERT_NE(port.getDevice(), nullptr);
        EXPECT_TRUE(port.getDevice()->isKindOf(UScreen::kClassName));
        // This screen has no context, so the frameRect below has nothing to draw on and must
        // simply return.
        EXPECT_EQ(port.getPhysicalDevice()->getContext(), nullptr);
        FTypes::Rect clip;
        port.getClipRect(clip);
        EXPECT_EQ(clip, UDesktop::getBounds());
        port.frameRect(URect(10, 10, 50, 50));
    }
    // The port's screen ended with the port and the desktop no longer refers to it.
    EXPECT_EQ(desktop->getCurrentScreen(), nullptr);
    desktop->release();
}

TEST(UDrawPortWithoutDevice, AViewWithoutWindowDrawsNothing) {
    auto* orphan = new UView(URect(0, 0, 10, 10));
    {
        UDrawPort port(orphan);
        EXPECT_EQ(port.getDevice(), nullptr);
        // Without a device, drawing does nothing and measuring text returns 0, so callers need no
        // check of their own.
        port.fillRect(URect(0, 0, 5, 5));
        EXPECT_EQ(port.getStringWidth("abc"), 0);
    }
    orphan->release();
}

TEST(UOffscreenTest, BitmapOffscreensDrawPremultipliedAndPublishWhenTheyEnd) {
    UDIBitmap bitmap(UPoint(10, 5), 32);
    struct Watcher : CmObject {
        int32 told = 0;
        // Adds one for message 1 and nothing for other messages, so the total shows how often the
        // bitmap announced that change.
        void update(CmObject*, int32 message) override { told += message == 1; }
    } watcher;
    bitmap.addDependent(&watcher);
    {
        // Notification comes when the offscreen ends, so the block has to close before the
        // watcher's count is checked.
        UOffscreen offscreen(&bitmap);
        EXPECT_TRUE(offscreen.isUsableForDoubleBuffering());
        UBrush brush(UColor(0xFF0000u));
        brush.alpha = 0.5f;
        offscreen.setBrush(brush);
        offscreen.fillRect(URect(0, 0, 1, 1));
    }
    const uint8* first = bitmap.getBuffer();
    EXPECT_NEAR(first[0], 128, 1);
    EXPECT_NEAR(first[1], 128, 1);
    EXPECT_EQ(first[2], 0);
    // Byte 4 is the alpha of the second pixel; it shows that the 1 x 1 fill did not spill over.
    EXPECT_EQ(first[4], 0);
    EXPECT_EQ(bitmap.getBuffer()[4 * bitmap.getRowBytes()], 0);
    EXPECT_EQ(watcher.told, 1);
    // The watcher was declared after the bitmap and is destroyed first, so it has to be removed
    // before the bitmap could notify it again.
    bitmap.removeDependent(&watcher);
}

TEST(UOffscreenTest, DoubleBufferingNeedsABitmapAndAtMostOneViewOffscreen) {
    UWindow window(URect(0, 0, 40, 40), 0x80000, "areas");
    UDIBitmap bitmap(UPoint(4, 4), 32);
    UOffscreen buffer(&bitmap);
    auto* first = new UOffscreen(&window, URect(1, 2, 5, 6));
    EXPECT_EQ(first->getArea(), URect(1, 2, 5, 6));
    EXPECT_FALSE(first->isUsableForDoubleBuffering());
    EXPECT_TRUE(buffer.isUsableForDoubleBuffering());
    auto* second = new UOffscreen(&window, URect(0, 0, 3, 3));
    // The second view offscreen makes the bitmap one unusable for double buffering, although
    // nothing about that one has changed. Releasing either view offscreen makes it usable again.
    EXPECT_FALSE(buffer.isUsableForDoubleBuffering());
    window.setDrawDevice(second);
    first->release();
    // The end of one view offscreen must not clear the window's device when that is a different
    // one.
    EXPECT_EQ(window.getOwnDrawDevice(), second);
    EXPECT_TRUE(buffer.isUsableForDoubleBuffering());
    // The window gives up the device before the test releases it, and the count below then has to
    // be zero.
    window.setDrawDevice(nullptr);
    second->release();
    EXPECT_EQ(UOffscreen::countViewOffscreens(), 0);
    EXPECT_FALSE(buffer.copyTo(nullptr, nullptr, 0));
}

TEST(UOffscreenTest, TheRedrawScopeDrawsIntoAUsableOffscreenOrClipsTheViewDevice) {
    UDIBitmap screenBitmap(UPoint(50, 50), 32);
    UDIBitmap drag(UPoint(50, 50), 32);
    UWindow window(URect(0, 0, 50, 50), 0x80000, "scopes");
    auto* view = new UView(URect(5, 5, 45, 45));
    window.addView(view);
    auto* device = new UOffscreen(&screenBitmap);
    window.setDrawDevice(device);
    URect update(0, 0, 10, 10);
    {
        // The scope takes over the new offscreen, which the test neither keeps nor releases. It
        // can serve as a buffer, so drawing goes there and not to the view's device.
        UDrawPort scope(view, new UOffscreen(&drag), &update, 0);
        EXPECT_NE(scope.getDevice(), device);
        scope.setBrush(UBrush(UColor(0xFF0000u)));
        scope.fillRect(URect(0, 0, 2, 2));
    }
    // The view's corner is at (5, 5) in the window, and the buffer uses the same coordinates.
    EXPECT_EQ(drag.getBuffer()[5 * drag.getRowBytes() + 5 * 4 + 1], 255);
    {
        // An offscreen on a view cannot serve as a buffer. The scope then draws on the view's own
        // device and uses only the area as a clip: (0, 0, 10, 10) moved by 5 is (5, 5, 15, 15).
        UDrawPort scope(view, new UOffscreen(view, URect(0, 0, 10, 10)), nullptr, 0);
        EXPECT_EQ(scope.getDevice(), device);
        FTypes::Rect clip;
        device->getClipRect(clip);
        EXPECT_EQ(clip, FTypes::Rect(5, 5, 15, 15));
    }
    device->release();
}

TEST(UScreenTest, PortsOfOneIdlePassShareOneScreenUntilTheFlush) {
    auto* window = new NativeTestWindow(URect(0, 0, 40, 30), 0, "flushed");
    window->createNativeWindow();
    auto* view = new UView(URect(0, 0, 20, 20));
    window->addView(view);
    UScreen* kept = nullptr;
    // The counters are not tied to this window, so the checks compare against their values at the
    // start.
    const plat::WindowContextCounts start = plat::windowContextCounts();
    {
        UScreen* first = new UScreen(window);
        UScreen::keepUntilFlush(first);
        // After this release the registration for the flush keeps the screen alive, and both ports
        // below find it instead of making their own.
        first->release();
        UDrawPort one(view);
        UDrawPort two(view);
        EXPECT_EQ(one.getDevice(), first);
        EXPECT_EQ(two.getDevice(), first);
        kept = first;
    }
    EXPECT_EQ(window->getCurrentScreen(), kept);
    // Two ports cost one context, and that one is still open after both have ended.
    EXPECT_EQ(plat::windowContextCounts().begun, start.begun + 1);
    EXPECT_EQ(plat::windowContextCounts().ended, start.ended);
    UScreen::flushScreens();
    EXPECT_EQ(window->getCurrentScreen(), nullptr);
    EXPECT_EQ(plat::windowContextCounts().ended, start.ended + 1);
    {
        // With no kept screen the port makes one for itself, and that one ends together with the
        // port. This is why both counters rise again without a flush.
        UDrawPort outside(view);
        EXPECT_NE(window->getCurrentScreen(), nullptr);
    }
    EXPECT_EQ(window->getCurrentScreen(), nullptr);
    EXPECT_EQ(plat::windowContextCounts().begun, start.begun + 2);
    EXPECT_EQ(plat::windowContextCounts().ended, start.ended + 2);
    window->close();
}

TEST(UScreenTest, ALentContextIsRestoredAndNeverEnded) {
    UDIBitmap bitmap(UPoint(8, 8), 32);
    auto context = plat::Context::createBitmap(bitmap.getBuffer(), 8, 8, bitmap.getRowBytes(),
                                               plat::AlphaInfo::kPremultipliedFirst);
    UWindow window(URect(0, 0, 8, 8), 0x80000, "lent");
    DrawTrace trace;
    const plat::WindowContextCounts start = plat::windowContextCounts();
    {
        UScreen screen(&window, context.get());
        EXPECT_FALSE(screen.ownsContext());
    }
    // The screen must undo each state it saves, because the context goes back to its lender.
    EXPECT_EQ(trace.count("saveGState"), trace.count("restoreGState"));
    EXPECT_EQ(plat::windowContextCounts().begun, start.begun);
    EXPECT_EQ(plat::windowContextCounts().ended, start.ended);
    // The lender can still draw after the screen is gone, since the screen did not end the
    // context.
    context->fillRect({0, 0, 1, 1});
}

} // namespace
