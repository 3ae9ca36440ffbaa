#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/views/UView.h"

class UFilmStrip;
class UValue;

// A scale of segments drawn from two film strips, lit up to the value (of the maximum value when
// there is one). It keeps its settings (the strips are the description's); the drawing comes
// with the skin bitmap resources.
class UBitmapScale : public UView {
    CM_DECLARE_CLASS(UBitmapScale, UView)
public:
    UBitmapScale(const URect& frame, UValue* value, UValue* maximum, int32 style, UFilmStrip* strip,
                 UFilmStrip* background, const UPoint& offset)
        : UView(frame), value(value), maximum(maximum), style(style), strip(strip), background(background),
          offset(offset) {}
    UBitmapScale(const URect& frame, UValue* value, int32 style, UFilmStrip* strip, UFilmStrip* background,
                 const UPoint& offset)
        : UBitmapScale(frame, value, nullptr, style, strip, background, offset) {}
    UBitmapScale(const UBitmapScale& other) = default;
    CmObject* clone() const override { return new UBitmapScale(*this); }
    UValue* getValue() const { return value; }
    UValue* getMaximum() const { return maximum; }
    int32 getStyle() const { return style; }
    UFilmStrip* getStrip() const { return strip; }
    UFilmStrip* getBackgroundStrip() const { return background; }
    const UPoint& getOffset() const { return offset; }
    void setSegmentSize(int32 size) { segmentSize = size; }
    int32 getSegmentSize() const { return segmentSize; }

private:
    UValue* value;
    UValue* maximum;
    int32 style;
    UFilmStrip* strip;
    UFilmStrip* background;
    UPoint offset;
    int32 segmentSize = 1;
};
