#pragma once

#include "framework/ui/views/UView.h"

// A view that places its content by its alignment bits. It keeps its settings; the placing
// comes with the window manager's standard views.
class UAlignView : public UView {
    CM_DECLARE_CLASS(UAlignView, UView)
public:
    UAlignView(const URect& frame, int32 alignment) : UView(frame), alignment(alignment) {}
    UAlignView(const UAlignView& other) : UView(other), alignment(other.alignment) {}
    CmObject* clone() const override { return new UAlignView(*this); }
    int32 getAlignment() const { return alignment; }

private:
    int32 alignment;
};
