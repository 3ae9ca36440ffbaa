#pragma once

#include "framework/ui/views/UView.h"

class UValue;

// An area whose value follows the pointer over it. It keeps its settings; the tracking comes with
// the window manager's standard views.
class UHoverPad : public UView {
    CM_DECLARE_CLASS(UHoverPad, UView)
public:
    UHoverPad(const URect& frame, UValue* value, int32 style) : UView(frame), value(value), style(style) {}
    UHoverPad(const UHoverPad& other) : UView(other), value(other.value), style(other.style) {}
    CmObject* clone() const override { return new UHoverPad(*this); }
    UValue* getValue() const { return value; }
    int32 getStyle() const { return style; }

private:
    UValue* value;
    int32 style;
};
