#include "framework/ui/windows/UChildWindow.h"

#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(UChildWindow, RecordsItsSizeInTheHostWindow) {
    int hostWindow = 0;
    auto* window = new UChildWindow(&hostWindow, URect(10, 20, 810, 600), UChildWindow::kCallerEmbeds, "editor");
    EXPECT_EQ(window->getHostWindow(), &hostWindow);
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_EQ(window->getHeight(), 580);
    EXPECT_TRUE(window->isKindOf("UChildWindow"));
    EXPECT_TRUE(window->isKindOf("UWindow"));
    EXPECT_STREQ(window->getName().str(), "editor");

    EXPECT_TRUE(window->setContentSize(800, 400));
    EXPECT_EQ(window->getFrame(), URect(10, 20, 810, 420));
    EXPECT_TRUE(window->setContentSize(800, 400));
    EXPECT_EQ(window->getFrame(), URect(10, 20, 810, 420));

    window->resizeTo(800, 400);
    EXPECT_EQ(window->getFrame().left, 10);
    window->resizeTo(640, 480);
    EXPECT_EQ(window->getFrame(), URect(0, 0, 640, 480));

    // Closing releases the window; the test keeps it for one more look.
    window->addRef();
    window->close();
    EXPECT_TRUE(window->isClosed());
    window->release();
}

namespace {
plat::WindowRef nativeOf(UWindow* window) {
    return static_cast<plat::WindowRef>(window->getNativeWindow());
}
} // namespace

// The host's window (an X window id on Linux, passed as a pointer) is where the window system
// puts the child window: a frameless one of the frame's size, never a top-level window.
TEST(UChildWindow, ItsNativeWindowIsPlacedInsideTheHostsWindow) {
    void* host = reinterpret_cast<void*>(std::uintptr_t(0x3A00007));
    auto* window = new UChildWindow(host, URect(0, 0, 640, 400), 0, "editor");
    plat::WindowRef native = nativeOf(window);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(window->getHostWindowId(), 0x3A00007u);
    EXPECT_EQ(plat::windowHints(native).hostWindow, 0x3A00007u);
    EXPECT_EQ(native->kind, plat::kWindowSimple);
    EXPECT_EQ(native->attributes & ~(plat::kAttrCompositing | plat::kAttrAsyncDrag), 0u) << "no frame parts";
    const plat::WinRect content = plat::getWindowBounds(native, plat::kContentRegion);
    const plat::WinRect structure = plat::getWindowBounds(native, plat::kStructureRegion);
    EXPECT_EQ(content.right - content.left, 640);
    EXPECT_EQ(content.bottom - content.top, 400);
    EXPECT_EQ(structure.right - structure.left, 640) << "no frame around the content";
    EXPECT_EQ(structure.bottom - structure.top, 400);
    // A new size reaches the native window, so the window system shows it.
    window->resizeTo(800, 580);
    const plat::WinRect resized = plat::getWindowBounds(native, plat::kContentRegion);
    EXPECT_EQ(resized.right - resized.left, 800);
    EXPECT_EQ(resized.bottom - resized.top, 580);
    window->close();

    // Without a host the window is a document window of its own.
    auto* alone = new UChildWindow(nullptr, URect(0, 0, 200, 100), 0, "alone");
    ASSERT_NE(nativeOf(alone), nullptr);
    EXPECT_EQ(nativeOf(alone)->kind, plat::kWindowDocument);
    EXPECT_EQ(plat::windowHints(nativeOf(alone)).hostWindow, 0u);
    alone->close();

    // A window the platform cannot make leaves the child window without one, and usable.
    plat::failWindowCreations(1);
    auto* failed = new UChildWindow(host, URect(0, 0, 200, 100), 0, "failed");
    plat::failWindowCreations(0);
    EXPECT_EQ(failed->getNativeWindow(), nullptr);
    EXPECT_TRUE(failed->setContentSize(300, 200));
    EXPECT_EQ(failed->getWidth(), 300);
    failed->close();
}
