/*
 * Takes points and rectangles through a whole-number scale and offset, one pair for each axis, and
 * changes the caller's value in place.
 */
#include "framework/ui/drawing/UTransform2D.h"

namespace {

// Scales first, then adds the offset: 10 with scale 2 and offset 5 gives 25.
int32 mapCoordinate(int32 value, int32 scale, int32 offset) {
    return (scale == 1 ? value : value * scale) + offset;
}

// A scale of 0 would divide by zero; such a transform maps everything onto its offset, so leave the value.
int32 unmapCoordinate(int32 value, int32 scale, int32 offset) {
    return (scale == 1 || scale == 0 ? value : value / scale) - offset;
}

} // namespace

void UTransform2D::mapPoint(FTypes::Point& p) const {
    p.x = mapCoordinate(p.x, scaleX, offsetX);
    p.y = mapCoordinate(p.y, scaleY, offsetY);
}

// Edges are mapped one by one and not reordered, so a negative scale swaps the sides and leaves
// left greater than right.
void UTransform2D::mapRect(FTypes::Rect& r) const {
    r.left = mapCoordinate(r.left, scaleX, offsetX);
    r.right = mapCoordinate(r.right, scaleX, offsetX);
    r.top = mapCoordinate(r.top, scaleY, offsetY);
    r.bottom = mapCoordinate(r.bottom, scaleY, offsetY);
}

void UTransform2D::unmapPoint(FTypes::Point& p) const {
    p.x = unmapCoordinate(p.x, scaleX, offsetX);
    p.y = unmapCoordinate(p.y, scaleY, offsetY);
}

void UTransform2D::unmapRect(FTypes::Rect& r) const {
    r.left = unmapCoordinate(r.left, scaleX, offsetX);
    r.right = unmapCoordinate(r.right, scaleX, offsetX);
    r.top = unmapCoordinate(r.top, scaleY, offsetY);
    r.bottom = unmapCoordinate(r.bottom, scaleY, offsetY);
}
