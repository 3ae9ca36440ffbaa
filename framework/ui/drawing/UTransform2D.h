#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

// The integer mapping between a view's drawing coordinates and its device: x' = x * scaleX + offsetX.
// Draw ports read and write the fields directly.
class UTransform2D : public CmObject {
    CM_DECLARE_CLASS(UTransform2D, CmObject)
    CM_DECLARE_CLONE(UTransform2D)
public:
    int32 offsetX = 0;
    int32 offsetY = 0;
    int32 scaleX = 1;
    int32 scaleY = 1;

    UTransform2D() = default;
    explicit UTransform2D(const FTypes::Point& origin) : offsetX(origin.x), offsetY(origin.y) {}
    UTransform2D(const UTransform2D& other)
        : CmObject(other), offsetX(other.offsetX), offsetY(other.offsetY), scaleX(other.scaleX), scaleY(other.scaleY) {}

    void reset() {
        offsetX = offsetY = 0;
        scaleX = scaleY = 1;
    }
    void translate(const FTypes::Point& delta) {
        offsetX += delta.x;
        offsetY += delta.y;
    }
    void mapPoint(FTypes::Point& p) const;
    void mapRect(FTypes::Rect& r) const;
    // Divides by the scale first (truncating), then subtracts the offset: the exact inverse only at scale 1.
    void unmapPoint(FTypes::Point& p) const;
    void unmapRect(FTypes::Rect& r) const;
};
