#pragma once

#include "framework/ui/controls/UControl.h"

// A slider on a value.
class USlider : public UControl {
    CM_DECLARE_CLASS(USlider, UControl)
public:
    USlider(const URect& frame, int32 style, UValue* value) : UControl(frame, value), style(style) {}
    CmObject* clone() const override { return new USlider(*this); }

    int32 getStyle() const { return style; }

private:
    int32 style;
};
