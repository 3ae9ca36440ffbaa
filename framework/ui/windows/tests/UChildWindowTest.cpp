/*
 * Checks a window that lives inside another program's window. Depending on the handle and the
 * style it gets a native window placed in the host, adopts the host's window, leaves its root view
 * for the caller to place, or lies over the host as an overlay. The first tests use handles that
 * are no windows of this program; the later ones open real windows as hosts. What is checked
 * throughout is that sizes and activations reach the right window, and that closing, in either
 * order, gives everything back.
 */
#include "framework/ui/windows/UChildWindow.h"

#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(UChildWindow, RecordsItsSizeInTheHostWindow) {
    // Any address will do as a handle here: it is no window, and the test only asks for it back
    // and for the recorded size.
    int hostWindow = 0;
    auto* window = new UChildWindow(&hostWindow, URect(10, 20, 810, 600), UChildWindow::kCallerEmbeds, "editor");
    EXPECT_EQ(window->getHostWindow(), &hostWindow);
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_EQ(window->getHeight(), 580);
    EXPECT_TRUE(window->isKindOf("UChildWindow"));
    EXPECT_TRUE(window->isKindOf("UWindow"));
    EXPECT_STREQ(window->getName().str(), "editor");

    // Setting the content size keeps the origin, so the bottom becomes 20 + 400 = 420. Repeating
    // the same size succeeds and changes nothing.
    EXPECT_TRUE(window->setContentSize(800, 400));
    EXPECT_EQ(window->getFrame(), URect(10, 20, 810, 420));
    EXPECT_TRUE(window->setContentSize(800, 400));
    EXPECT_EQ(window->getFrame(), URect(10, 20, 810, 420));

    // resizeTo with the current size leaves the frame alone, origin included. A different size
    // also moves the origin to (0, 0), unlike setContentSize.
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
    // The id travels in the pointer's own value. Nothing may follow this pointer, as it leads to
    // no memory.
    void* host = reinterpret_cast<void*>(std::uintptr_t(0x3A00007));
    auto* window = new UChildWindow(host, URect(0, 0, 640, 400), 0, "editor");
    plat::WindowRef native = nativeOf(window);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(window->getHostWindowId(), 0x3A00007u);
    EXPECT_EQ(plat::windowHints(native).hostWindow, 0x3A00007u);
    EXPECT_EQ(native->kind, plat::kWindowSimple);
    // Compositing and asynchronous dragging say nothing about the look, so they are masked out;
    // any bit left over would be a title bar, a button or the like.
    EXPECT_EQ(native->attributes & ~(plat::kAttrCompositing | plat::kAttrAsyncDrag), 0u) << "no frame parts";
    // The content region lies inside the frame and the structure region includes it. Equal sizes
    // mean there is no frame.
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
    // The null host decides the kind of window; the style is 0 here as it was above.
    EXPECT_EQ(nativeOf(alone)->kind, plat::kWindowDocument);
    EXPECT_EQ(plat::windowHints(nativeOf(alone)).hostWindow, 0u);
    alone->close();

    // A window the platform cannot make leaves the child window without one, and usable.
    plat::failWindowCreations(1);
    auto* failed = new UChildWindow(host, URect(0, 0, 200, 100), 0, "failed");
    plat::failWindowCreations(0);
    EXPECT_EQ(failed->getNativeWindow(), nullptr);
    EXPECT_TRUE(failed->setContentSize(300, 200));
    // The size is kept in the child window itself, so it can be set and read without a native
    // window.
    EXPECT_EQ(failed->getWidth(), 300);
    failed->close();
}

// --- child windows in a host's window of this program (fakes of a plug-in host) ---

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"

namespace {

// A view filling its frame with one colour.
class Swatch : public UView {
public:
    Swatch(const URect& frame, uint32 rgb) : UView(frame), rgb(rgb) {}
    // Fills from (0, 0), as the port draws in the view's own coordinates. The base class draws the
    // subviews and has to come last, or the fill would cover them.
    bool draw(const URect& update) override {
        UDrawPort port(this);
        port.setBrush(UBrush(UColor(rgb)));
        port.fillRect(FTypes::Rect{0, 0, frame.getWidth(), frame.getHeight()});
        return UView::draw(update);
    }
    uint32 rgb;
};

// A window's base view that counts the keys it is offered and takes them.
class KeyView : public UBaseView {
public:
    explicit KeyView(const URect& frame) : UBaseView(frame, 0, "keys") {}
    // Returning true takes the key, so the controller's dispatch reports it as handled.
    bool keyDown(const UKeyCode&) override {
        ++keys;
        return true;
    }
    bool wantsFocus() const override { return true; }
    int keys = 0;
};

// A host's window of 800 x 600 at (100, 100), shown and cleared to white: compositing or not,
// recording its activations.
struct FakeHost {
    explicit FakeHost(bool compositing = true) {
        window =
            plat::createWindow(plat::kWindowDocument, compositing ? plat::kAttrCompositing : 0u, {100, 100, 900, 700});
        plat::showWindow(window, true);
        // Only listens: answering "not handled" lets the event go on to the handlers that do the
        // real work, such as highlighting.
        plat::windowTarget(window)->install(
            {{plat::kClassWindow, plat::kWindowEventActivated}, {plat::kClassWindow, plat::kWindowEventDeactivated}},
            [this](plat::HandlerCall&, plat::Event& event) {
                activations.push_back(event.getKind() == plat::kWindowEventActivated);
                return plat::kEventNotHandled;
            });
        // The white ground lets a test tell where a child window has drawn and where the host's
        // content was left as it was.
        std::unique_ptr<plat::Context> context = plat::beginWindowContext(window);
        context->setRGBFillColor(1, 1, 1, 1);
        context->fillRect({0, 0, 800, 600});
        plat::endWindowContext(context);
    }
    ~FakeHost() {
        // A test that disposes of the host's window early must set the member to null, or it would
        // be disposed of twice.
        if (window) plat::disposeWindow(window);
    }
    // The event handler above captures this object's address, so a copy would leave it recording
    // into the wrong one.
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // In screen coordinates: at first (100, 100) to (900, 700).
    plat::WinRect content() const { return plat::getWindowBounds(window, plat::kContentRegion); }

    plat::WindowRef window = nullptr;
    std::vector<bool> activations;
};

class UChildWindowHostTest : public ControlFixture {
protected:
    // Runs after the test body, when the test's local hosts have already gone. A child window the
    // test left open is therefore closed without its host, which it has to survive.
    ~UChildWindowHostTest() override {
        for (UChildWindow* window : children) {
            if (!window->isClosed()) window->close();
            window->release();
        }
    }
    // The fixture keeps a reference of its own, so a closed window can still be looked at.
    UChildWindow* open(void* host, const URect& frame, int32 style) {
        auto* window = new UChildWindow(host, frame, style, "editor");
        window->addRef();
        children.push_back(window);
        return window;
    }
    // Valid only where the root view is a UHIView, as the cast is not checked.
    static plat::NativeView* rootOf(UWindow* window) { return static_cast<UHIView*>(window->getRootView())->getView(); }
    std::vector<UChildWindow*> children;
};

} // namespace

TEST_F(UChildWindowHostTest, AViewTreeShowsInTheHostsContentAtTheFrame) {
    FakeHost host;
    // The handle is a window this program knows, so it is adopted and no second native window is
    // made.
    UChildWindow* window = open(host.window, URect(0, 0, 400, 300), 0x300);
    EXPECT_TRUE(window->isAdopted());
    EXPECT_EQ(window->getNativeWindow(), host.window) << "the given window is the native window";
    EXPECT_EQ(window->getStyle() & UChildWindow::kNotComposited, 0);
    plat::NativeView* root = rootOf(window);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(window->getInsertedView(), root);
    EXPECT_EQ(root->parent, plat::contentView(host.window));
    EXPECT_EQ(window->getClientRect(), URect(0, 0, 400, 300));
    auto* tree = new Swatch(URect(0, 0, 400, 300), 0x3060C0);
    tree->addView(new Swatch(URect(20, 20, 120, 80), 0xE0A020));
    tree->addView(new Swatch(URect(300, 200, 380, 280), 0x20A040));
    window->addView(tree);
    // Drawing needs all four steps: the window shown, its drawing no longer suspended, an area
    // marked as invalid, and the update that paints it.
    window->show();
    window->setDrawingSuspended(false);
    window->invalidateAll();
    plat::updateWindows();
    // Read from the host's buffer, since the views draw into the adopted window. (10, 10) lies in
    // the large swatch before the first inner one, and (500, 400) is outside the 400 x 300 frame.
    Pixels pixels;
    plat::readSurfacePixels(plat::windowBackbuffer(host.window), pixels.bytes, pixels.width, pixels.height);
    EXPECT_EQ(pixels.at(10, 10), 0x3060C0u);
    EXPECT_EQ(pixels.at(500, 400), 0xFFFFFFu) << "the host's own content is left alone";
    EXPECT_TRUE(golden::matchesGolden("child-window-in-host", pixels.bytes.data(), pixels.width, pixels.height,
                                      pixels.width * 4));

    // Closing leaves the host's window as it was: shown, without the root view.
    window->close();
    EXPECT_TRUE(plat::modelWindow(host.window));
    EXPECT_TRUE(host.window->visible);
    EXPECT_TRUE(plat::contentView(host.window)->subviews.empty());
}

TEST_F(UChildWindowHostTest, ItJoinsTheDocumentWindowsHighlightedAndTakesTheirKeysAndFocus) {
    UDesktop* desktop = UDesktop::getDesktop();
    // Set as the mouse capture before the child window opens, to see that opening it ends the
    // capture.
    auto* capture = new UView(URect(0, 0, 10, 10));
    controller.setMouseCapture(capture);
    void* host = reinterpret_cast<void*>(std::uintptr_t(0x3A00009));
    UChildWindow* window = open(host, URect(0, 0, 300, 200), 0x300);
    EXPECT_EQ(controller.getMouseCapture(), nullptr) << "a capture ends";
    EXPECT_TRUE(desktop->getDocumentPlane()->containsWindow(window));
    EXPECT_EQ(desktop->getFrontDocumentWindow(), window);
    EXPECT_TRUE(window->isHighlighted());
    // Its views take the keys and the focus as those of the program's own windows do.
    auto* field = new KeyView(URect(0, 0, 300, 200));
    window->addView(field);
    window->show();
    window->setDrawingSuspended(false);
    // With no focus set, the key has to find its way through the front document window.
    controller.setFocus(UController::kDropFocus);
    // The qualified name calls the base controller's own dispatch, whatever the fixture's
    // controller may override.
    EXPECT_TRUE(controller.UController::dispatchKeyDown(UKeyCode('x', 0, 0)));
    EXPECT_EQ(field->keys, 1) << "the front document window's views";
    controller.setFocus(field);
    EXPECT_EQ(controller.getFocus(), field);
    // Closing, or going, takes it out of the plane.
    window->close();
    EXPECT_FALSE(desktop->getDocumentPlane()->containsWindow(window));
    // Made directly and not through open, so the test holds its one reference and the release
    // below destroys it without a close. The destructor alone must then take it out of the plane.
    auto* gone = new UChildWindow(host, URect(0, 0, 100, 100), 0, "gone");
    EXPECT_TRUE(desktop->getDocumentPlane()->containsWindow(gone));
    gone->release();
    EXPECT_EQ(desktop->getFrontDocumentWindow(), nullptr);
    capture->release();
}

TEST_F(UChildWindowHostTest, ANonCompositingHostSetsTheStyleBitAndHoldsTheViewInItsRootControl) {
    // The style passed in is the same 0x300 as for the compositing host. The child window finds
    // out about the host's window itself and sets the bit.
    FakeHost host(false);
    UChildWindow* window = open(host.window, URect(0, 0, 200, 100), 0x300);
    EXPECT_EQ(window->getStyle() & UChildWindow::kNotComposited, UChildWindow::kNotComposited);
    EXPECT_EQ(window->getWindowAttributes() & plat::kAttrCompositing, 0u);
    EXPECT_NE(plat::contentView(host.window), nullptr) << "the root control";
    window->addView(new Swatch(URect(0, 0, 200, 100), 0xC03030));
    window->show();
    window->setDrawingSuspended(false);
    window->invalidateAll();
    plat::updateWindows();
    Pixels pixels;
    plat::readSurfacePixels(plat::windowBackbuffer(host.window), pixels.bytes, pixels.width, pixels.height);
    EXPECT_EQ(pixels.at(50, 50), 0xC03030u) << "the classic handler draws the tree into the host's window";
    // Without compositing the host's window follows the size by the difference.
    window->resize(300, 150);
    EXPECT_EQ(host.content().right - host.content().left, 900);
    EXPECT_EQ(host.content().bottom - host.content().top, 650);
}

TEST_F(UChildWindowHostTest, TheCallerEmbedsTheRootViewAndResizeSizesItsSuperview) {
    FakeHost host;
    UChildWindow* window = open(host.window, URect(0, 0, 320, 200), UChildWindow::kCallerEmbeds);
    auto* inserted = static_cast<plat::NativeView*>(window->getInsertedView());
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->parent, nullptr) << "left out of the host's content";
    EXPECT_TRUE(plat::contentView(host.window)->subviews.empty());
    // The owner's pane.
    plat::NativeView* pane = plat::createView();
    pane->frame = {30, 40, 130, 140};
    plat::addSubview(plat::contentView(host.window), pane);
    plat::addSubview(pane, inserted);
    // The pane keeps its origin (30, 40), so its far corner moves to 30 + 500 = 530 and 40 + 260 =
    // 300.
    EXPECT_TRUE(window->resize(500, 260));
    EXPECT_EQ(inserted->frame.right - inserted->frame.left, 500);
    EXPECT_EQ(inserted->frame.bottom - inserted->frame.top, 260);
    EXPECT_EQ(pane->frame.left, 30) << "origin kept";
    EXPECT_EQ(pane->frame.right, 530);
    EXPECT_EQ(pane->frame.bottom, 300);
    EXPECT_EQ(window->getClientRect(), URect(0, 0, 500, 260));
    EXPECT_EQ(host.content().right - host.content().left, 800) << "a compositing host keeps its size";
    // The window closes while the pane around its view still exists. The pane belongs to the test,
    // which disposes of it afterwards.
    window->close();
    plat::disposeView(pane);
}

TEST_F(UChildWindowHostTest, TheOverlaySitsAtTheFrameOverTheHostAndMovesAndActivatesWithIt) {
    FakeHost host;
    // Noted before the child window opens, because opening moves the host's window into a new
    // group.
    const int32 hostGroup = plat::getWindowGroup(host.window);
    UChildWindow* window = open(host.window, URect(10, 20, 330, 220), 0x1000300);
    auto* overlay = static_cast<plat::WindowRef>(window->getNativeWindow());
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay, host.window);
    EXPECT_EQ(overlay->kind, plat::kWindowOverlay);
    EXPECT_EQ(window->getWindowClass(), 14);
    EXPECT_EQ(window->getWindowAttributes(), 0x2280000u);
    EXPECT_EQ(overlay->activationScope, plat::kActivationAll);
    EXPECT_FALSE(plat::isOverlayLayer(overlay)) << "it takes clicks: a window of its own";
    // The frame counts from the host's content, which starts at (100, 100) on the screen: 100 + 10
    // = 110 and 100 + 20 = 120, up to 430 and 320.
    const plat::WinRect at = plat::getWindowBounds(overlay, plat::kContentRegion);
    EXPECT_EQ(at.left, 110);
    EXPECT_EQ(at.top, 120);
    EXPECT_EQ(at.right, 430);
    EXPECT_EQ(at.bottom, 320);
    // Overlay and host share a group made for them, whose parent is the host's former group. This
    // ties the two together and still leaves the pair in its old place.
    const int32 group = window->getGroup();
    EXPECT_TRUE(plat::isMadeWindowGroup(group));
    EXPECT_EQ(plat::windowGroupAttributes(group), 31u);
    EXPECT_EQ(plat::windowGroupParent(group), hostGroup);
    EXPECT_EQ(plat::getWindowGroup(overlay), group);
    EXPECT_EQ(plat::getWindowGroup(host.window), group);
    EXPECT_EQ(rootOf(window)->parent, plat::contentView(overlay));
    window->show();
    EXPECT_TRUE(overlay->visible);

    // The host moves; the overlay goes with it.
    plat::moveWindow(host.window, 150, 90);
    const plat::WinRect moved = plat::getWindowBounds(overlay, plat::kContentRegion);
    EXPECT_EQ(moved.left, 160);
    EXPECT_EQ(moved.top, 110);

    // Drops what was recorded while the windows opened, so that the list holds only what the two
    // events below cause.
    host.activations.clear();
    plat::Event activated(plat::kClassWindow, plat::kWindowEventActivated);
    // Sent to the overlay, yet the host's window is the one that must light up. The record then
    // shows one activation and one deactivation, with no repeats.
    plat::sendWindowEvent(overlay, activated);
    EXPECT_TRUE(host.window->highlighted);
    plat::Event deactivated(plat::kClassWindow, plat::kWindowEventDeactivated);
    plat::sendWindowEvent(overlay, deactivated);
    EXPECT_FALSE(host.window->highlighted);
    EXPECT_EQ(host.activations, (std::vector<bool>{true, false}));

    // A resize sizes the overlay and the host's window by the difference.
    window->resize(400, 260);
    const plat::WinRect sized = plat::getWindowBounds(overlay, plat::kContentRegion);
    EXPECT_EQ(sized.right - sized.left, 400);
    EXPECT_EQ(sized.bottom - sized.top, 260);
    EXPECT_EQ(host.content().right - host.content().left, 880);
    EXPECT_EQ(host.content().bottom - host.content().top, 660);
    EXPECT_TRUE(window->resize(400, 260));
    EXPECT_EQ(host.content().right - host.content().left, 880) << "the same size again changes nothing";

    // The group ends with the window: the host's window goes back to its group.
    window->close();
    EXPECT_FALSE(plat::isMadeWindowGroup(group));
    EXPECT_EQ(plat::getWindowGroup(host.window), hostGroup);
    EXPECT_FALSE(plat::modelWindow(overlay));
}

TEST_F(UChildWindowHostTest, WindowInvalidationRepaintsAndIsHandled) {
    FakeHost host;
    UChildWindow* window = open(host.window, URect(0, 0, 200, 100), 0x300);
    window->show();
    window->setDrawingSuspended(false);
    plat::updateWindows();
    plat::NativeView* root = rootOf(window);
    // Clears the area still waiting to be drawn, so that whatever is found afterwards comes from
    // the message.
    root->needsDisplay = {};
    FMessage invalidation("WindowInvalidation");
    // The answer 1 means handled, and the whole 200 x 100 view is marked for repainting. A message
    // with another name gets 0.
    EXPECT_EQ(window->notify(&invalidation), 1);
    EXPECT_EQ(root->needsDisplay.right - root->needsDisplay.left, 200);
    EXPECT_EQ(root->needsDisplay.bottom - root->needsDisplay.top, 100);
    FMessage other("SomethingElse");
    EXPECT_EQ(window->notify(&other), 0);
}

TEST_F(UChildWindowHostTest, OpeningAndClosingAnEditorGivesTheIdleTimerUserBack) {
    FakeHost host;
    UCarbonEventHandler handler;
    // Counts are compared with this starting number, as other users may already exist. Repeating
    // the round makes a user that is not given back add up.
    const int32 before = UCarbonEventHandler::getIdleTimerUsers();
    for (int round = 0; round < 3; ++round) {
        UChildWindow* window = open(host.window, URect(0, 0, 200, 100), 0x300);
        window->show();
        // Showing a window twice must not count it twice, or one close would leave a user behind.
        window->show();
        EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), before + 1);
        window->close();
    }
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), before);
    // Destroyed without a close, the window gives its user back too.
    auto* window = new UChildWindow(host.window, URect(0, 0, 200, 100), 0x300, "editor");
    window->show();
    window->setReleasedOnClose(false);
    window->release();
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), before);
}

TEST_F(UChildWindowHostTest, BadHostsAndSizesLeaveAUsableWindow) {
    // A host handle that is no window here, in overlay mode: the frame stays where it is.
    int notAWindow = 0;
    // The overlay is made all the same. With no host position to add, it stands at its frame's own
    // left edge, 10.
    UChildWindow* lost = open(&notAWindow, URect(10, 20, 110, 70), 0x1000300);
    auto* overlay = static_cast<plat::WindowRef>(lost->getNativeWindow());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(plat::getWindowBounds(overlay, plat::kContentRegion).left, 10);
    EXPECT_TRUE(lost->resize(200, 100));

    FakeHost host;
    UChildWindow* window = open(host.window, URect(0, 0, 200, 100), 0x1000300);
    // Sizes are brought into the range 1 to 1280 by 1 to 1024, and resize reports success even
    // when it had to change them.
    const struct {
        int32 width, height, expectedWidth, expectedHeight;
    } sizes[] = {{0, 0, 1, 1}, {-5, -40, 1, 1}, {40000, 40000, 1280, 1024}, {300, 200, 300, 200}};
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.width);
        EXPECT_TRUE(window->resize(row.width, row.height));
        EXPECT_EQ(window->getClientRect().getWidth(), row.expectedWidth);
        EXPECT_EQ(window->getClientRect().getHeight(), row.expectedHeight);
    }
    // The host's window goes before the editor closes: the overlay hides and nothing acts on the
    // host's window any more.
    window->show();
    // Fetched while the host still exists, so that the overlay can be looked at after the host has
    // gone.
    auto* over = static_cast<plat::WindowRef>(window->getNativeWindow());
    plat::disposeWindow(host.window);
    // Tells the FakeHost that its window is gone, so its destructor leaves it alone.
    host.window = nullptr;
    EXPECT_FALSE(over->visible);
    // The overlay no longer passes its change of size on to a host, but can still be resized and
    // closed.
    EXPECT_TRUE(window->resize(250, 150));
    window->close();

    // An adopted host that goes first: the child window lets go of it without touching it.
    FakeHost second;
    UChildWindow* adopted = open(second.window, URect(0, 0, 200, 100), 0x300);
    plat::disposeWindow(second.window);
    second.window = nullptr;
    // An adopted window belongs to the host, so the child window has no native window left once it
    // goes. Resizing, invalidating and closing must then work without one.
    EXPECT_EQ(adopted->getNativeWindow(), nullptr) << "let go of with its host";
    EXPECT_FALSE(adopted->isAdopted());
    EXPECT_TRUE(adopted->resize(100, 50));
    adopted->invalidateAll();
    adopted->close();
}
