#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/URect.h"

#include <vector>

class CmIterator;
class UView;

// Places controls row by row in an area of a container: labels, buttons, text fields, frames,
// lists and separators, each row left to right, right to left, centred or distributed. Without
// a container it only computes rects.
class UFormLayouter : public CmObject {
    CM_DECLARE_CLASS(UFormLayouter, CmObject)
    CM_DECLARE_CLONE(UFormLayouter)
public:
    enum : int16 { kCentred = 0, kLeftToRight = 1, kRightToLeft = 2, kDistributed = 3 };

    UFormLayouter() = default;
    // The container's whole area, with the container's scheme metrics.
    explicit UFormLayouter(UView* container);
    UFormLayouter(const UFormLayouter& other) = default;

    // Spacing, row height and alignment from the scheme, x and y at the area's top left.
    void reset();
    void setArea(const URect& rect) { area = rect; }
    void setSpacing(int32 value) { spacing = value; }
    void setRowHeight(int32 height) { rowHeight = height; }
    void setAlignment(int16 value);

    void placeItem(int32 width, URect& out);
    void placeRest(URect& out);
    // The room below the current row; answers its left edge.
    int32 bodyRect(URect& out) const;
    void halfRowDown();
    void rowDown();
    void halfRowUp();
    void rowUp();
    void down(int32 n);
    void up(int32 n);
    // The next items go to the bottom, h high (-1: a row); the current y is kept for bodyRect.
    void bottomAlign(int32 h);
    void topAlign();
    // Every rect in one row, each width wide and a row high.
    void placeRow(int32 width, std::vector<URect*>& rects);

    UView* addLabel(int32 width, const char* text, int16 attachment);
    UView* addLabelFit(const char* text, int16 attachment);
    UView* addButton(int32 width, const char* title, int16 attachment, int32 style);
    UView* addButtonDefault(const char* title, int16 attachment, int32 style);
    UView* addTextEdit(int32 width, int32 titleWidth, const char* name, const char* text, int16 attachment);
    UView* addTextEditFull(int32 titleWidth, const char* name, const char* text, int16 attachment);
    UView* addSeparator();
    UView* addFrame(int32 width, int32 height, int32 style, const char* name);
    UView* addFrameFull(int32 height, int32 style, const char* name);
    UView* addStringList(int32 width, int32 height);
    UView* addStringListFull(int32 height);

    // Gives every view of the iterator the width of the widest (at least minWidth), adding each
    // to the parent when one is given; answers the largest right edge. Deletes the iterator.
    static int32 equalizeWidths(CmIterator* views, UView* parent, int32 minWidth);

    const URect& getArea() const { return area; }
    int32 getX() const { return x; }
    int32 getY() const { return y; }
    int32 getRowHeight() const { return rowHeight; }
    int32 getSpacing() const { return spacing; }
    int16 getAlignment() const { return alignment; }

private:
    void resetX();
    int32 metric(int32 index) const;
    UView* add(UView* view, int16 attachment);

    URect area;
    int32 x = 0;
    int32 y = 0;
    int32 rowHeight = 0;
    int32 spacing = 0;
    int32 savedY = -1;
    int16 alignment = kLeftToRight;
    UView* container = nullptr;
};
