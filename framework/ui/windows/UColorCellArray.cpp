/*
 * Lays out one framed colour cell for each standard colour in two rows, and turns a click into an
 * index by dividing the mouse position by the cell width.
 */
#include "framework/ui/windows/UColorCellArray.h"

#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/windows/UColorCell.h"

UColorCellArray::UColorCellArray(const URect& rect, UValue* value)
    : UControl(rect, value), cellWidth((2 * getWidth()) / UColor::kStandardColorCount) {
    const int32 w = cellWidth, h = rect.getHeight() / 2;
    const URect& client = getClientRect();
    URect frameRect(client.left, client.top, client.left + w, client.top + h);
    const URect cellRect(0, 0, w - 5, h - 5);
    for (int32 i = 0; i < UColor::kStandardColorCount; ++i) {
        auto* frame = new UFrame(frameRect, 3);
        addView(frame);
        frameRect.offsetBy(w, 0);
        frame->addView(new UColorCell(cellRect, UColor(i), 0));
        // After entry 15 the frame jumps to the start of the lower row, which takes the other 17
        // entries.
        if (i == kFirstRowCount - 1) frameRect = URect(0, client.top + h, w, client.top + 2 * h);
    }
}

bool UColorCellArray::mouseDown(const UPoint& where) {
    // Narrower than 17 pixels the cells have no width: every click is the first entry of its row.
    int32 index = cellWidth > 0 ? where.x / cellWidth : 0;
    // With cells 22 wide, a click at x = 50 in the lower half gives 50 / 22 = 2, then 2 + 16 = 18.
    if (where.y > getHeight() / 2) index += kFirstRowCount;
    if (UValue* value = getValue()) value->setAndNotify(index);
    return true;
}
