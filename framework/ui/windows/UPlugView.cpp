/*
 * Connects a plug-in's view to the framework's view tree. The UView overrides translate events
 * into calls on the held plug-in view; those that need IPlugView2 ask for it per call through
 * extended() and release it again, so a view without that interface misses only these. Attaching
 * hands over the native window, catches a native subview if one is added and starts idle time, and
 * removal takes these links down again. Size requests travel the other way, from the component
 * through resizeView to this view and its ancestors.
 */
#include "framework/ui/windows/UPlugView.h"

#include "framework/files/FTypesRect.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UHostPlugView.h"
#include "platform/PlatWindows.h"

#include <cstdint>

UPlugView::UPlugView(const URect& frame, const char* name, IPlugView* view) : UView(frame, name), plugView(view) {
    setWantsFocus(true);
}

UPlugView::UPlugView(const UPlugView& other)
    : UView(other), IPlugFrame(), plugView(other.plugView), nativeView(other.nativeView) {
    // The copy shares the component, so it needs a reference of its own to balance the release in
    // the destructor.
    if (plugView) plugView->addRef();
}

UPlugView::~UPlugView() {
    if (plugView) plugView->release();
}

int32 UPlugView::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IPlugFrame)
    return UView::queryInterface(iid, obj);
}

IPlugView2* UPlugView::extended() const {
    IPlugView2* view2 = nullptr;
    if (!plugView || plugView->queryInterface(IPlugView2::iid.getData(), reinterpret_cast<void**>(&view2)) != kResultOk)
        return nullptr;
    return view2;
}

UView* UPlugView::create(IPlugView* plugView) {
    if (!plugView) return nullptr;
    if (CmObject* object = CmObject::fromUnknown(plugView); object && object->isKindOf("UHostPlugView")) {
        // The wrapped view is taken out first, because the release may destroy its wrapper.
        UView* view = static_cast<UHostPlugView*>(object)->takeView();
        object->release();
        return view;
    }
    FTypes::Rect size;
    auto* view2 = static_cast<IPlugView2*>(nullptr);
    if (plugView->queryInterface(IPlugView2::iid.getData(), reinterpret_cast<void**>(&view2)) == kResultOk && view2) {
        view2->getSize(&size);
        view2->release();
    }
    // Only the extent of the reported rectangle counts: 10, 20, 210, 120 gives a frame of 0, 0,
    // 200, 100. The caller's reference moves into the new view, hence no addRef.
    return new UPlugView(URect(0, 0, size.right - size.left, size.bottom - size.top), "", plugView);
}

int32 UPlugView::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("Idle")) {
        plugView->idle();
        return 1;
    }
    if (message->hasName("Wheel")) {
        plugView->onWheel(float(message->getInt("Distance")));
        return 1;
    }
    return 0;
}

bool UPlugView::keyDown(const UKeyCode& key) {
    // Only kResultOk counts as handled; any other result is reported as an unhandled key.
    return plugView->onKeyDown(int8(key.character), key.virtualKey, key.modifiers) == kResultOk;
}

bool UPlugView::keyUp(const UKeyCode& key) {
    IPlugView2* view2 = extended();
    if (!view2) return false;
    const bool handled = view2->onKeyUp(int8(key.character), key.virtualKey, key.modifiers) == kResultOk;
    view2->release();
    return handled;
}

void UPlugView::focusGained() {
    if (IPlugView2* view2 = extended()) {
        view2->onFocus(true);
        view2->release();
    }
}

void UPlugView::focusLost() {
    if (IPlugView2* view2 = extended()) {
        view2->onFocus(false);
        view2->release();
    }
}

bool UPlugView::sizeChanged(const URect& oldClientRect) {
    UView::sizeChanged(oldClientRect);
    // The interface is requested only when a native view was caught while attaching, as there is
    // nothing to move otherwise.
    IPlugView2* view2 = nativeView ? extended() : nullptr;
    if (view2) {
        UPoint origin(0, 0);
        localToWindow(origin);
        plat::setViewFrame(static_cast<plat::NativeView*>(nativeView),
                           plat::WinRect{origin.x, origin.y, origin.x + getWidth(), origin.y + getHeight()});
        view2->release();
    }
    // The component gets the client rectangle as it stands, not the window coordinates used for
    // the native view above.
    FTypes::Rect client(clientRect.left, clientRect.top, clientRect.right, clientRect.bottom);
    plugView->onSize(&client);
    return true;
}

bool UPlugView::attached(UView* parentView) {
    IPlugView2* view2 = extended();
    // The frame is set before the component attaches, so that it can already ask for a size
    // through resizeView during that call.
    if (view2) view2->setFrame(this);
    UWindow* window = getWindow();
    // Focus is taken only if no other view in the window has it.
    if (window && !window->getFocusView()) window->setFocusView(this);
    void* native = window ? window->getNativeWindow() : nullptr;
    if (!view2) {
        plugView->attached(native);
    } else {
        UPoint origin(0, 0);
        localToWindow(origin);
        // The component's native view is the subview it adds to the content view meanwhile.
        plat::NativeView* content = plat::contentView(static_cast<plat::WindowRef>(native));
        // Stays null if the component adds no subview; if it adds several, the last one wins.
        void* caught = nullptr;
        plat::HandlerId handler = 0;
        if (content)
            handler = content->target->install({{plat::kClassControl, plat::kEventSubviewAdded}},
                                               [&caught](plat::HandlerCall&, plat::Event& event) {
                                                   std::int64_t added = 0;
                                                   if (event.get(plat::kParamSubview, added))
                                                       caught = reinterpret_cast<void*>(std::intptr_t(added));
                                                   return 0;
                                               });
        plugView->attached(native);
        // The handler writes to a local variable by reference, so it must be removed before this
        // function returns.
        if (content) content->target->remove(handler);
        if (caught) {
            nativeView = caught;
            auto* view = static_cast<plat::NativeView*>(caught);
            // The native view keeps its own size and only moves to this view's origin: a frame of
            // 0, 0, 300, 200 at origin 40, 60 becomes 40, 60, 340, 260.
            const int32 w = view->frame.right - view->frame.left, h = view->frame.bottom - view->frame.top;
            plat::setViewFrame(view, plat::WinRect{origin.x, origin.y, origin.x + w, origin.y + h});
        }
        FTypes::Rect size;
        // The size is asked for after attaching, and the view then takes it at its present top
        // left corner. With a parent the change goes through setChildFrame, so the parent takes
        // part in it.
        if (view2->getSize(&size) == kResultOk) {
            const URect wanted(frame.left, frame.top, frame.left + (size.right - size.left),
                               frame.top + (size.bottom - size.top));
            if (parent)
                parent->setChildFrame(this, wanted, true);
            else
                setFrame(wanted, true);
        }
        view2->release();
    }
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
    return UView::attached(parentView);
}

bool UPlugView::removed(UView* parentView) {
    // Idle time stops first, so that no idle call reaches the component once it has been removed.
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    // The component is removed while its frame is still set and can still use it during this call.
    plugView->removed();
    if (IPlugView2* view2 = extended()) {
        view2->setFrame(nullptr);
        view2->release();
    }
    // From here on sizeChanged leaves the native view alone, until another attach catches one.
    nativeView = nullptr;
    return UView::removed(parentView);
}

int32 UPlugView::resizeView(IPlugView* view, const FTypes::Rect* newSize) {
    if (view != plugView || !newSize) return kResultFalse;
    // Both differences must be taken before setFrame changes the frame. Going from 200 by 100 to
    // 250 by 90 gives dx 50 and dy -10, so each ancestor becomes 50 wider and 10 lower.
    const int32 dx = (newSize->right - newSize->left) - frame.getWidth();
    const int32 dy = (newSize->bottom - newSize->top) - frame.getHeight();
    const URect wanted(frame.left, frame.top, frame.left + (newSize->right - newSize->left),
                       frame.top + (newSize->bottom - newSize->top));
    if (wanted == frame) return kResultOk;
    setFrame(wanted, true);
    for (UView* ancestor = parent; ancestor; ancestor = ancestor->getParent()) {
        URect grown(ancestor->getFrame());
        grown.right += dx;
        grown.bottom += dy;
        // Without the suspension, resizing the ancestor could lay out its children again,
        // including the branch that already has its new size.
        ancestor->setChildLayoutSuspended(true);
        ancestor->setFrame(grown, true);
        ancestor->setChildLayoutSuspended(false);
    }
    return kResultOk;
}
