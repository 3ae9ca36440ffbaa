#pragma once

#include "framework/ui/application/UHIView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatWindows.h"

// What a window waits to draw: its root view's marks, or the invalid area of a window without
// compositing. Empty without a native window.
inline plat::WinRect& pendingUpdateArea(UWindow* window) {
    static plat::WinRect none;
    none = {};
    auto* native = static_cast<plat::WindowRef>(window ? window->getNativeWindow() : nullptr);
    if (!native) return none;
    if (auto* root = static_cast<UHIView*>(window->getRootView()))
        if (plat::NativeView* view = root->getView()) return view->needsDisplay;
    return native->invalid;
}

inline bool hasPendingUpdate(UWindow* window) {
    const plat::WinRect& area = pendingUpdateArea(window);
    return area.right > area.left && area.bottom > area.top;
}

inline void clearPendingUpdate(UWindow* window) {
    pendingUpdateArea(window) = {};
}
