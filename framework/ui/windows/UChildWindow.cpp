#include "framework/ui/windows/UChildWindow.h"

#include "framework/ui/application/UHIView.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <cstdint>

bool UChildWindow::setContentSize(int32 width, int32 height) {
    if (width != getWidth() || height != getHeight()) {
        frame.right = frame.left + width;
        frame.bottom = frame.top + height;
        sizeNativeWindow(width, height);
        updateClientRect();
    }
    return true;
}

void UChildWindow::resizeTo(int32 width, int32 height) {
    if (width == getWidth() && height == getHeight()) return;
    frame = URect(0, 0, width, height);
    sizeNativeWindow(width, height);
    updateClientRect();
    // The child window places its root view itself: it takes the new size too, else a window
    // that grows draws only what it first had.
    if (auto* root = static_cast<UHIView*>(getRootView()))
        if (plat::NativeView* view = root->getView())
            view->frame = {0, 0, clientRect.getWidth(), clientRect.getHeight()};
}

void UChildWindow::sizeNativeWindow(int32 width, int32 height) {
    auto* window = static_cast<plat::WindowRef>(getNativeWindow());
    if (!window) return;
    plat::WinRect content = plat::getWindowBounds(window, plat::kContentRegion);
    content.right = content.left + std::max<int32>(1, width);
    content.bottom = content.top + std::max<int32>(1, height);
    plat::setWindowBounds(window, plat::kContentRegion, content);
}

uint64 UChildWindow::getHostWindowId() const {
    return uint64(reinterpret_cast<std::uintptr_t>(hostWindow));
}

bool UChildWindow::createNativeWindow() {
    if (!hostWindow) return createNativeWindowOfClass(plat::kWindowDocument, attributesFromStyle());
    // The host draws the frame: a window without one, which only the host's window moves.
    const uint32 attributes = attributesFromStyle() & (plat::kAttrCompositing | plat::kAttrAsyncDrag);
    if (!createNativeWindowOfClass(plat::kWindowSimple, attributes)) return false;
    plat::setWindowHostWindow(static_cast<plat::WindowRef>(getNativeWindow()), getHostWindowId());
    return true;
}
