#include "platform/PlatWindowBackend.h"

#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Records what the window layer tells a window system.
class RecordingBackend : public WindowBackend {
public:
    bool created(WindowRef) override {
        calls.push_back("created");
        return !refuse;
    }
    void disposed(WindowRef) override { calls.push_back("disposed"); }
    void drawn(WindowRef, const WinRect& rect) override { rects.push_back(rect); }

    bool refuse = false;
    std::vector<std::string> calls;
    std::vector<WinRect> rects;
};

class PlatWindowBackendTest : public ::testing::Test {
protected:
    void SetUp() override { setWindowBackend(&backend); }
    void TearDown() override { resetWindowSystem(); }
    RecordingBackend backend;
};

bool exists(WindowRef window) {
    const auto& order = windowOrder();
    return std::find(order.begin(), order.end(), window) != order.end();
}

TEST_F(PlatWindowBackendTest, ARefusedOrInjectedCreationFailureLeavesNoWindow) {
    const std::size_t before = windowOrder().size();
    backend.refuse = true;
    EXPECT_EQ(createWindow(kWindowDocument, 0, {0, 0, 10, 10}), nullptr);
    backend.refuse = false;
    failWindowCreations(1);
    EXPECT_EQ(createWindow(kWindowDocument, 0, {0, 0, 10, 10}), nullptr);
    EXPECT_EQ(windowOrder().size(), before);
    // The injection fails one creation only, before the backend is asked.
    WindowRef window = createWindow(kWindowDocument, 0, {0, 0, 10, 10});
    ASSERT_NE(window, nullptr);
    disposeWindow(window);
    // A refused window is disposed of like any other; the injected failure never asks the backend.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"created", "disposed", "created", "disposed"}));
}

// As a window system does, a window shown or given another size (its backbuffer made anew) is
// drawn whole again: through the content view when it composites, else through its update
// region. A move alone, or a change while hidden, draws nothing.
TEST_F(PlatWindowBackendTest, AWindowShownOrResizedIsDrawnWholeAgain) {
    // Left, top, right, bottom; an empty area reads as none.
    auto sides = [](const WinRect& r) {
        return r.left < r.right && r.top < r.bottom ? std::vector<std::int32_t>{r.left, r.top, r.right, r.bottom}
                                                    : std::vector<std::int32_t>{};
    };
    const std::vector<std::int32_t> none;
    for (const bool compositing : {true, false}) {
        SCOPED_TRACE(compositing ? "compositing" : "plain");
        WindowRef window =
            createWindow(kWindowDocument, compositing ? std::uint32_t(kAttrCompositing) : 0u, {0, 0, 100, 80});
        ASSERT_NE(window, nullptr);
        ASSERT_EQ((window->attributes & kAttrCompositing) != 0, compositing);
        // A compositing window draws through its content view, which the toolkit makes at once.
        NativeView* content = compositing ? contentView(window) : nullptr;
        auto exposed = [&] { return sides(content ? content->needsDisplay : window->invalid); };
        auto drawn = [&] {
            if (content) content->needsDisplay = {};
            window->invalid = {};
        };
        EXPECT_EQ(exposed(), none) << "made hidden";
        showWindow(window, true);
        EXPECT_EQ(exposed(), (std::vector<std::int32_t>{0, 0, 100, 80}));
        drawn();
        moveWindow(window, 30, 20);
        EXPECT_EQ(exposed(), none) << "moved";
        setWindowBounds(window, {30, 20, 150, 120});
        EXPECT_EQ(exposed(), (std::vector<std::int32_t>{0, 0, 120, 100}));
        drawn();
        showWindow(window, false);
        setWindowBounds(window, {30, 20, 90, 60});
        EXPECT_EQ(exposed(), none) << "hidden";
        if (compositing) {
            // The window system hears of the whole at the next pass.
            showWindow(window, true);
            backend.rects.clear();
            updateWindows();
            ASSERT_EQ(backend.rects.size(), 1u);
            EXPECT_EQ(sides(backend.rects[0]), (std::vector<std::int32_t>{0, 0, 60, 40}));
        }
        disposeWindow(window);
    }
}

TEST_F(PlatWindowBackendTest, DrawingAndScrollingReportTheChangedPixels) {
    WindowRef window = createWindow(kWindowDocument, 0, {10, 10, 110, 60});
    std::unique_ptr<Context> context = beginWindowContext(window);
    endWindowContext(context);
    scrollWindowPixels(window, {10, 5, 30, 20}, 4, -3);
    ASSERT_EQ(backend.rects.size(), 2u);
    EXPECT_EQ(backend.rects[0].right, 100);
    EXPECT_EQ(backend.rects[0].bottom, 50);
    EXPECT_EQ(backend.rects[1].left, 14);
    EXPECT_EQ(backend.rects[1].top, 2);
    EXPECT_EQ(backend.rects[1].right, 44);
    EXPECT_EQ(backend.rects[1].bottom, 22);
    disposeWindow(window);
}

TEST_F(PlatWindowBackendTest, HintsAreKeptPerWindowAndForgottenWithIt) {
    WindowRef owner = createWindow(kWindowDocument, 0, {0, 0, 10, 10});
    WindowRef dialog = createWindow(kWindowMovableModal, 0, {0, 0, 10, 10});
    setWindowSizeLimits(dialog, 200, -5, 300, 100);
    setWindowTransientFor(dialog, owner);
    setWindowModal(dialog, true);
    requestWindowAttention(dialog, true);
    setWindowHostWindow(dialog, 0x400001);
    WindowHints hints = windowHints(dialog);
    EXPECT_EQ(hints.minWidth, 200);
    EXPECT_EQ(hints.minHeight, 0); // negative limits mean none
    EXPECT_EQ(hints.maxWidth, 300);
    EXPECT_EQ(hints.transientFor, owner);
    EXPECT_TRUE(hints.modal);
    EXPECT_TRUE(hints.attention);
    EXPECT_EQ(hints.hostWindow, 0x400001u);
    // A window over itself is none; an owner that goes takes the link with it.
    setWindowTransientFor(owner, owner);
    EXPECT_EQ(windowHints(owner).transientFor, nullptr);
    disposeWindow(owner);
    EXPECT_EQ(windowHints(dialog).transientFor, nullptr);
    disposeWindow(dialog);
    EXPECT_FALSE(windowHints(dialog).modal);
    EXPECT_FALSE(windowHints(nullptr).modal);
    setWindowModal(nullptr, true);
}

TEST_F(PlatWindowBackendTest, EventsForADisposedWindowLeaveTheQueue) {
    mainQueue().flush();
    WindowRef window = createWindow(kWindowDocument, 0, {0, 0, 10, 10});
    auto toWindow = std::make_shared<Event>(kClassMouse, kMouseDown);
    toWindow->setDestination(windowTarget(window));
    mainQueue().post(toWindow);
    mainQueue().post(std::make_shared<Event>(kClassMouse, kMouseUp));
    disposeWindow(window);
    ASSERT_EQ(mainQueue().count(), 1);
    EXPECT_EQ(mainQueue().find({})->getKind(), kMouseUp);
    mainQueue().flush();
    EXPECT_FALSE(exists(window));
}

} // namespace
