#pragma once

#include "framework/ui/menus/UTextDisplay.h"

// The one-click sibling of the option menu: it shows its value's text, and every click moves the
// value on to its next entry, from the last back to the first.
class UOptionToggle : public UTextDisplay {
    CM_DECLARE_CLASS(UOptionToggle, UTextDisplay)
public:
    // A missing value becomes an own two-state value; the toggle fits itself to its title.
    UOptionToggle(const URect& frame, int32 style, UValue* value, const char* name, int32 displayWidth = -1);
    UOptionToggle(const UOptionToggle& other) : UTextDisplay(other) {}
    CmObject* clone() const override { return new UOptionToggle(*this); }

    // The next entry; with edit brackets the bracket stays open until the button goes up.
    bool mouseDown(const UPoint& where) override;
    bool drawBackground(const URect& frameRelativeRect) override {
        return UTextDisplay::drawBackground(frameRelativeRect);
    }
    bool isPickable() const override { return true; }

protected:
    UOptionToggle() = default;
};
