// Controls on the X11 backend against a real server: native controls draw into what the server
// shows, and the pop-up slider's hidden pointer and pointer warps reach it. Skipped without a
// display.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/menus/UKnob.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/menus/UPopupSlider.h"
#include "framework/ui/menus/UScrollBar.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UScrollView.h"
#include "platform/PlatScrollBar.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ServerTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace {

// Uses two connections: the backend's own, and a peer that looks at the server from outside, so
// what the peer sees has really left the program. XTest is recorded here and not required, because
// only the tests that inject input need it.
class X11ControlsTest : public ControlFixture {
protected:
    void SetUp() override {
        const std::string why = x11test::openServer(peer, hasXTest);
        if (!why.empty()) GTEST_SKIP() << why;
    }
    // Runs after a skipped SetUp too, when either connection may be null. The windows are closed
    // before the pass so that their closing is still handled.
    void TearDown() override {
        for (UWindow* window : windows)
            window->close();
        windows.clear();
        if (plat::x11::display()) pass();
        if (peer) XCloseDisplay(peer);
    }
    void pass() { x11test::pass(peer); }
    UPoint pointer() {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(peer, DefaultRootWindow(peer), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return UPoint(rootX, rootY);
    }
    // Reads one pixel in window coordinates through the peer. The mask drops what lies above the
    // 24 colour bits, so the failure value 0xFFFFFFFF can never equal a real pixel.
    uint32 serverPixel(UWindow* window, int32 x, int32 y) {
        const Window id = Window(plat::x11::windowId(native(window)));
        XImage* image = XGetImage(peer, id, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFFu;
        const uint32 pixel = uint32(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }

    ::Display* peer = nullptr;
    bool hasXTest = false;
};

TEST_F(X11ControlsTest, ASliderDragsWithTheServersPointerAndEndsAtItsRelease) {
    if (!hasXTest) GTEST_SKIP() << "no XTest";
    auto* value = new UIntValue(0, 100);
    auto* slider = new USlider(URect(10, 10, 126, 30), USlider::kHorizontal, value);
    // The test reads value again at its end, after giving up its own reference here, so it relies
    // on the slider holding one.
    value->release();
    showInWindow(slider, URect(300, 300, 500, 360));
    pass();
    // The point is local to the slider and is converted in place, since XTest wants root
    // coordinates.
    UPoint at(60, 10);
    slider->localToGlobal(at);
    XTestFakeMotionEvent(peer, DefaultScreen(peer), at.x, at.y, 0);
    XTestFakeButtonEvent(peer, 1, True, 0);
    pass();
    // While the slider tracks, the server's pointer moves and the button goes up.
    int32 steps = 0;
    // Sending the press does not return until the drag is over, so the rest of the gesture has to
    // come from this hook. The move goes out at step 2 and the release at step 4, which leaves a
    // step between them. Past 200 steps the buttons are cleared by hand, so a lost release fails
    // the test below and does not hang it.
    UController::setTrackingHook([&] {
        if (++steps == 2) XTestFakeMotionEvent(peer, DefaultScreen(peer), at.x + 10, at.y, 0);
        if (steps == 4) XTestFakeButtonEvent(peer, 1, False, 0);
        if (steps > 200) plat::setCurrentButtons(0);
        XSync(peer, False);
    });
    while (plat::EventRef event = plat::mainQueue().receive({}, 0, true))
        plat::dispatcherTarget().send(*event);
    // The hook holds references to locals of this test and must not outlive them.
    UController::setTrackingHook(nullptr);
    EXPECT_LT(steps, 200) << "the release ended the drag";
    EXPECT_EQ(value->getValue(), 63) << "jumped to the click, then 10 pixels on";
}

TEST_F(X11ControlsTest, ANativeControlsPixelsReachTheServer) {
    auto* swatch = new NativeSwatch(URect(20, 10, 60, 30), nullptr, "swatch");
    UDocWindow* window = showInWindow(swatch, URect(40, 50, 200, 170));
    pass();
    window->invalidateAll();
    plat::updateWindows();
    pass();
    // The swatch covers 20 to 60 by 10 to 30, so 40, 20 is its centre, while 10, 5 lies outside it
    // and shows the window's background.
    EXPECT_EQ(serverPixel(window, 40, 20), NativeSwatch::kActiveColor);
    EXPECT_EQ(serverPixel(window, 10, 5), 0xE8E8E8u);
    // Nothing is invalidated by hand this time: the change of state has to cause the redraw
    // itself.
    swatch->enable(false);
    plat::updateWindows();
    pass();
    EXPECT_EQ(serverPixel(window, 40, 20), NativeSwatch::kInactiveColor);
}

TEST_F(X11ControlsTest, AClickOnTheNativeScrollBarScrollsTheContentOnTheServer) {
    if (!hasXTest) GTEST_SKIP() << "no XTest";
    // Content 180 x 600: red above 300, blue below.
    struct Bands : UView {
        using UView::UView;
        bool draw(const URect& update) override {
            UDrawPort port(this);
            port.setBrush(UBrush(UColor(0xD02020u)));
            port.fillRect(URect(0, 0, getWidth(), 300));
            port.setBrush(UBrush(UColor(0x2040D0u)));
            port.fillRect(URect(0, 300, getWidth(), getHeight()));
            return UView::draw(update);
        }
    };
    auto* scroll = new UScrollView(URect(0, 0, 200, 200), 0x2, new Bands(URect(0, 0, 180, 600)), 0);
    UDocWindow* window = showInWindow(scroll, URect(300, 300, 500, 500));
    pass();
    window->invalidateAll();
    plat::updateWindows();
    pass();
    // Unscrolled, window row 150 shows content row 150, which is above 300 and so red.
    EXPECT_EQ(serverPixel(window, 50, 150), 0xD02020u);
    auto* bar = static_cast<UScrollBar*>(scroll->getVerticalBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getNativeControl(), nullptr);
    // A press and release on the page area below the thumb: one page down.
    UPoint at(bar->getWidth() / 2, 150);
    // Press and release are both sent before any event is dispatched, so unlike the slider's drag
    // this click needs no tracking hook.
    bar->localToGlobal(at);
    XTestFakeMotionEvent(peer, DefaultScreen(peer), at.x, at.y, 0);
    XTestFakeButtonEvent(peer, 1, True, 0);
    XTestFakeButtonEvent(peer, 1, False, 0);
    pass();
    while (plat::EventRef event = plat::mainQueue().receive({}, 50, true))
        plat::dispatcherTarget().send(*event);
    // The value starts at 0, so one page makes it equal to the page step; a click handled twice
    // would not pass.
    EXPECT_EQ(scroll->getVerticalValue()->getValue(), scroll->getVerticalValue()->getPageStep());
    // The value's dependents hear of it at the next idle step.
    if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
    window->invalidateAll();
    plat::updateWindows();
    pass();
    // Row 150 now shows content row 150 plus the value, so blue needs a page of at least 150.
    EXPECT_EQ(serverPixel(window, 50, 150), 0x2040D0u) << "the content moved up by a page";
    EXPECT_EQ(plat::getControlValue(bar->getNativeControl()), scroll->getVerticalValue()->getValue());
}

TEST_F(X11ControlsTest, PointerWarpsAndTheHiddenCursorReachTheServer) {
    plat::warpPointer(300, 200);
    // The warp travels on the backend's connection and the query on the peer's, and the server
    // keeps no order between the two. The sync makes sure the warp is done before the peer asks.
    XSync(static_cast<::Display*>(plat::x11::display()), False);
    EXPECT_EQ(pointer(), UPoint(300, 200));
    plat::hideCursor();
    pass();
    EXPECT_TRUE(plat::x11::cursorBlank());
    plat::showCursor();
    pass();
    EXPECT_FALSE(plat::x11::cursorBlank());
}

TEST_F(X11ControlsTest, ThePopupSliderWarpsOntoItsHandleBehindABlankCursorAndBack) {
    auto* value = new UIntValue(0, 100);
    value->setValue(25);
    auto* knob = new UKnob(URect(10, 10, 51, 51), 0, value);
    value->release();
    showInWindow(knob, URect(200, 200, 400, 280));
    pass();
    UPoint click(20, 20);
    knob->localToGlobal(click);
    // The real pointer is put on the click's point first, so that its return there can be checked
    // at the end.
    plat::warpPointer(click.x, click.y);
    UPoint during, handle;
    bool blank = false;
    MouseScript script(knob, clock);
    // Runs while the button is held, the only time the pointer is on the handle and blank; the
    // results are kept in locals and checked after the script. The last recorded warp tells where
    // the handle is.
    script.hold().then([&] {
        XSync(static_cast<::Display*>(plat::x11::display()), False);
        during = pointer();
        blank = plat::x11::cursorBlank();
        if (!plat::pointerWarps().empty())
            handle = UPoint(plat::pointerWarps().back().x, plat::pointerWarps().back().y);
    });
    script.click(UPoint(20, 20), UKeyCode::kOption);
    EXPECT_EQ(during, handle);
    EXPECT_NE(during, click);
    EXPECT_TRUE(blank);
    pass();
    EXPECT_EQ(pointer(), click);
    EXPECT_FALSE(plat::x11::cursorBlank());
}

} // namespace
