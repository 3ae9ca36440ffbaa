#pragma once

#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UWindow.h"

// The view's scheme; before the application has set one the standard scheme serves.
inline UScheme* schemeOrStandard(const UView* view) {
    UScheme* scheme = view ? view->getScheme() : UScheme::getCurrentScheme();
    return scheme ? scheme : UScheme::getSystemScheme();
}
