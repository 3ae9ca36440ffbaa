#pragma once

#include "framework/ui/views/UView.h"
#include "framework/ui/views/UViewLayouter.h"

// A container that keeps its children laid out by its layouter: whenever a child comes, goes or
// asks for a new frame, and when the container itself changes size or joins a tree.
class URowColumn : public UView, public UViewLayouter {
    CM_DECLARE_CLASS(URowColumn, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    URowColumn() = default;
    URowColumn(const URect& frame, int32 layoutFlags) : UView(frame), UViewLayouter(layoutFlags) {}
    URowColumn(const URowColumn& other) : UView(other), UViewLayouter(other) {}
    CmObject* clone() const override { return new URowColumn(*this); }

    bool addView(UView* child) override;
    bool removeView(UView* child) override;
    bool sizeChanged(const URect& oldClientRect) override;
    bool setChildFrame(UView* child, const URect& frame, bool invalidate) override;
    void sizeToFit(int32 marginX, int32 marginY) override;
    bool attached(UView* parent) override;

    // A before view that is not a child leaves the new child at the end.
    bool insertViewBefore(UView* child, UView* before);
    bool insertViewAt(UView* child, int32 index);
    void setMargin(int32 x, int32 y);
    void setMargins(int32 marginX, int32 marginY, int32 spacingX, int32 spacingY);

    void relayout() { layout(this); }

private:
    // Moves the last child to the position, keeping the list's own bookkeeping.
    void moveLastChild(int32 index);
};
