#pragma once

#include "framework/ui/controls/UControl.h"

// A push button with a title; the title is its name. Without a value it makes an integer value
// 0..1, which a click sets to its maximum and announces to the value's controller.
class UTextButton : public UControl {
    CM_DECLARE_CLASS(UTextButton, UControl)
public:
    UTextButton(const URect& frame, int32 style, UValue* value, const char* title);
    CmObject* clone() const override { return new UTextButton(*this); }

    int32 getStyle() const { return style; }
    bool mouseDown(const UPoint& where) override;
    bool draw(const URect& updateRect) override;

private:
    int32 style;
};
