/*
 * Sends simulated native events to real framework windows and checks what arrives in views,
 * controller and window state. Two kinds of window are covered: a classic one whose events go
 * through UCarbonEventHandler, and a composited one whose UHIView root view stands in the native
 * content view. Probe classes record calls and give scripted answers, and pixel tests read the
 * window's backbuffer. The fixtures hold an extra reference on their windows, so a test may close
 * one and still ask about it. They also clear the recorded names after setup, so a test sees only
 * the messages it caused.
 */
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <algorithm>

using namespace plat;

namespace {

// Answers the window messages as scripted and records their names.
class ScriptedController : public IController {
public:
    CmObject* getValue(const char*) override { return nullptr; }
    int32 notify(FMessage* message) override {
        names.push_back(message->getName().str());
        return answer;
    }
    std::vector<std::string> names;
    // Returned for each message. With 1 a collapse or zoom is stopped, with 0 it goes ahead.
    int32 answer = 0;
};

// A view that records what reaches it; it takes "Wheel" and clicks as scripted, and paints its
// background red.
class ProbeView : public UView {
public:
    explicit ProbeView(const URect& frame) : UView(frame) {}
    bool mouseDown(const UPoint& where) override {
        downs.push_back(where);
        return true;
    }
    // The distance is recorded before the answer is given, so a refused wheel step shows up in the
    // list too. Other messages are left alone with 0.
    int32 notify(FMessage* message) override {
        if (std::string(message->getName().str()) != "Wheel") return 0;
        wheels.push_back(message->getInt("Distance"));
        return takesWheel ? 1 : 0;
    }
    bool drawBackground(const URect& rect) override {
        UDrawPort port(this);
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(rect);
        return true;
    }
    std::vector<UPoint> downs;
    std::vector<int64> wheels;
    bool takesWheel = false;
};

class ProbeWindow : public UWindow {
public:
    explicit ProbeWindow(int32 style) : UWindow(URect(100, 100, 300, 250), style, "probe") {}
    // A plain window has no native window of its own: this one takes a document window.
    bool createNativeWindow() override { return createNativeWindowOfClass(kWindowDocument, attributesFromStyle()); }
    // Notes the suspension state before the base class runs, so the entry shows how the call
    // arrived and not what the base made of it.
    bool sizeChanged(const URect& previous) override {
        sizes.push_back({previous, isDrawingSuspended()});
        return UWindow::sizeChanged(previous);
    }
    bool canClose() override { return closes; }
    struct Size {
        URect previous;
        bool suspended;
    };
    std::vector<Size> sizes;
    // Set to false, it makes canClose() refuse, and the window must survive a close event.
    bool closes = true;
};

class UWindowEventsTest : public ControllerFixture {
protected:
    // The window is built with kNoCompositing, which selects the classic handler instead of a root
    // view. It stands at 100, 100 and measures 200 by 150; the tests convert global mouse
    // positions from that origin.
    UWindowEventsTest() {
        window = new ProbeWindow(UWindow::kNoCompositing);
        window->setController(&scripted);
        window->createNativeWindow();
        // Visible without the messages of a showing.
        window->setFlag(UView::kShown, true);
        // Drops what creating the window may have reported, so that exact comparisons of the name
        // list hold.
        scripted.names.clear();
        // Paired with the release() in the destructor. Without it a test that closes the window
        // could leave the fixture with a dangling pointer.
        window->addRef();
    }
    ~UWindowEventsTest() override {
        // Some tests close the window themselves, and it must not be closed a second time.
        if (!window->isClosed()) window->close();
        window->release();
    }
    NativeWindow* native() const { return static_cast<NativeWindow*>(window->getNativeWindow()); }
    int32 send(Event& event) { return sendWindowEvent(native(), event); }
    int32 send(uint32 eventClass, uint32 kind) {
        Event event(eventClass, kind);
        return send(event);
    }

    ScriptedController scripted;
    ProbeWindow* window = nullptr;
};

TEST_F(UWindowEventsTest, WindowsWithoutCompositingGetTheClassicHandlerOthersARootView) {
    EXPECT_NE(window->getWindowHandler(), 0u);
    EXPECT_EQ(window->getRootView(), nullptr);
    auto* composited = new ProbeWindow(0);
    composited->createNativeWindow();
    EXPECT_EQ(composited->getWindowHandler(), 0u);
    EXPECT_NE(composited->getRootView(), nullptr);
    // Both have the standard handler besides their own.
    EXPECT_EQ(windowTarget(static_cast<NativeWindow*>(composited->getNativeWindow()))->countHandlers(), 2);
    EXPECT_EQ(windowTarget(native())->countHandlers(), 2);
    // No extra reference was taken here, so the pointer isn't used after this call.
    composited->close();
}

TEST_F(UWindowEventsTest, TheDraggedEventIsTakenOnlyWhileAContentMoveAddedIt) {
    EXPECT_EQ(send(kClassMouse, kMouseDragged), kEventNotHandled);
    UCarbonEventHandler::addDragEvents(window);
    // The same event that was passed on before is now consumed, because the handler was asked to
    // listen for drags. Removing the drag events has to restore the first answer exactly.
    EXPECT_EQ(send(kClassMouse, kMouseDragged), kNoErr);
    UCarbonEventHandler::removeDragEvents(window);
    EXPECT_EQ(send(kClassMouse, kMouseDragged), kEventNotHandled);
    // A null window has to be accepted quietly; reaching the end of the test is the check.
    UCarbonEventHandler::addDragEvents(nullptr);
}

TEST_F(UWindowEventsTest, SizeLimitsAnswerAtLeastTenByTen) {
    // The rectangle holds limits, not a position: left and top are the smallest width and height,
    // right and bottom the largest. The 5 by 5 minimum is raised to 10 by 10, while the maximum of
    // 10000 comes back unchanged.
    window->setSizeLimits(URect(5, 5, 10000, 10000));
    for (auto [kind, width, height] : {std::tuple{kWindowEventGetMinimumSize, 10.0f, 10.0f},
                                       std::tuple{kWindowEventGetMaximumSize, 10000.0f, 10000.0f}}) {
        Event event(kClassWindow, kind);
        EXPECT_EQ(send(event), kNoErr);
        PointF size;
        ASSERT_TRUE(event.get(kParamDimensions, size));
        EXPECT_EQ(size.x, width);
        EXPECT_EQ(size.y, height);
    }
}

TEST_F(UWindowEventsTest, EachLiveResizeStepReportsOnceWithDrawingSuspended) {
    // The size has changed according to the attributes, but no live resize has started, so the
    // window must not be told.
    Event outside(kClassWindow, kWindowEventBoundsChanged);
    outside.setInt(kParamAttributes, kBoundsChangeSizeChanged);
    send(outside);
    EXPECT_TRUE(window->sizes.empty());

    send(kClassWindow, kWindowEventResizeStarted);
    EXPECT_TRUE(UCarbonEventHandler::isLiveResizing());
    for (int step = 0; step < 2; ++step) {
        Event event(kClassWindow, kWindowEventBoundsChanged);
        event.setInt(kParamAttributes, kBoundsChangeSizeChanged | kBoundsChangeUserResize);
        // The previous width differs per step, 200 and then 201, so the check on sizes[1] proves
        // that each report carries the bounds of its own event.
        event.set(kParamPreviousBounds, IntRect{0, 0, 200 + step, 150});
        // The step is reported to the window and the event is still passed on, so other handlers
        // get to see it.
        EXPECT_EQ(send(event), kEventNotHandled);
    }
    send(kClassWindow, kWindowEventResizeCompleted);
    EXPECT_FALSE(UCarbonEventHandler::isLiveResizing());
    ASSERT_EQ(window->sizes.size(), 2u);
    EXPECT_EQ(window->sizes[1].previous, URect(0, 0, 201, 150));
    EXPECT_TRUE(window->sizes[0].suspended && window->sizes[1].suspended);
    // Suspension lasts only for the resize; left on, it would keep the window from drawing
    // afterwards.
    EXPECT_FALSE(window->isDrawingSuspended());
}

TEST_F(UWindowEventsTest, ARefusedCloseKeepsTheWindowAnAcceptedOneDisposesItDuringTheSend) {
    window->closes = false;
    // A refusal is also answered with kNoErr. In Carbon that means handled, which keeps the event
    // from going on to the standard handler.
    EXPECT_EQ(send(kClassWindow, kWindowEventClose), kNoErr);
    ASSERT_NE(native(), nullptr);
    const auto& order = windowOrder();
    NativeWindow* before = native();
    EXPECT_NE(std::find(order.begin(), order.end(), before), order.end());

    window->closes = true;
    // The native window goes away while its own event is still being sent. The C++ object outlives
    // it through the fixture's reference, which is why isClosed() can be read next.
    EXPECT_EQ(send(kClassWindow, kWindowEventClose), kNoErr);
    EXPECT_TRUE(window->isClosed());
    EXPECT_EQ(window->getNativeWindow(), nullptr);
}

TEST_F(UWindowEventsTest, ACollapseOrZoomTheControllerStopsIsNotRecorded) {
    // With this answer the controller claims both messages, so neither the framework flags nor the
    // native window may change. The events still return kNoErr, and the names show that the
    // controller was asked each time.
    scripted.answer = 1;
    EXPECT_EQ(send(kClassWindow, kWindowEventCollapse), kNoErr);
    EXPECT_EQ(send(kClassWindow, kWindowEventZoom), kNoErr);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(native()->collapsed);
    EXPECT_EQ(scripted.names, (std::vector<std::string>{"MinimizeWindow", "MaximizeWindow"}));

    scripted.answer = 0;
    send(kClassWindow, kWindowEventCollapse);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(native()->collapsed);
    // Maximizing ends the minimized state.
    send(kClassWindow, kWindowEventZoom);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(native()->zoomed);
    // Sent when the window is no longer minimized; the flag must simply stay clear.
    send(kClassWindow, kWindowEventExpanded);
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(UWindowEventsTest, AClickOnAnInactiveWindowActivatesItAndReachesTheView) {
    auto* view = new ProbeView(URect(10, 10, 60, 60));
    window->addView(view);
    // The native side asks what a click on an inactive window should do. The answer has to be both
    // to activate and to handle the click, or the first click would be lost to the view.
    Event activation(kClassWindow, kWindowEventGetClickActivation);
    EXPECT_EQ(send(activation), kNoErr);
    int32 answer = 0;
    EXPECT_TRUE(activation.get(kParamClickActivation, answer));
    EXPECT_EQ(answer, kActivateAndHandleClick);
    // The activation tells the controller first.
    EXPECT_EQ(scripted.names, (std::vector<std::string>{"MsgWindowOnActivate", "WindowClickActivation"}));
    EXPECT_TRUE(window->isActiveWindow());

    Event click(kClassWindow, kWindowEventHandleContentClick);
    click.set(kParamMouseLocation, PointF{120.5f, 130.f});
    click.setInt(kParamClickCount, 2);
    EXPECT_EQ(send(click), kNoErr);
    ASSERT_EQ(view->downs.size(), 1u);
    // Global 120.5, 130 less the window origin 100, 100 and the view origin 10, 10 gives 10, 20;
    // the half pixel is dropped.
    EXPECT_EQ(view->downs[0], UPoint(10, 20));
    EXPECT_EQ(controller.getClickCount(), 2);

    // Without a mouse location no view can be found, so the event is passed on.
    Event without(kClassWindow, kWindowEventHandleContentClick);
    EXPECT_EQ(send(without), kEventNotHandled);
}

TEST_F(UWindowEventsTest, TheWheelGoesUpToTheFirstViewThatTakesIt) {
    auto* parent = new ProbeView(URect(0, 0, 100, 100));
    auto* child = new ProbeView(URect(10, 10, 50, 50));
    window->addView(parent);
    parent->addView(child);
    parent->takesWheel = true;
    Event wheel(kClassMouse, kMouseWheel);
    // Global 125, 125 is 25, 25 in the window, which lies in the child and in its parent. The
    // child is asked first and refuses, then the parent takes the step, so both lists hold the
    // distance.
    wheel.set(kParamMouseLocation, PointF{125, 125});
    wheel.setInt(kParamMouseWheelAxis, 0);
    wheel.setInt(kParamMouseWheelDelta, 3);
    EXPECT_EQ(send(wheel), kNoErr);
    EXPECT_EQ(child->wheels, std::vector<int64>{3});
    EXPECT_EQ(parent->wheels, std::vector<int64>{3});

    parent->takesWheel = false;
    // When no view takes the wheel, the event has to stay open for other handlers.
    EXPECT_EQ(send(wheel), kEventNotHandled);
    Event without(kClassMouse, kMouseWheel);
    EXPECT_EQ(send(without), kEventNotHandled);
}

TEST_F(UWindowEventsTest, DrawContentPaintsTheViewTreeOnTheBackbuffer) {
    window->show();
    window->addView(new ProbeView(URect(10, 10, 20, 20)));
    // Drawing starts out suspended to show that a draw event from the system lifts the suspension
    // and paints all the same.
    window->setDrawingSuspended(true);
    EXPECT_EQ(send(kClassWindow, kWindowEventDrawContent), kNoErr);
    EXPECT_FALSE(window->isDrawingSuspended());
    // The screen used for drawing is set only during the event; a leftover pointer would outlast
    // the drawing it belongs to.
    EXPECT_EQ(window->getCurrentScreen(), nullptr);
    std::vector<std::uint8_t> pixels;
    int32 width = 0, height = 0;
    readSurfacePixels(windowBackbuffer(native()), pixels, width, height);
    ASSERT_EQ(width, 200);
    auto red = [&](int x, int y) {
        // A pixel takes four bytes, with red, green and blue at offsets 1 to 3. Rows follow each
        // other without padding, so pixel 10, 10 starts at byte (10 * 200 + 10) * 4 = 8040.
        const std::uint8_t* pixel = &pixels[std::size_t(y * width + x) * 4];
        return pixel[1] == 255 && pixel[2] == 0 && pixel[3] == 0;
    };
    EXPECT_TRUE(red(10, 10));
    EXPECT_TRUE(red(19, 19));
    // Right and bottom edges are exclusive: a view from 10 to 20 paints pixels 10 to 19.
    EXPECT_FALSE(red(20, 20));
    EXPECT_FALSE(red(5, 5));
}

} // namespace

namespace {

// Returns the bare bytes without the size, so two snapshots compare meaningfully only for windows
// of equal size, as the fixtures' windows are.
std::vector<std::uint8_t> snapshot(UWindow* window) {
    std::vector<std::uint8_t> pixels;
    int32 width = 0, height = 0;
    readSurfacePixels(windowBackbuffer(static_cast<NativeWindow*>(window->getNativeWindow())), pixels, width, height);
    return pixels;
}

// A composited window: its root view stands in the content view, next to a native control.
class URootViewTest : public UWindowEventsTest {
protected:
    // The classic window of the base fixture exists as well, so one test can run both kinds side
    // by side. They share the scripted controller, hence the names are cleared once more.
    URootViewTest() {
        composited = new ProbeWindow(0);
        composited->setController(&scripted);
        composited->createNativeWindow();
        composited->setFlag(UView::kShown, true);
        scripted.names.clear();
        composited->addRef();
        root = static_cast<UHIView*>(composited->getRootView());
        field = createView();
        // In window coordinates; on screen the field covers 150 to 190 across and 150 to 170 down.
        field->frame = {50, 50, 90, 70};
        field->visible = true;
        addSubview(root->getView(), field);
    }
    ~URootViewTest() override {
        if (!composited->isClosed()) composited->close();
        composited->release();
    }
    NativeWindow* compositedNative() const { return static_cast<NativeWindow*>(composited->getNativeWindow()); }
    int32 sendComposited(Event& event) { return sendWindowEvent(compositedNative(), event); }

    ProbeWindow* composited = nullptr;
    UHIView* root = nullptr;
    NativeView* field = nullptr;
};

// The classic window paints on a window event, the composited one on a control event to its root
// view. Each starts with an equal view tree, and the backbuffers must match byte for byte.
TEST_F(URootViewTest, OneViewTreeDrawsTheSameInBothKindsOfWindow) {
    for (UWindow* each : {static_cast<UWindow*>(window), static_cast<UWindow*>(composited)}) {
        each->show();
        each->addView(new ProbeView(URect(10, 10, 40, 30)));
    }
    EXPECT_EQ(send(kClassWindow, kWindowEventDrawContent), kNoErr);
    Event draw(kClassControl, kControlDraw);
    EXPECT_EQ(sendViewEvent(root->getView(), draw), kNoErr);
    EXPECT_EQ(snapshot(window), snapshot(composited));
    EXPECT_EQ(composited->getCurrentScreen(), nullptr);
}

TEST_F(URootViewTest, TheEventPassDrawsWhatTheViewsMarkedBeforeItWaits) {
    UCarbonEventHandler handler;
    composited->addView(new ProbeView(URect(10, 10, 40, 30)));
    showWindow(compositedNative(), true);
    composited->invalidateAll();
    // No draw event is sent by hand here: one pass of the event loop has to paint the area that
    // invalidateAll() marked.
    controller.processEvents();
    std::vector<std::uint8_t> pixels = snapshot(composited);
    // Row 15, column 15 of a window 200 pixels wide, a point inside the red view.
    const std::uint8_t* pixel = &pixels[std::size_t(15 * 200 + 15) * 4];
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(URootViewTest, AClickOnANativeSubviewMissesTheFrameworkOneBesideItReachesIt) {
    auto* view = new ProbeView(URect(0, 0, 200, 150));
    composited->addView(view);
    Event onField(kClassMouse, kMouseDown);
    // This is 60, 60 in the window, inside the native field. The framework view covers the same
    // spot but must not receive the click.
    onField.set(kParamMouseLocation, PointF{160, 160});
    sendComposited(onField);
    EXPECT_TRUE(view->downs.empty());
    Event beside(kClassMouse, kMouseDown);
    beside.set(kParamMouseLocation, PointF{120, 130});
    EXPECT_EQ(sendComposited(beside), kNoErr);
    ASSERT_EQ(view->downs.size(), 1u);
    // Global 120, 130 less the window origin; the view itself starts at 0, 0.
    EXPECT_EQ(view->downs[0], UPoint(20, 30));
}

TEST_F(URootViewTest, AWheelStepToTheRightIsAxisTwoWithANegativeDistance) {
    struct Sink : ProbeView {
        using ProbeView::ProbeView;
        int32 notify(FMessage* message) override {
            axis = message->getInt("Axis");
            distance = message->getInt("Distance");
            return 1;
        }
        int64 axis = 0, distance = 0;
    };
    auto* sink = new Sink(URect(0, 0, 40, 40));
    composited->addView(sink);
    // Each row gives the native axis and delta, then the expected axis and distance. Native axis 0
    // with 2 becomes axis 2 with -2, while axis 1 with 3 keeps both number and sign.
    for (auto [axis, delta, wantAxis, wantDistance] : {std::tuple{0, 2, 2, -2}, std::tuple{1, 3, 1, 3}}) {
        Event wheel(kClassMouse, kMouseWheel);
        wheel.set(kParamMouseLocation, PointF{110, 110});
        wheel.setInt(kParamMouseWheelAxis, axis);
        wheel.setInt(kParamMouseWheelDelta, delta);
        EXPECT_EQ(sendComposited(wheel), kNoErr);
        EXPECT_EQ(sink->axis, wantAxis);
        EXPECT_EQ(sink->distance, wantDistance);
    }
}

// A view holding the mouse keeps the wheel from every window but its own; its window itself
// holding it does not. The capture ends when its view goes.
TEST_F(URootViewTest, AMouseCaptureHeldElsewhereKeepsTheWheelFromBothKindsOfWindow) {
    for (UWindow* each : {static_cast<UWindow*>(window), static_cast<UWindow*>(composited)}) {
        SCOPED_TRACE(each == window ? "classic" : "composited");
        auto* view = new ProbeView(URect(0, 0, 60, 60));
        view->takesWheel = true;
        each->addView(view);
        auto wheel = [&] {
            Event event(kClassMouse, kMouseWheel);
            event.set(kParamMouseLocation, PointF{110, 110});
            event.setInt(kParamMouseWheelAxis, 1);
            event.setInt(kParamMouseWheelDelta, 1);
            return sendWindowEvent(static_cast<NativeWindow*>(each->getNativeWindow()), event);
        };
        // This view is never added to a window, so its capture counts as held outside either
        // window.
        auto* holder = new ProbeView(URect(0, 0, 10, 10));
        controller.setMouseCapture(holder);
        EXPECT_EQ(wheel(), kEventNotHandled);
        EXPECT_TRUE(view->wheels.empty());
        // The window itself as holder doesn't block its own views, so the wheel gets through and
        // the count rises to 1.
        controller.setMouseCapture(each);
        EXPECT_EQ(wheel(), kNoErr);
        EXPECT_EQ(view->wheels.size(), 1u);
        // The holder gave up the capture when the window took it, so this release must have no
        // effect.
        controller.releaseMouseCapture(holder);
        EXPECT_EQ(controller.getMouseCapture(), each) << "only its holder releases it";
        controller.setMouseCapture(holder);
        // Goes while it holds the capture. The capture has to be dropped with it, or it would
        // point to a dead view and go on blocking the wheel.
        holder->release();
        EXPECT_EQ(controller.getMouseCapture(), nullptr);
        EXPECT_EQ(wheel(), kNoErr);
        EXPECT_EQ(view->wheels.size(), 2u);
        controller.setMouseCapture(view);
        each->close();
        EXPECT_EQ(controller.getMouseCapture(), nullptr) << "gone with its window";
    }
}

TEST_F(URootViewTest, TabReachesAFocusedNativeFieldFirst) {
    bool fieldTakes = true;
    int fieldKeys = 0;
    // Stands in for a native control: it counts each key and consumes it or passes it on, as
    // fieldTakes says. The lambda refers to locals, so it is valid only during this test.
    field->target->install({{kClassKeyboard, kRawKeyDown}}, [&](HandlerCall&, Event&) {
        ++fieldKeys;
        return fieldTakes ? int32(kNoErr) : int32(kEventNotHandled);
    });
    compositedNative()->keyboardFocus = field;
    auto tab = [] {
        Event event(kClassKeyboard, kRawKeyDown);
        event.setInt(kParamKeyCharCode, 9);
        event.setInt(kParamKeyCode, 0x30);
        return event;
    };
    Event first = tab();
    EXPECT_EQ(sendComposited(first), kNoErr);
    EXPECT_EQ(fieldKeys, 1);
    EXPECT_TRUE(controller.keys.empty());
    // Once the field declines, the same key must go on to the framework's controller, which then
    // records its first one.
    fieldTakes = false;
    Event second = tab();
    sendComposited(second);
    EXPECT_EQ(fieldKeys, 2);
    EXPECT_EQ(controller.keys.size(), 1u);
}

TEST_F(URootViewTest, WindowEventsOfACompositedWindow) {
    composited->setSizeLimits(URect(5, 5, 100000, 100000));
    Event maximum(kClassWindow, kWindowEventGetMaximumSize);
    EXPECT_EQ(sendComposited(maximum), kNoErr);
    PointF size;
    ASSERT_TRUE(maximum.get(kParamDimensions, size));
    // The limit of 100000 is cut to the desktop's size; the classic window answers its 10000 as
    // set.
    EXPECT_EQ(size.x, float(UDesktop::getBounds().getWidth()));
    EXPECT_EQ(size.y, float(UDesktop::getBounds().getHeight()));

    Event zoomed(kClassWindow, kWindowEventZoomed);
    zoomed.setInt(kParamWindowPartCode, kPartZoomOut);
    sendComposited(zoomed);
    EXPECT_TRUE(composited->isMaximized());
    // Without a part code the event doesn't count as zooming out, so the maximized state ends.
    Event zoomedIn(kClassWindow, kWindowEventZoomed);
    sendComposited(zoomedIn);
    EXPECT_FALSE(composited->isMaximized());

    Event bounds(kClassControl, kControlBoundsChanged);
    bounds.set(kParamPreviousBounds, IntRect{0, 0, 180, 120});
    // Here a size change arrives as a control event on the root view, not as a window event, and
    // needs no resize start before it. The window still hears of it once, with drawing suspended.
    sendViewEvent(root->getView(), bounds);
    ASSERT_EQ(composited->sizes.size(), 1u);
    EXPECT_TRUE(composited->sizes[0].suspended);

    composited->closes = false;
    Event close(kClassWindow, kWindowEventClose);
    EXPECT_EQ(sendComposited(close), kNoErr);
    EXPECT_NE(composited->getNativeWindow(), nullptr);
}

} // namespace

namespace {

TEST_F(URootViewTest, TheRootViewClassIsTheModulesOwnWithItsThirteenTypes) {
    HIClassRegisterer& registerer = HIClassRegisterer::getModuleInstance();
    const std::string id = registerer.getClassId();
    const std::string number = std::to_string(reinterpret_cast<std::uintptr_t>(&registerer));
    // The id ends in "rootview.", nine characters, followed by the registerer's address in
    // decimal. Two live registerers have different addresses and therefore different ids.
    EXPECT_EQ(id.substr(id.size() - number.size() - 9), "rootview." + number);
    EXPECT_EQ(findViewClass(id), registerer.getClassRef());
    EXPECT_EQ(UHIView::getClassEventTypes().size(), 13u);
    EXPECT_EQ(UHIView::getClassEventTypes().front(), (EventType{kClassObject, kObjectConstruct}));
    EXPECT_EQ(UHIView::getWindowEventTypes(true).size(), 12u);
    EXPECT_EQ(UHIView::getWindowEventTypes(false).size(), 20u);

    // Another module's registerer names another class.
    HIClassRegisterer other;
    EXPECT_NE(other.getClassId(), id);
    // Asking for an id doesn't register the class; the lookup stays empty for a registerer that
    // has made no view.
    EXPECT_EQ(findViewClass(other.getClassId()), nullptr);

    // The root view is an object of the class, handed to its window.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getView()->viewClass, registerer.getClassRef());
    EXPECT_EQ(root->getView()->instance, root);
    EXPECT_EQ(root->getRootWindow(), composited);
}

TEST_F(URootViewTest, WindowsWithoutANativeWindowGetNoRootView) {
    ProbeWindow bare(0);
    EXPECT_EQ(UHIView::createRootView(&bare), nullptr);
    EXPECT_EQ(UHIView::createRootView(nullptr), nullptr);
    NativeView* made = nullptr;
    // Creation succeeds even without a window, but the resulting view handles no drawing. Only
    // createRootView() insists on a native window and returns null without one.
    EXPECT_EQ(UHIView::create(made, nullptr), kNoErr) << "made, but it serves no window";
    ASSERT_NE(made, nullptr);
    Event draw(kClassControl, kControlDraw);
    EXPECT_EQ(sendViewEvent(made, draw), kEventNotHandled);
    // No window owns this view, so the test releases it through the instance stored in the native
    // view.
    auto* orphan = static_cast<UHIView*>(made->instance);
    orphan->release();
}

TEST_F(URootViewTest, DragEventsWithoutADragArePassedOn) {
    for (uint32 kind : {18u, 19u, 20u, 21u}) {
        // The event carries no drag parameter, so there is nothing to offer to a view and it must
        // not be claimed.
        Event drag(kClassControl, kind);
        EXPECT_EQ(sendViewEvent(root->getView(), drag), kEventNotHandled) << kind;
    }
}

} // namespace
