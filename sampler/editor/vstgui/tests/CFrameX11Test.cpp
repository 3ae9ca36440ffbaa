// The VST-style drawing on the X11 backend against a real server: what the server shows of the
// window equals the headless render. Skipped without a display.

#ifdef SAMPLER_HAVE_X11

#include "sampler/editor/vstgui/tests/VstGuiTestSupport.h"

#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"

#include <cstdlib>

namespace {

class CFrameX11Test : public VstGuiFixture {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display";
        // Replaces any value already in the environment, and has to come before the window system
        // starts.
        setenv("SAMPLER_HEADLESS", "0", 1);
        plat::startWindowSystem();
        if (!plat::windowBackend() || !plat::x11::display()) GTEST_SKIP() << "the display cannot be opened";
    }
    // Runs after a skipped SetUp too, which is why the display is checked again before the idle
    // pass.
    void TearDown() override {
        for (UWindow* window : windows)
            window->close();
        windows.clear();
        if (plat::x11::display()) plat::x11::runIdlePass();
    }
};

} // namespace

TEST_F(CFrameX11Test, TheServerShowsTheHeadlessRender) {
    CFrame* frame = showFrame(300, 200);
    UDIBitmap* picture = quadrants();
    auto* view = new TestCView(URect(10, 10, 290, 190));
    view->painter = [picture](CDrawContext* context) { paintEverything(context, picture); };
    frame->addView(view);
    UWindow* window = windows.back();
    plat::x11::runIdlePass();
    // Marks the whole window for painting, so that the picture does not depend on what earlier
    // passes have painted.
    window->invalidateAll();
    plat::updateWindows();
    window->update(true);
    // The idle passes come between painting and reading, since the pixels are fetched from the
    // server and not from the window's own memory.
    plat::x11::runIdlePass();
    plat::x11::runIdlePass();
    std::vector<uint8> bytes;
    int32 width = 0, height = 0;
    ASSERT_TRUE(plat::x11::readServerPixels(native(window), bytes, width, height));
    // The same golden name as in the headless drawing test: a change to paintEverything affects
    // both. Rows are packed, four bytes to a pixel.
    EXPECT_TRUE(golden::matchesGolden("vstgui-drawing", bytes.data(), width, height, width * 4));
    picture->release();
}

#endif
