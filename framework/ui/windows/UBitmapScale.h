#pragma once

#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UMarkerValue.h"
#include "framework/ui/drawing/UPoint.h"

#include <algorithm>

class UBitmap;

// Shows its value as a bar: the filled part from the bitmap, in steps of the segment size, the
// rest from the background drawn at the offset, and a one-segment marker at a second value (a
// maximum or peak) when it has one. With "manipulate" the mouse drags the value.
class UBitmapScale : public UControl {
    CM_DECLARE_CLASS(UBitmapScale, UControl)
public:
    enum : int32 { kVertical = 0x1, kManipulate = 0x2 };

    UBitmapScale();
    // Holds references to both bitmaps; the scale follows the marker value (not counted) until
    // it goes away.
    UBitmapScale(const URect& frame, UValue* value, UValue* marker, int32 style, UBitmap* bitmap, UBitmap* background,
                 const UPoint& offset);
    UBitmapScale(const URect& frame, UValue* value, int32 style, UBitmap* bitmap, UBitmap* background,
                 const UPoint& offset)
        : UBitmapScale(frame, value, nullptr, style, bitmap, background, offset) {}
    UBitmapScale(const UBitmapScale& other);
    UBitmapScale& operator=(const UBitmapScale&) = delete;
    ~UBitmapScale() override;
    CmObject* clone() const override { return new UBitmapScale(*this); }

    bool isVertical() const { return (style & kVertical) != 0; }
    int32 getStyle() const { return style; }
    UValue* getMarkerValue() const { return marker.get(); }
    UBitmap* getBitmap() const { return bitmap; }
    UBitmap* getBackgroundBitmap() const { return background; }
    const UPoint& getOffset() const { return offset; }
    // Sizes below 1 are 1: the bar steps by at least a pixel.
    void setSegmentSize(int32 size) { segmentSize = std::max(size, int32(1)); }
    int32 getSegmentSize() const { return segmentSize; }

    // The value's normalised value; 0 without one.
    virtual float getFill() const;
    // The marker value's normalised value; 0 without one.
    virtual float getMarker() const;
    // The bitmap's part that shows the fill, and the marker's segment (empty without marker).
    URect getFilledRect() const;
    URect getMarkerRect() const;

    void update(CmObject* sender, int32 message) override;
    // The wheel never changes a scale.
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool isPickable() const override { return (style & kManipulate) != 0; }
    bool takesInput() const override { return (style & kManipulate) != 0; }

private:
    // The bar's length in pixels for a normalised value, a whole number of segments.
    int32 barLength(float normalized) const;
    int32 bitmapLength() const;

    int32 segmentSize = 1;
    UMarkerValue marker{this};
    UBitmap* bitmap = nullptr;
    UBitmap* background = nullptr;
    UPoint offset;
    int32 style = 0;
};
