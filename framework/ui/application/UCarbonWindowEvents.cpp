/*
 * Connects a native window's events to its framework window, either through the classic handler
 * here or through a root view when the window is composited. handleWindowEvent sends mouse events
 * to handleWindowMouse, hands key events to the module's event handler and answers window events
 * itself. kNoErr ends an event here, while kEventNotHandled leaves it to the platform's other
 * handlers, so many cases update the framework and still pass the event on. Mouse state goes into
 * the controller before a window sees a local point. Resize and drag starts must be matched by
 * their completions, because they share the counted idle timer and the window mover.
 */
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/application/UMacPoint.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/views/UWindowMover.h"
#include "platform/PlatWindows.h"

#include <algorithm>

using namespace plat;

// True from resizeStarted to resizeCompleted. boundsChanged reads it to decide whether a new size
// is reported at once.
bool UCarbonEventHandler::liveResizing = false;

namespace {

// Mouse down and up are delivered too but fall to the default of handleWindowMouse and pass on;
// clicks in the content are acted on through kWindowEventHandleContentClick.
const EventTypes kClassicTypes = {{kClassWindow, kWindowEventShown},
                                  {kClassWindow, kWindowEventDrawContent},
                                  {kClassWindow, kWindowEventGetClickActivation},
                                  {kClassWindow, kWindowEventActivated},
                                  {kClassWindow, kWindowEventDeactivated},
                                  {kClassWindow, kWindowEventClickDragRgn},
                                  {kClassWindow, kWindowEventBoundsChanged},
                                  {kClassWindow, kWindowEventResizeStarted},
                                  {kClassWindow, kWindowEventResizeCompleted},
                                  {kClassWindow, kWindowEventDragStarted},
                                  {kClassWindow, kWindowEventDragCompleted},
                                  {kClassWindow, kWindowEventCollapse},
                                  {kClassWindow, kWindowEventExpanded},
                                  {kClassWindow, kWindowEventZoom},
                                  {kClassWindow, kWindowEventZoomed},
                                  {kClassWindow, kWindowEventGetMinimumSize},
                                  {kClassWindow, kWindowEventGetMaximumSize},
                                  {kClassWindow, kWindowEventHandleContentClick},
                                  {kClassMouse, kMouseDown},
                                  {kClassMouse, kMouseUp},
                                  {kClassMouse, kMouseMoved},
                                  {kClassMouse, kMouseWheel},
                                  {kClassKeyboard, kRawKeyDown},
                                  {kClassKeyboard, kRawKeyRepeat},
                                  {kClassKeyboard, kRawKeyUp},
                                  {kClassWindow, kWindowEventClose}};
// Kept apart from the classic list because handleWindowMouse answers kNoErr to each dragged event,
// with or without a mover. The type is therefore added for a content move and removed again.
const EventTypes kDragTypes = {{kClassMouse, kMouseDragged}};

NativeWindow* nativeOf(UWindow* window) {
    return static_cast<NativeWindow*>(window->getNativeWindow());
}

// The controller's answer to a message without attributes; 0 without a controller.
int32 tellController(UWindow* window, const char* name) {
    IController* controller = window->getController();
    if (!controller) return 0;
    FMessage message(name);
    return controller->notify(&message);
}

// Modifiers, buttons, click count and position of a mouse event taken over by the controller;
// false without a location.
bool takeMouseState(Event& event, UPoint& where) {
    PointF location;
    if (!event.get(kParamMouseLocation, location)) return false;
    UController* controller = UController::getController();
    if (!controller) return false;
    uint32 modifiers = 0;
    // Without this parameter the controller keeps its modifiers and the word stays 0 for the
    // button conversion below. With Control in it, a left press is stored as 4 (right) instead of
    // 1.
    const bool hasModifiers = event.get(kParamKeyModifiers, modifiers);
    if (hasModifiers) controller->setModifiers(UCarbonEventHandler::convertModifiers(modifiers));
    int32 button = 0;
    if (event.get(kParamMouseButton, button))
        controller->setMouseButtons(UCarbonEventHandler::convertButton(button, modifiers));
    int32 clicks = 0;
    if (event.get(kParamClickCount, clicks)) controller->setClickCount(clicks);
    where = UMacPoint(location);
    // Both the stored position and the caller's point are global; callers that need window
    // coordinates convert their point afterwards.
    controller->setLastMousePosition(where);
    return true;
}

// Draws the whole client area, not just a damaged part. The rectangle starts at 0, 0 whatever the
// client rectangle's origin: one from 100, 50 to 500, 350 is drawn as 0, 0, 400, 300. Suspension
// is lifted first, and the screen exists only around drawContent.
void paint(UWindow* window) {
    const URect& client = window->getClientRect();
    URect rect(0, 0, client.getWidth(), client.getHeight());
    window->setDrawingSuspended(false);
    auto* screen = new UScreen(window);
    window->drawContent(rect);
    screen->release();
}

void boundsChanged(Event& event, UWindow* window) {
    uint32 attributes = 0;
    event.get(kParamAttributes, attributes);
    // Outside a live resize a changed size is not reported from here; a zoom, for instance,
    // reports its own in kWindowEventZoomed.
    if (UCarbonEventHandler::isLiveResizing() && (attributes & (kBoundsChangeSizeChanged | kBoundsChangeUserResize)))
        UCarbonEventHandler::reportSizeChange(event, window);
    if (attributes & (kBoundsChangeOriginChanged | kBoundsChangeUserDrag)) {
        // A child window that moves ends its text edit before frameMoved tells it about the new
        // place.
        if (window->isKindOf("UChildWindow"))
            if (UController* controller = UController::getController()) controller->endTextEdit(window);
        window->frameMoved();
    }
}

// Offers the wheel to the text edit focus first, then to the view under the mouse and its parents.
// The focus takes it with any answer but 0, a view only with exactly 1. If nobody does, the event
// stays unhandled.
int32 offerWheel(Event& event, UWindow* window) {
    PointF location;
    int64 delta = 0;
    if (!event.get(kParamMouseLocation, location) || !event.get(kParamMouseWheelDelta, delta)) return kEventNotHandled;
    FMessage message("Wheel");
    message.setInt("Distance", delta);
    UController* controller = UController::getController();
    if (controller)
        if (CmObject* focus = controller->getTextEditFocus())
            if (focus->notify(&message) != 0) return kNoErr;
    // Checked after the focus had its turn, so a text edit can scroll even when the wheel is not
    // free for this window.
    if (controller && !controller->isWheelFreeFor(window)) return kEventNotHandled;
    UPoint where = UMacPoint(location);
    window->globalToLocal(where);
    for (UView* view = window->findViewAt(where, true); view; view = view->getParent())
        if (view->notify(&message) == 1) return kNoErr;
    return kEventNotHandled;
}

} // namespace

void UCarbonEventHandler::answerSizeLimit(Event& event, UWindow* window, bool minimum, bool capToDesktop) {
    const URect& limits = window->getSizeLimits();
    // A minimum of 0 or 4 is answered as 10; a maximum is taken as it stands.
    int32 width = minimum ? std::max<int32>(limits.left, 10) : limits.right;
    int32 height = minimum ? std::max<int32>(limits.top, 10) : limits.bottom;
    // A maximum width of 0 or less switches off the cap for both directions. Otherwise limits of
    // 5000 by 3000 on a 1920 by 1080 desktop are answered as 1920 by 1080.
    if (!minimum && capToDesktop && width > 0) {
        const URect& desktop = UDesktop::getBounds();
        width = std::min(width, desktop.getWidth());
        height = std::min(height, desktop.getHeight());
    }
    event.set(kParamDimensions, PointF{float(width), float(height)});
}

void UCarbonEventHandler::swapFrontDocumentWindow(UWindow* window, bool withChildWindows) {
    if (!window->isKindOf("UDocWindow") && !window->isKindOf("UDialog") &&
        !(withChildWindows && window->isKindOf("UChildWindow")))
        return;
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* front = desktop ? desktop->getFrontDocumentWindow() : nullptr;
    // A window already in front must stop here, or the steps below would take away its own
    // highlight, focus and activation.
    if (!desktop || front == window) return;
    if (front) {
        front->setHighlighted(false);
        front->focusLost();
        front->deactivate();
    }
    bringToFront(nativeOf(window));
    window->setHighlighted(true);
    // The native order and the desktop's document plane are changed together so that both agree on
    // the front window. Activating the new one is left to the caller, as kWindowEventActivated
    // does right after.
    desktop->getDocumentPlane()->bringToFront(window);
}

void UCarbonEventHandler::reportSizeChange(Event& event, UWindow* window) {
    IntRect previous;
    event.get(kParamPreviousBounds, previous);
    // The client rectangle is brought up to date first, so that sizeChanged finds the new size in
    // the window and gets the old bounds as its argument.
    window->updateClientRect();
    window->setDrawingSuspended(true);
    window->sizeChanged(URect(previous.left, previous.top, previous.right, previous.bottom));
    window->setDrawingSuspended(false);
}

void UCarbonEventHandler::resizeStarted(UWindow* window) {
    // No content move may begin while the system resizes or drags a window.
    if (UWindow::windowMover) UWindow::windowMover->disable();
    // Set before notifySizeStart and cleared after notifySizeEnd, so both notifications run with
    // isLiveResizing true.
    liveResizing = true;
    window->notifySizeStart();
    startIdleTimer();
}

void UCarbonEventHandler::resizeCompleted(UWindow* window) {
    if (UWindow::windowMover) UWindow::windowMover->enable();
    window->notifySizeEnd();
    liveResizing = false;
    // Gives back the one use taken in resizeStarted; the timer itself goes on while others still
    // use it.
    stopIdleTimer();
}

void UCarbonEventHandler::installWindowHandler(UWindow* window, bool standardHandler) {
    NativeWindow* native = window ? nativeOf(window) : nullptr;
    if (!native) return;
    if (window->getStyle() & UWindow::kNoCompositing) {
        // The handler keeps the bare window pointer, so the window must outlive it. The stored id
        // is what addDragEvents and removeDragEvents need to find this handler again.
        const HandlerId id = windowTarget(native)->install(kClassicTypes, [window](HandlerCall& call, Event& event) {
            return handleWindowEvent(call, event, window);
        });
        window->setWindowHandler(id);
    } else {
        window->setRootView(UHIView::createRootView(window));
    }
    if (standardHandler) installStandardWindowHandler(native);
}

// Does nothing for a window without a stored handler id or without a native window, as does its
// counterpart below.
void UCarbonEventHandler::addDragEvents(UWindow* window) {
    if (window && window->getWindowHandler() && window->getNativeWindow())
        windowTarget(nativeOf(window))->addTypes(window->getWindowHandler(), kDragTypes);
}

void UCarbonEventHandler::removeDragEvents(UWindow* window) {
    if (window && window->getWindowHandler() && window->getNativeWindow())
        windowTarget(nativeOf(window))->removeTypes(window->getWindowHandler(), kDragTypes);
}

int32 UCarbonEventHandler::handleWindowMouse(HandlerCall& call, Event& event, UWindow* window) {
    UPoint where;
    switch (event.getKind()) {
    case kMouseMoved:
        if (!takeMouseState(event, where)) return kEventNotHandled;
        window->globalToLocal(where);
        return window->mouseMoved(where) ? kNoErr : kEventNotHandled;
    case kMouseWheel: {
        // The other handlers come first; the framework offers the wheel to its views only when
        // none of them took it.
        const int32 next = call.callNext(event);
        return next != kEventNotHandled ? next : offerWheel(event, window);
    }
    case kMouseDragged:
        // Asked for by the window mover while it moves the window by its content.
        if (UWindowMover* mover = UWindow::windowMover) {
            // Also records the position in the controller. The mover gets the point in global
            // coordinates, unlike mouseMoved and mouseDown.
            takeMouseState(event, where);
            mover->moveTo(window, where);
        }
        return kNoErr;
    default:
        return kEventNotHandled;
    }
}

int32 UCarbonEventHandler::handleWindowEvent(HandlerCall& call, Event& event, UWindow* window) {
    // The class is sorted out first, so that the switch below compares window event kinds only.
    if (event.getClass() == kClassMouse) return handleWindowMouse(call, event, window);
    if (event.getClass() == kClassKeyboard) {
        // A text control has already processed a marked key, so it goes to the next handler
        // instead of being turned into key records a second time.
        if (hasTextMark(event)) return call.callNext(event);
        int32 result = kEventNotHandled;
        if (UCarbonEventHandler* handler = getInstance()) handler->handleKeyEvent(event, event.getKind(), result);
        return result;
    }
    switch (event.getKind()) {
    case kWindowEventDrawContent:
        paint(window);
        return kNoErr;
    case kWindowEventGetClickActivation:
        window->activate();
        tellController(window, "WindowClickActivation");
        // Asks the platform to use the activating click as a normal click too, so that one click
        // both activates the window and reaches its content.
        event.setInt(kParamClickActivation, kActivateAndHandleClick);
        return kNoErr;
    case kWindowEventActivated:
        // The swap comes first so that the old front window is deactivated before this one is
        // activated.
        swapFrontDocumentWindow(window, true);
        window->activate();
        return kEventNotHandled;
    case kWindowEventDeactivated:
        if (!window->isKindOf("UPopupWindow")) window->deactivate();
        return kEventNotHandled;
    case kWindowEventBoundsChanged:
        boundsChanged(event, window);
        return kEventNotHandled;
    case kWindowEventResizeStarted:
        resizeStarted(window);
        return kEventNotHandled;
    case kWindowEventResizeCompleted:
        resizeCompleted(window);
        return kEventNotHandled;
    case kWindowEventDragStarted:
        if (UWindow::windowMover) UWindow::windowMover->disable();
        // Counted like the use in resizeStarted; kWindowEventDragCompleted gives it back.
        startIdleTimer();
        return kEventNotHandled;
    case kWindowEventDragCompleted:
        if (UWindow::windowMover) UWindow::windowMover->enable();
        stopIdleTimer();
        return kEventNotHandled;
    case kWindowEventCollapse:
        // A controller that takes the collapse stops it, so nothing is recorded; passed on,
        // the standard handler collapses the window.
        if (tellController(window, "MinimizeWindow") == 1) return kNoErr;
        window->minimizedChanged(true);
        return kEventNotHandled;
    case kWindowEventExpanded:
        window->minimizedChanged(false);
        return kEventNotHandled;
    case kWindowEventZoom:
        if (tellController(window, "MaximizeWindow") == 1) return kNoErr;
        // Arrives before the zoom takes place, so the state to come is the opposite of the present
        // one: a window not maximized is told true. The new size follows with kWindowEventZoomed.
        window->maximizedChanged(!window->isMaximized());
        return kEventNotHandled;
    case kWindowEventZoomed: {
        // Copied before readNativeBounds, so that sizeChanged receives the rectangle from before
        // the zoom.
        const URect previous = window->getClientRect();
        window->readNativeBounds();
        window->sizeChanged(previous);
        return kEventNotHandled;
    }
    case kWindowEventGetMinimumSize:
    case kWindowEventGetMaximumSize:
        // The classic handler does not cap the maximum to the desktop.
        answerSizeLimit(event, window, event.getKind() == kWindowEventGetMinimumSize, false);
        return kNoErr;
    case kWindowEventHandleContentClick: {
        UToolTipCollection::getInstance().hideToolTip();
        // Done before the mouse state is read, so the tool tip and the double-click state are
        // reset even when the click is then passed on.
        if (UController* controller = UController::getController()) controller->setDoubleClickState(-1);
        UPoint where;
        if (!takeMouseState(event, where)) return kEventNotHandled;
        window->globalToLocal(where);
        return window->mouseDown(where) ? kNoErr : kEventNotHandled;
    }
    case kWindowEventClose:
        // A refused close keeps the native window: the standard handler must not dispose it.
        return window->requestClose() ? kEventNotHandled : kNoErr;
    default:
        return kEventNotHandled;
    }
}
