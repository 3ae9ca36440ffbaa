#pragma once

#include "framework/ui/menus/USwitchBase.h"

// A switch drawn by the scheme as a flat or beveled button with an optional icon and title (the
// view's name); with "nodraw" it shows only while hot or on. It never resizes itself.
class UTransparentButton : public USwitchBase {
    CM_DECLARE_CLASS(UTransparentButton, USwitchBase)
public:
    UTransparentButton() = default;
    UTransparentButton(const URect& frame, UBitmap* icon, int32 style);
    UTransparentButton(const URect& frame, const char* title, int32 style);
    UTransparentButton(const URect& frame, UValue* value, UBitmap* icon, int32 style, const char* title);
    UTransparentButton(const UTransparentButton& other) = default;
    CmObject* clone() const override { return new UTransparentButton(*this); }

    // Whether anything is drawn in the present state.
    bool isDrawn() const;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;

private:
    bool isHot() const;
    bool isOn() const;
};
