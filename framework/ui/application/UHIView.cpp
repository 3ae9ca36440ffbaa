#include "framework/ui/application/UHIView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UMacPoint.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatWindows.h"

using namespace plat;

CM_IMPLEMENT_CLASS(UHIView, CmObject, 0)

namespace {

const EventTypes kViewTypes = {{kClassControl, kControlInitialize},   {kClassControl, kControlDraw},
                               {kClassControl, kControlHitTest},      {kClassControl, kControlGetPartRegion},
                               {kClassControl, kControlBoundsChanged}, {kClassControl, kControlGetClickActivation}};
const EventTypes kInputTypes = {{kClassKeyboard, kRawKeyDown}, {kClassKeyboard, kRawKeyRepeat},
                                {kClassKeyboard, kRawKeyUp},   {kClassKeyboard, kRawKeyModifiersChanged},
                                {kClassMouse, kMouseDown},     {kClassMouse, kMouseUp},
                                {kClassMouse, kMouseMoved},    {kClassMouse, kMouseDragged},
                                {kClassMouse, kMouseWheel}};
// Child windows follow only their bounds and activation; other windows their whole life.
EventTypes windowTypes(bool childWindow) {
    EventTypes types = {{kClassWindow, kWindowEventBoundsChanged},
                        {kClassWindow, kWindowEventActivated},
                        {kClassWindow, kWindowEventDeactivated}};
    if (!childWindow)
        for (uint32 kind : {kWindowEventGetMinimumSize, kWindowEventGetMaximumSize, kWindowEventClose,
                            kWindowEventResizeStarted, kWindowEventResizeCompleted, kWindowEventCollapsed,
                            kWindowEventZoomed, kWindowEventExpanded})
            types.push_back({kClassWindow, kind});
    types.insert(types.end(), kInputTypes.begin(), kInputTypes.end());
    return types;
}

} // namespace

UHIView::UHIView(UWindow* rootWindow) : window(rootWindow) {}

UHIView::UHIView(const UHIView& other)
    : CmObject(other), view(other.view), content(other.content), window(other.window) {}

UHIView::~UHIView() {
    NativeWindow* native = window ? static_cast<NativeWindow*>(window->getNativeWindow()) : nullptr;
    if (native && windowHandler) windowTarget(native)->remove(windowHandler);
    if (view && viewHandler) view->target->remove(viewHandler);
    if (viewHandler) disposeView(view);
}

UHIView* UHIView::createRootView(UWindow* window) {
    auto* native = window ? static_cast<NativeWindow*>(window->getNativeWindow()) : nullptr;
    NativeView* parent = contentView(native);
    if (!parent) return nullptr;
    auto* root = new UHIView(window);
    root->content = parent;
    root->view = createView();
    const bool childWindow = window->isKindOf("UChildWindow");
    if (childWindow) {
        // The child window places the view itself.
        const URect& client = window->getClientRect();
        root->view->frame = {0, 0, client.getWidth(), client.getHeight()};
    } else {
        root->view->frame = {0, 0, parent->frame.right - parent->frame.left, parent->frame.bottom - parent->frame.top};
        addSubview(parent, root->view);
    }
    root->view->window = native;
    root->view->visible = true;
    root->viewHandler = root->view->target->install(
        kViewTypes, [root](HandlerCall& call, Event& event) { return root->handleControlEvent(call, event); });
    root->windowHandler = windowTarget(native)->install(windowTypes(childWindow), [root](HandlerCall& call, Event& event) {
        if (event.getClass() == kClassMouse) return root->handleMouseEvent(call, event);
        if (event.getClass() == kClassKeyboard) return root->handleKeyboardEvent(call, event);
        return root->handleWindowEvent(call, event);
    });
    return root;
}

int32 UHIView::handleControlEvent(HandlerCall& call, Event& event) {
    switch (event.getKind()) {
    case kControlDraw: {
        const URect& client = window->getClientRect();
        URect rect(0, 0, client.getWidth(), client.getHeight());
        IntRect region;
        if (event.get(kParamRgnHandle, region)) rect = URect(region.left, region.top, region.right, region.bottom);
        window->setDrawingSuspended(false);
        if (UScreen* current = window->getCurrentScreen()) {
            // A paint through the window's update is in progress: draw on its device.
            FTypes::Rect saved;
            current->getClipRect(saved);
            current->setClipRect(rect);
            window->drawContent(rect);
            current->setClipRect(saved);
        } else {
            auto* screen = new UScreen(window);
            screen->setClipRect(rect);
            window->drawContent(rect);
            screen->release();
        }
        return kNoErr;
    }
    case kControlGetPartRegion: {
        const URect& client = window->getClientRect();
        event.set(kParamRgnHandle, IntRect{client.left, client.top, client.right, client.bottom});
        return kNoErr;
    }
    case kControlBoundsChanged:
        UCarbonEventHandler::reportSizeChange(event, window);
        return kEventNotHandled;
    case kControlGetClickActivation:
        call.callNext(event);
        event.setInt(kParamClickActivation, kActivateAndHandleClick);
        return kNoErr;
    default:
        // Hit test and initialisation: nothing to do, no part code.
        return kNoErr;
    }
}

int32 UHIView::handleWindowEvent(HandlerCall& call, Event& event) {
    switch (event.getKind()) {
    case kWindowEventActivated:
        UCarbonEventHandler::swapFrontDocumentWindow(window, false);
        window->activate();
        return kEventNotHandled;
    case kWindowEventDeactivated:
        window->deactivate();
        return kEventNotHandled;
    case kWindowEventBoundsChanged: {
        // Size changes arrive through the root view's own bounds event.
        uint32 attributes = 0;
        event.get(kParamAttributes, attributes);
        if (attributes & (kBoundsChangeOriginChanged | kBoundsChangeUserDrag)) window->frameMoved();
        return kEventNotHandled;
    }
    case kWindowEventResizeStarted:
        UCarbonEventHandler::resizeStarted(window);
        return kEventNotHandled;
    case kWindowEventResizeCompleted:
        UCarbonEventHandler::resizeCompleted(window);
        return kEventNotHandled;
    case kWindowEventCollapsed:
    case kWindowEventExpanded:
        window->minimizedChanged(event.getKind() == kWindowEventCollapsed);
        return kEventNotHandled;
    case kWindowEventZoomed: {
        int32 part = 0;
        event.get(kParamWindowPartCode, part);
        window->maximizedChanged(part == kPartZoomOut);
        return kEventNotHandled;
    }
    case kWindowEventClose:
        return window->requestClose() ? kEventNotHandled : kNoErr;
    case kWindowEventGetMinimumSize:
    case kWindowEventGetMaximumSize:
        UCarbonEventHandler::answerSizeLimit(event, window, event.getKind() == kWindowEventGetMinimumSize, true);
        return kNoErr;
    default:
        return kEventNotHandled;
    }
}

int32 UHIView::handleKeyboardEvent(HandlerCall& call, Event& event) {
    if (UCarbonEventHandler::hasTextMark(event)) return kEventNotHandled;
    auto* native = static_cast<NativeWindow*>(window->getNativeWindow());
    NativeView* focus = native ? native->keyboardFocus : nullptr;
    if (focus && focus != view) {
        // A native control with the focus (a text field) sees the key first.
        const int32 answer = focus->target->send(event, false);
        if (answer != kEventNotHandled) return answer;
    }
    const int32 next = call.callNext(event);
    if (next != kEventNotHandled) return next;
    int32 result = kEventNotHandled;
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance())
        handler->handleKeyEvent(event, event.getKind(), result);
    return result;
}

int32 UHIView::handleMouseEvent(HandlerCall& call, Event& event) {
    PointF location;
    UController* controller = UController::getController();
    if (!event.get(kParamMouseLocation, location) || !controller) return call.callNext(event);
    UPoint where = UMacPoint(location);
    const URect& frame = window->getFrame();
    if (viewForMouse(static_cast<NativeWindow*>(window->getNativeWindow()), where.x - frame.left,
                     where.y - frame.top) != view)
        return call.callNext(event);

    uint32 modifiers = 0;
    const bool hasModifiers = event.get(kParamKeyModifiers, modifiers);
    if (hasModifiers) controller->setModifiers(UCarbonEventHandler::convertModifiers(modifiers));
    controller->setLastMousePosition(where);
    controller->setDoubleClickState(-1);
    int32 button = 0;
    controller->setMouseButtons(
        event.get(kParamMouseButton, button) ? UCarbonEventHandler::convertButton(button, modifiers) : 0);
    window->globalToLocal(where);

    switch (event.getKind()) {
    case kMouseDown:
        call.callNext(event);
        window->mouseDown(where);
        return kNoErr;
    case kMouseUp:
        return window->mouseUp(where) ? kNoErr : kEventNotHandled;
    case kMouseMoved:
    case kMouseDragged:
        return window->mouseMoved(where) ? kNoErr : kEventNotHandled;
    case kMouseWheel: {
        int64 axis = 1, delta = 0;
        event.get(kParamMouseWheelAxis, axis);
        event.get(kParamMouseWheelDelta, delta);
        // The horizontal axis runs the other way round.
        if (axis == 0) delta = -delta;
        FMessage message("Wheel");
        message.setInt("Distance", delta);
        message.setInt("Axis", axis == 0 ? 2 : 1);
        if (CmObject* focus = controller->getTextEditFocus())
            if (focus->notify(&message) != 0) return kNoErr;
        CmArray views(0, 10);
        window->collectViewsAt(where, &views, true);
        for (int32 i = views.getCount() - 1; i >= 0; --i)
            if (views.at(i)->notify(&message) != 0) return kNoErr;
        return kEventNotHandled;
    }
    default:
        return call.callNext(event);
    }
}
