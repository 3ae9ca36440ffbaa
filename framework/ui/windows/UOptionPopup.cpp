/*
 * Takes clicks on behalf of a subclass's pop-up and swallows them while the value is missing or
 * disabled.
 */
#include "framework/ui/windows/UOptionPopup.h"

#include "framework/ui/values/UValue.h"

bool UOptionPopup::redraw(const URect& rect) {
    return UTextDisplay::redraw(rect);
}

bool UOptionPopup::mouseDown(const UPoint&) {
    UValue* value = getValue();
    if (!value || !value->isEnabled()) return true;
    return showPopup();
}
