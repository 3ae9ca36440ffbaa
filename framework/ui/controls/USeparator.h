#pragma once

#include "framework/ui/views/UView.h"

// A thin line between sections of a form, drawn by the scheme.
class USeparator : public UView {
    CM_DECLARE_CLASS(USeparator, UView)
    CM_DECLARE_CLONE(USeparator)
public:
    explicit USeparator(const URect& frame) : UView(frame) {}
    USeparator(const USeparator& other) : UView(other) {}

    bool drawBackground(const URect& frameRelativeRect) override;
    bool setFrame(const URect& rect, bool redraw) override;
};
