#pragma once

#include "framework/ui/controls/UControl.h"

// A scroll bar on a scroll value (style 0 horizontal, 1 vertical).
class UScrollBar : public UControl {
    CM_DECLARE_CLASS(UScrollBar, UControl)
public:
    UScrollBar(const URect& frame, int32 style, UValue* value) : UControl(frame, value), style(style) {}
    CmObject* clone() const override { return new UScrollBar(*this); }

    int32 getStyle() const { return style; }

private:
    int32 style;
};
