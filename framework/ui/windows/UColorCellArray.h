#pragma once

#include "framework/ui/controls/UControl.h"

// The 33 standard colours as colour cells in two rows; a click sets the value to the index of
// the entry under the mouse.
class UColorCellArray : public UControl {
    CM_DECLARE_CLASS(UColorCellArray, UControl)
    CM_DECLARE_CLONE(UColorCellArray)
public:
    static constexpr int32 kFirstRowCount = 16;

    UColorCellArray(const URect& rect, UValue* value);
    UColorCellArray(const UColorCellArray& other) = default;

    // (2 x client width) / 33; 0 for an array narrower than 17 pixels.
    int32 getCellWidth() const { return cellWidth; }

    bool mouseDown(const UPoint& where) override;
    bool isPickable() const override { return false; }

private:
    int32 cellWidth;
};
