#pragma once

#include "framework/ui/views/UView.h"

// A grid of equal cells, along the rows or down the columns.
class USubRects {
public:
    enum : int16 { kColumnOrder = 1 };

    USubRects(int16 perLine, int16 count, int16 cellWidth, int16 cellHeight, int16 order);
    virtual ~USubRects() = default;

    virtual void getCellRect(URect& out, int16 index) const;
    // The union of every cell; empty for no cells.
    virtual void getBounds(URect& out) const;

    int16 getPerLine() const { return perLine; }
    int16 getCount() const { return count; }

protected:
    // At least 1, so that a grid made with 0 or fewer per line still has lines.
    int16 perLine;
    int16 count;
    int16 cellWidth;
    int16 cellHeight;
    int16 order;
};

// A view made of a grid whose cells a subclass draws; it can run itself as a press-drag-release
// pop-up that answers the cell under the mouse when the button changes.
class USubRectView : public UView, public USubRects {
public:
    USubRectView(int16 perLine, int16 count, int16 cellWidth, int16 cellHeight, int16 order);

    // Draws the cell in its normal or highlighted look; index -1 (no cell) draws nothing.
    virtual void drawCell(int16 index, bool highlighted) = 0;
    bool draw(const URect& updateRect) override;
    // The grid in a pop-up at the screen point, moved to fit the desktop; the cell under the
    // mouse when its button state changed, or -1.
    int16 trackPopup(const UPoint& where);
    // The first cell containing the point (view coordinates), or -1.
    int16 findCell(const UPoint& where) const;
};
