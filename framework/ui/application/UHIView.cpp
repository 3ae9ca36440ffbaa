#include "framework/ui/application/UHIView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/application/UMacPoint.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatDrag.h"
#include "platform/PlatWindows.h"

using namespace plat;

CM_IMPLEMENT_CLASS(UHIView, CmObject, 0)

namespace {

// The private parameter of the initialisation event that carries the window.
constexpr uint32 kParamWindowPointer = plat::fourCC("UWin");

const EventTypes kInputTypes = {{kClassKeyboard, kRawKeyDown}, {kClassKeyboard, kRawKeyRepeat},
                                {kClassKeyboard, kRawKeyUp},   {kClassKeyboard, kRawKeyModifiersChanged},
                                {kClassMouse, kMouseDown},     {kClassMouse, kMouseUp},
                                {kClassMouse, kMouseMoved},    {kClassMouse, kMouseDragged},
                                {kClassMouse, kMouseWheel}};

// The drag modifiers last seen by any root view; 255 for none.
uint16 lastDragModifiers = 255;
constexpr uint32 kThemeArrowCursor = 0, kThemeCopyArrowCursor = 1;

HIClassRegisterer moduleRegisterer;

} // namespace

HIClassRegisterer::~HIClassRegisterer() {
    if (classRef) unregisterViewClass(classRef);
}

HIClassRegisterer& HIClassRegisterer::getModuleInstance() {
    return moduleRegisterer;
}

const std::string& HIClassRegisterer::getClassId() {
    if (classId.empty()) classId = "local.framework.rootview." + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    return classId;
}

const EventTypes& UHIView::getClassEventTypes() {
    static const EventTypes types = {{kClassObject, kObjectConstruct},
                                     {kClassObject, kObjectInitialize},
                                     {kClassObject, kObjectDestruct},
                                     {kClassControl, kControlDragEnter},
                                     {kClassControl, kControlDragWithin},
                                     {kClassControl, kControlDragLeave},
                                     {kClassControl, kControlDragReceive},
                                     {kClassControl, kControlInitialize},
                                     {kClassControl, kControlDraw},
                                     {kClassControl, kControlHitTest},
                                     {kClassControl, kControlGetPartRegion},
                                     {kClassControl, kControlBoundsChanged},
                                     {kClassControl, kControlGetClickActivation}};
    return types;
}

EventTypes UHIView::getWindowEventTypes(bool childWindow) {
    EventTypes types = {{kClassWindow, kWindowEventBoundsChanged},
                        {kClassWindow, kWindowEventActivated},
                        {kClassWindow, kWindowEventDeactivated}};
    if (!childWindow)
        for (uint32 kind :
             {kWindowEventGetMinimumSize, kWindowEventGetMaximumSize, kWindowEventClose, kWindowEventResizeStarted,
              kWindowEventResizeCompleted, kWindowEventCollapsed, kWindowEventZoomed, kWindowEventExpanded})
            types.push_back({kClassWindow, kind});
    types.insert(types.end(), kInputTypes.begin(), kInputTypes.end());
    return types;
}

UHIView::UHIView(NativeView* instance) : view(instance) {}

UHIView::UHIView(const UHIView& other)
    : CmObject(other), view(other.view), content(other.content), window(other.window) {}

UHIView::~UHIView() {
    stopDragTimer();
    NativeWindow* native = window ? static_cast<NativeWindow*>(window->getNativeWindow()) : nullptr;
    if (native && windowHandler) windowTarget(native)->remove(windowHandler);
    if (view && !viewDisposed) {
        // The class handler no longer reaches this object.
        view->instance = nullptr;
        disposeView(view);
    }
}

int32 UHIView::eventProc(HandlerCall& call, Event& event, UHIView* self) {
    if (event.getClass() == kClassObject) {
        switch (event.getKind()) {
        case kObjectConstruct: {
            int64 instance = 0;
            if (!event.get(kParamObjectInstance, instance) || !instance) return kParamErr;
            auto* made = new UHIView(reinterpret_cast<NativeView*>(std::intptr_t(instance)));
            event.setInt(kParamObjectInstance, int64(reinterpret_cast<std::intptr_t>(made)));
            return kNoErr;
        }
        case kObjectInitialize: {
            const int32 next = call.callNext(event);
            if (next == kNoErr && self) self->initialize(event);
            return next;
        }
        case kObjectDestruct:
            // The window holds this object and lets it go with its native window.
            if (self) {
                self->viewDisposed = true;
                self->view = nullptr;
            }
            return kEventNotHandled;
        default:
            return kEventNotHandled;
        }
    }
    return self ? self->handleEvent(call, event) : kEventNotHandled;
}

void UHIView::initialize(Event& event) {
    int64 pointer = 0;
    event.get(kParamWindowPointer, pointer);
    window = reinterpret_cast<UWindow*>(std::intptr_t(pointer));
    auto* native = window ? static_cast<NativeWindow*>(window->getNativeWindow()) : nullptr;
    if (!native) return;
    windowHandler = windowTarget(native)->install(
        getWindowEventTypes(window->isKindOf("UChildWindow")),
        [this](HandlerCall& call, Event& windowEvent) { return eventProc(call, windowEvent, this); });
}

int32 UHIView::create(NativeView*& out, UWindow* window) {
    HIClassRegisterer& registerer = HIClassRegisterer::getModuleInstance();
    if (!registerer.getClassRef()) {
        ViewClass* ref = registerViewClass(registerer.getClassId(), kBaseViewClassID, getClassEventTypes(),
                                           [](HandlerCall& call, Event& event, void* instance) {
                                               return eventProc(call, event, static_cast<UHIView*>(instance));
                                           });
        if (!ref) return kObjectClassExists;
        registerer.setClassRef(ref);
    }
    Event init(kClassObject, kObjectInitialize);
    init.setInt(kParamWindowPointer, int64(reinterpret_cast<std::intptr_t>(window)));
    return createViewObject(registerer.getClassId(), init, out);
}

UHIView* UHIView::createRootView(UWindow* window) {
    auto* native = window ? static_cast<NativeWindow*>(window->getNativeWindow()) : nullptr;
    NativeView* parent = contentView(native);
    if (!parent) return nullptr;
    NativeView* made = nullptr;
    if (create(made, window) != kNoErr || !made) return nullptr;
    auto* root = static_cast<UHIView*>(made->instance);
    root->content = parent;
    if (window->isKindOf("UChildWindow")) {
        // The child window places the view itself.
        const URect& client = window->getClientRect();
        made->frame = {0, 0, client.getWidth(), client.getHeight()};
        made->window = native;
        made->target->setParent(windowTarget(native));
    } else {
        made->frame = {0, 0, parent->frame.right - parent->frame.left, parent->frame.bottom - parent->frame.top};
        addSubview(parent, made);
    }
    made->visible = true;
    return root;
}

int32 UHIView::handleEvent(HandlerCall& call, Event& event) {
    if (!window) return kEventNotHandled;
    switch (event.getClass()) {
    case kClassMouse:
        return handleMouseEvent(call, event);
    case kClassKeyboard:
        return handleKeyboardEvent(call, event);
    case kClassWindow:
        return handleWindowEvent(call, event);
    case kClassControl:
        return handleControlEvent(call, event);
    default:
        return kEventNotHandled;
    }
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
    case kControlDragEnter:
    case kControlDragWithin:
    case kControlDragLeave:
    case kControlDragReceive:
        return handleDragEvent(event);
    default:
        // Hit test and initialisation: nothing to do, no part code.
        return kNoErr;
    }
}

void UHIView::stopDragTimer() {
    if (!dragTimer) return;
    if (UController* controller = UController::getController())
        controller->destroyTimer(dragTimer);
    else if (UTimer::isAlive(dragTimer))
        dragTimer->release();
    dragTimer = nullptr;
}

int32 UHIView::handleDragEvent(Event& event) {
    int64 reference = 0;
    if (!event.get(kParamDragRef, reference) || !reference) return kEventNotHandled;
    auto* drag = reinterpret_cast<Drag*>(std::intptr_t(reference));
    UController* controller = UController::getController();
    PointI mouse, pinned;
    getDragMouse(drag, mouse, pinned);
    const UPoint where(mouse.x, mouse.y);
    uint32 rawModifiers = 0;
    const bool hasModifiers = getDragModifiers(drag, rawModifiers) == kNoErr;
    const int32 bits = UCarbonEventHandler::convertModifiers(rawModifiers);

    switch (event.getKind()) {
    case kControlDragEnter:
        if (controller) controller->setLastMousePosition(where);
        UDragPack::receive(drag, window);
        event.setInt(kParamControlWouldAcceptDrop, 1);
        stopDragTimer();
        if (controller) dragTimer = controller->createTimer(this, 0, 10);
        dragInside = true;
        if (hasModifiers && UDragPack::current) UDragPack::current->modifiers = bits;
        return kNoErr;
    case kControlDragWithin:
        if (controller) controller->setLastMousePosition(where);
        dragInside = false;
        if (UDragPack::current) UDragPack::current->trackTo(where);
        dragInside = true;
        // Told to the platform, which shows other programs whether a drop would be taken.
        event.setInt(kParamControlWouldAcceptDrop, UDragPack::current && UDragPack::current->isAccepted());
        if (hasModifiers && uint16(rawModifiers) != lastDragModifiers && UDragPack::current) {
            setThemeCursor(UDragPack::current->isCopyDrag(bits) ? kThemeCopyArrowCursor : kThemeArrowCursor);
            lastDragModifiers = uint16(rawModifiers);
            UDragPack::current->modifiers = bits;
        }
        return kNoErr;
    case kControlDragLeave:
        if (controller) controller->setLastMousePosition(where);
        if (UDragPack::current) UDragPack::current->leave(where);
        setArrowCursor();
        lastDragModifiers = 255;
        stopDragTimer();
        dragInside = false;
        return kNoErr;
    case kControlDragReceive: {
        UDragPack* pack = UDragPack::current;
        if (!pack || !pack->isAccepted()) return kEventNotHandled;
        stopDragTimer();
        dragInside = false;
        if (hasModifiers) pack->modifiers = bits;
        if (controller) controller->setLastMousePosition(where);
        // The window may go in the drop; it stays until the drop is done.
        window->addRef();
        UWindow* dropWindow = window;
        if (pack->getTargetView()) pack->dropOnTarget(where);
        const int32 result = pack->getDropResult();
        if (result != 0 && !dropWindow->isClosed()) dropWindow->bringToFront();
        // The drop ends the drag here: the package is let go as at a leave.
        pack->leave(where);
        setArrowCursor();
        lastDragModifiers = 255;
        dropWindow->release();
        return kNoErr;
    }
    default:
        return kEventNotHandled;
    }
}

int32 UHIView::notify(FMessage* message) {
    if (!message || message->getName().compare("Timer") != 0) return 0;
    if (!dragInside || !UDragPack::current) return 0;
    if (UController* controller = UController::getController())
        UDragPack::current->trackTo(controller->getLastMousePosition());
    return 1;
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
    NativeView* hit =
        viewForMouse(static_cast<NativeWindow*>(window->getNativeWindow()), where.x - frame.left, where.y - frame.top);
    if (hit != view) {
        // A native control that tracks its own presses gets them as the control-track event.
        if (event.getKind() == kMouseDown && hit && hit->target &&
            hit->target->handles({kClassControl, kControlTrack})) {
            const PointI local = contentToView(hit, {where.x - frame.left, where.y - frame.top});
            Event track(kClassControl, kControlTrack);
            track.set(kParamMouseLocation, PointF{float(local.x), float(local.y)});
            if (sendViewEvent(hit, track) != kEventNotHandled) return kNoErr;
        }
        // A native control of the root view (an edit field) takes the clicks it handles itself;
        // the view tree under it sees none.
        bool inside = false;
        for (NativeView* each = hit ? hit->parent : nullptr; each && !inside; each = each->parent)
            inside = each == view;
        if (inside && event.getKind() == kMouseDown && hit->target) {
            const std::shared_ptr<EventTarget> keep = hit->target;
            const int32 answer = keep->send(event, false);
            if (answer != kEventNotHandled) return answer;
        }
        return call.callNext(event);
    }

    uint32 modifiers = 0;
    const bool hasModifiers = event.get(kParamKeyModifiers, modifiers);
    if (hasModifiers) controller->setModifiers(UCarbonEventHandler::convertModifiers(modifiers));
    controller->setLastMousePosition(where);
    controller->setDoubleClickState(-1);
    int32 button = 0;
    controller->setMouseButtons(
        event.get(kParamMouseButton, button) ? UCarbonEventHandler::convertButton(button, modifiers) : 0);
    // A press says whether it is the second of a double click, as in classic windows.
    int32 clicks = 0;
    if (event.getKind() == kMouseDown && event.get(kParamClickCount, clicks)) controller->setClickCount(clicks);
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
        if (!controller->isWheelFreeFor(window)) return kEventNotHandled;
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
