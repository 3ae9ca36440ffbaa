#pragma once

#include "framework/ui/views/UView.h"

class UBitmap;
class UValue;

// A bitmap whose frame follows a value. It keeps its settings (the bitmap is the description's);
// the drawing comes with the skin bitmap resources.
class UBitmapDisplay : public UView {
    CM_DECLARE_CLASS(UBitmapDisplay, UView)
public:
    UBitmapDisplay(const URect& frame, UValue* value, UBitmap* bitmap) : UView(frame), value(value), bitmap(bitmap) {}
    UBitmapDisplay(const UBitmapDisplay& other) : UView(other), value(other.value), bitmap(other.bitmap) {}
    CmObject* clone() const override { return new UBitmapDisplay(*this); }
    UValue* getValue() const { return value; }
    UBitmap* getBitmap() const { return bitmap; }

private:
    UValue* value;
    UBitmap* bitmap;
};
