/*
 * Wraps a view so that it can live inside another window. attached() builds a child window around
 * the view, removed() takes the view out and closes that window, and the size, key and focus calls
 * in between are passed to it. The window pointer is set just for that span, so those calls test
 * it first and refuse when it is null.
 */
#include "framework/ui/windows/UHostPlugView.h"

#include "framework/files/FTypesRect.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/windows/UChildWindow.h"

UHostPlugView::UHostPlugView(UView* shown) : view(shown) {
    if (view) view->addRef();
}

UHostPlugView::~UHostPlugView() {
    removed();
    if (view) view->release();
    if (frame) frame->release();
}

UView* UHostPlugView::takeView() {
    UView* taken = view;
    view = nullptr;
    return taken;
}

int32 UHostPlugView::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IPlugView)
    CM_QUERY_INTERFACE(iid, obj, IPlugView2)
    return CmObject::queryInterface(iid, obj);
}

int32 UHostPlugView::attached(void* parent) {
    if (window || !view) return 4;
    window = new UChildWindow(parent, view->getFrame(), 0, nullptr);
    // The window keeps its own reference until the view is removed again.
    window->addRef();
    view->setAttachment(int16(UView::kAttachMask));
    // This reference belongs to the stay in the child window, apart from the constructor's own;
    // removed() gives it back once removeView() succeeds.
    view->addRef();
    window->addView(view);
    window->show();
    return 0;
}

int32 UHostPlugView::removed() {
    if (!window) return 4;
    UChildWindow* closing = window;
    // Cleared before closing, so a call that arrives meanwhile, or a second removed(), finds
    // nothing attached.
    window = nullptr;
    if (closing->removeView(view)) view->release();
    closing->close();
    closing->release();
    return 0;
}

int32 UHostPlugView::onSize(FTypes::Rect* newSize) {
    if (!window) return 4;
    if (!newSize) return kInvalidArgument;
    window->resize(newSize->getWidth(), newSize->getHeight());
    return 0;
}

int32 UHostPlugView::onKeyDown(int8 character, uint8 virtualKey, uint8 modifiers) {
    if (!window) return kResultFalse;
    return window->keyDown(UKeyCode(char(character), virtualKey, modifiers)) ? kResultOk : kResultFalse;
}

int32 UHostPlugView::onKeyUp(int8 character, uint8 virtualKey, uint8 modifiers) {
    if (!window) return kResultFalse;
    return window->keyUp(UKeyCode(char(character), virtualKey, modifiers)) ? kResultOk : kResultFalse;
}

int32 UHostPlugView::onFocus(bool gained) {
    if (!window) return 4;
    if (gained)
        window->focusGained();
    else
        window->focusLost();
    return 0;
}

int32 UHostPlugView::getSize(FTypes::Rect* size) {
    if (!size) return kInvalidArgument;
    // The window is measured while there is one, as onSize() changes the window. A frame of (10,
    // 20, 110, 70) is reported as {0, 0, 100, 50}.
    const UView* measured = window ? static_cast<const UView*>(window) : view;
    if (!measured) return 4;
    *size = FTypes::Rect(0, 0, measured->getFrame().getWidth(), measured->getFrame().getHeight());
    return 0;
}

int32 UHostPlugView::setFrame(IPlugFrame* newFrame) {
    // The new frame is referenced before the old one is released, so setting the same frame again
    // cannot drop its last reference.
    if (newFrame) newFrame->addRef();
    if (frame) frame->release();
    frame = newFrame;
    return 0;
}
