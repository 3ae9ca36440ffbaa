#pragma once

#include "framework/ui/controls/UControl.h"

class UBitmap;

// Shows one band of a tall bitmap chosen by its value: band i (bands stacked from the top, one
// per step of the value's range) for value min + i, cut to the view's size.
class UBitmapDisplay : public UControl {
    CM_DECLARE_CLASS(UBitmapDisplay, UControl)
public:
    UBitmapDisplay();
    // Holds a reference to the bitmap; without one nothing is drawn.
    UBitmapDisplay(const URect& frame, UValue* value, UBitmap* bitmap);
    UBitmapDisplay(const UBitmapDisplay& other);
    UBitmapDisplay& operator=(const UBitmapDisplay&) = delete;
    ~UBitmapDisplay() override;
    CmObject* clone() const override { return new UBitmapDisplay(*this); }

    UBitmap* getBitmap() const { return bitmap; }
    // The band's part of the bitmap for the current value; empty without a bitmap.
    URect getSourceRect() const;

    bool draw(const URect& updateRect) override;
    // Paints at once unless a transparent colour needs the background drawn first.
    bool redraw(const URect& rect) override;
    bool isPickable() const override { return false; }
    bool takesInput() const override { return false; }

private:
    UBitmap* bitmap = nullptr;
};
