// Controls on the X11 backend against a real server: native controls draw into what the server
// shows, and the pop-up slider's hidden pointer and pointer warps reach it. Skipped without a
// display.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/menus/UKnob.h"
#include "framework/ui/menus/UPopupSlider.h"
#include "framework/ui/values/UIntValue.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

class X11ControlsTest : public ControlFixture {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display";
        setenv("SAMPLER_HEADLESS", "0", 1);
        plat::startWindowSystem();
        if (!plat::windowBackend() || !plat::x11::display()) GTEST_SKIP() << "the display cannot be opened";
        peer = XOpenDisplay(nullptr);
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override {
        for (UWindow* window : windows)
            window->close();
        windows.clear();
        if (plat::x11::display()) pass();
        if (peer) XCloseDisplay(peer);
    }
    void pass() {
        if (peer) XSync(peer, False);
        plat::x11::runIdlePass();
        XSync(static_cast<::Display*>(plat::x11::display()), False);
        plat::x11::runIdlePass();
    }
    UPoint pointer() {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(peer, DefaultRootWindow(peer), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return UPoint(rootX, rootY);
    }
    uint32 serverPixel(UWindow* window, int32 x, int32 y) {
        const Window id = Window(plat::x11::windowId(native(window)));
        XImage* image = XGetImage(peer, id, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFFu;
        const uint32 pixel = uint32(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }

    ::Display* peer = nullptr;
};

TEST_F(X11ControlsTest, ANativeControlsPixelsReachTheServer) {
    auto* swatch = new NativeSwatch(URect(20, 10, 60, 30), nullptr, "swatch");
    UDocWindow* window = showInWindow(swatch, URect(40, 50, 200, 170));
    pass();
    window->invalidateAll();
    plat::updateWindows();
    pass();
    EXPECT_EQ(serverPixel(window, 40, 20), NativeSwatch::kActiveColor);
    EXPECT_EQ(serverPixel(window, 10, 5), 0xE8E8E8u);
    swatch->enable(false);
    plat::updateWindows();
    pass();
    EXPECT_EQ(serverPixel(window, 40, 20), NativeSwatch::kInactiveColor);
}

TEST_F(X11ControlsTest, PointerWarpsAndTheHiddenCursorReachTheServer) {
    plat::warpPointer(300, 200);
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
    plat::warpPointer(click.x, click.y);
    UPoint during, handle;
    bool blank = false;
    MouseScript script(knob, clock);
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
