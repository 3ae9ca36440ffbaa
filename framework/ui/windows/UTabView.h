#pragma once

#include "framework/ui/views/UView.h"

class UValue;

// Panes behind a row of tabs, the value choosing the pane shown. It keeps its settings; the tabs
// come with the window manager's standard views.
class UTabView : public UView {
    CM_DECLARE_CLASS(UTabView, UView)
public:
    UTabView(const URect& frame, int32 style) : UView(frame), style(style) {}
    UTabView(const UTabView& other) : UView(other), style(other.style), tabWidth(other.tabWidth) {}
    CmObject* clone() const override { return new UTabView(*this); }
    int32 getStyle() const { return style; }
    // Not counted, as for every view bound to a controller's value.
    void setValue(UValue* chosen) { value = chosen; }
    UValue* getValue() const { return value; }
    void setTabWidth(int32 width) { tabWidth = width; }
    int32 getTabWidth() const { return tabWidth; }

private:
    int32 style;
    UValue* value = nullptr;
    int32 tabWidth = -1;
};
