#pragma once

#include "framework/ui/views/UView.h"

// A group box around its children.
class UFrame : public UView {
    CM_DECLARE_CLASS(UFrame, UView)
public:
    UFrame(const URect& frame, int32 style) : UView(frame), style(style) {}
    CmObject* clone() const override { return new UFrame(*this); }
    int32 getStyle() const { return style; }

private:
    int32 style;
};
