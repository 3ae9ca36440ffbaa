#pragma once

#include "framework/ui/views/UView.h"

class UValue;

// A view that shows the one child its value chooses. It keeps its settings; the choosing comes
// with the window manager's standard views.
class UAlternateView : public UView {
    CM_DECLARE_CLASS(UAlternateView, UView)
public:
    UAlternateView(const URect& frame, UValue* value, int32 style) : UView(frame), value(value), style(style) {}
    UAlternateView(const UAlternateView& other) : UView(other), value(other.value), style(other.style) {}
    CmObject* clone() const override { return new UAlternateView(*this); }
    // Not counted: the controller that owns the value outlives the views bound to it.
    UValue* getValue() const { return value; }
    int32 getStyle() const { return style; }

private:
    UValue* value;
    int32 style;
};
