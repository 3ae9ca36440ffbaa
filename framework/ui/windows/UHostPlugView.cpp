#include "framework/ui/windows/UHostPlugView.h"

#include "framework/files/FTypesRect.h"
#include "framework/ui/windows/UChildWindow.h"

UHostPlugView::UHostPlugView(UView* shown) : view(shown) {
    if (view) view->addRef();
}

UHostPlugView::~UHostPlugView() {
    removed();
    if (view) view->release();
}

int32 UHostPlugView::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IPlugView)
    return CmObject::queryInterface(iid, obj);
}

int32 UHostPlugView::attached(void* parent) {
    if (window || !view) return 4;
    window = new UChildWindow(parent, view->getFrame(), 0, nullptr);
    // The window keeps its own reference until the view is removed again.
    window->addRef();
    view->setAttachment(int16(UView::kAttachMask));
    view->addRef();
    window->addView(view);
    window->show();
    return 0;
}

int32 UHostPlugView::removed() {
    if (!window) return 4;
    UChildWindow* closing = window;
    window = nullptr;
    if (closing->removeView(view)) view->release();
    closing->close();
    closing->release();
    return 0;
}

int32 UHostPlugView::onSize(FTypes::Rect* newSize) {
    if (!window || !newSize) return 1;
    window->resize(newSize->getWidth(), newSize->getHeight());
    return 0;
}
