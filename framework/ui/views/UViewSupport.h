#pragma once

#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UWindow.h"

// The view's scheme; before the application has set one the standard scheme serves.
inline UScheme* schemeOrStandard(const UView* view) {
    UScheme* scheme = view ? view->getScheme() : UScheme::getCurrentScheme();
    return scheme ? scheme : UScheme::getSystemScheme();
}

// Paints what waits in the window's update region now, as the window's own update pass does;
// nothing while its drawing is suspended.
inline void paintPendingUpdate(UWindow* window) {
    if (!window || window->isDrawingSuspended()) return;
    const URect dirty(window->getDirtyRect());
    if (dirty.isEmpty()) return;
    window->clearDirtyRect();
    window->drawContent(dirty);
}
