#pragma once

#include "framework/ui/menus/UOptionMenu.h"

// An option menu whose click opens whatever its subclass pops up instead of a menu.
class UOptionPopup : public UOptionMenu {
    CM_DECLARE_CLASS(UOptionPopup, UOptionMenu)
public:
    UOptionPopup(const URect& frame, int32 style, UValue* value, const char* name, int32 titleWidth)
        : UOptionMenu(frame, style, value, name, titleWidth) {}
    UOptionPopup(const UOptionPopup& other) = default;

    // Opens the subclass's pop-up; whether the click was handled.
    virtual bool showPopup() = 0;

    // The text display's redraw, which the option menu's invisible style does not suppress.
    bool redraw(const URect& rect) override;
    // Each subclass copies itself.
    CmObject* clone() const override = 0;
    // The pop-up while the value is enabled; otherwise the click is taken without effect.
    bool mouseDown(const UPoint& where) override;
};
