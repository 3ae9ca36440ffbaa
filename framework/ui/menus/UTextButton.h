#pragma once

#include "framework/ui/controls/UControl.h"

// A push button with a title; the title is its name.
class UTextButton : public UControl {
    CM_DECLARE_CLASS(UTextButton, UControl)
public:
    UTextButton(const URect& frame, int32 style, UValue* value, const char* title)
        : UControl(frame, value, title), style(style) {}
    CmObject* clone() const override { return new UTextButton(*this); }

    int32 getStyle() const { return style; }

private:
    int32 style;
};
