#pragma once

#include "framework/foundation/FTypes.h"

class URect;
class UView;

// Arranges the children of a container view in a row, a column, a wrapped flow, equal slices or
// table columns, and fits the container around them. Container views inherit it beside UView and
// call it when children come, go or change size and when their own size changes.
class UViewLayouter {
public:
    enum : int32 {
        kHorizontal = 0x1,
        kVertical = 0x2,
        kNoAutoSize = 0x8,
        kWordWrap = 0x10,
        kClip = 0x20,
        kClipFirst = 0x40,
        kEqualSize = 0x100,
        kEqualDivision = 0x200,
        kTable = 0x400
    };

    explicit UViewLayouter(int32 mode = 0) : mode(mode) {}

    void setMode(int32 value) { mode = value; }
    int32 getMode() const { return mode; }
    // Margin and spacing become the same on each axis.
    void setMargin(int32 x, int32 y) { setMargins(x, y, x, y); }
    void setMargins(int32 marginX, int32 marginY, int32 spacingX, int32 spacingY);

    void layout(UView* container);
    // The container's reaction to its own size change; a linear layout is not redone.
    void sizeChanged(UView* container, const URect& oldClientRect);
    void sizeToFit(UView* container, int32 marginX, int32 marginY);

    // Hides the children that pass the far edge and shows those that fit again.
    void hideOverflow(UView* container);
    void layoutFlow(UView* container);
    // Gives the children of the container's row-and-column children the widths of table columns.
    void alignTable(UView* container);
    void sizeToFitFlow(UView* container);

    int32 marginX = 0;
    int32 marginY = 0;
    int32 spacingX = 0;
    int32 spacingY = 0;
    // Fixed pitch along the main axis; -1: each child's own size.
    int32 cellSize = -1;
    int32 mode = 0;
    bool suspended = false;

private:
    bool horizontal() const { return (mode & kHorizontal) != 0; }
    void layoutLinear(UView* container);
    void layoutEqual(UView* container);
    // Applies the container's new frame through its parent when it has one.
    static void applyContainerFrame(UView* container, const URect& frame, bool suspendChildren);
};
