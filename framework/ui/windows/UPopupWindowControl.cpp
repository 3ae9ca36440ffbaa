/*
 * Turns a click into a tracked grid pop-up and writes the picked cell's index to the value, whose
 * range the constructor fits to the grid.
 */
#include "framework/ui/windows/UPopupWindowControl.h"

#include "framework/ui/values/UValue.h"
#include "framework/ui/windows/USubRectView.h"

UPopupWindowControl::UPopupWindowControl(const URect& frame, const char* name, USubRectView* grid, UValue* value)
    : UOptionMenu(frame, kSizeDisplay, value, name, 0), grid(grid) {
    if (UValue* own = getValue()) {
        own->setMin(0);
        // A grid of 12 cells allows 0 to 11; without a grid only 0 is left.
        own->setMax(grid ? grid->getCount() - 1 : 0);
    }
}

UPopupWindowControl::~UPopupWindowControl() {
    if (grid) grid->release();
}

bool UPopupWindowControl::drawBackground(const URect& frameRelativeRect) {
    return UOptionMenu::drawBackground(frameRelativeRect);
}

bool UPopupWindowControl::redraw(const URect& rect) {
    return UView::redraw(rect);
}

bool UPopupWindowControl::mouseDown(const UPoint&) {
    if (!grid) return true;
    UPoint where(0, 18);
    localToGlobal(where);
    const int16 chosen = grid->trackPopup(where);
    // A result of -1 means no cell was picked, so the value stays untouched.
    if (chosen >= 0)
        if (UValue* value = getValue()) value->setAndNotify(chosen);
    return true;
}
