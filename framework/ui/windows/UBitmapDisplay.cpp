/*
 * Paints the part of a tall bitmap that belongs to the control's current value. getSourceRect
 * turns the value into a rectangle, which draw copies to the view's origin, and redraw decides
 * between painting now and invalidating.
 */
#include "framework/ui/windows/UBitmapDisplay.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"

#include <algorithm>

UBitmapDisplay::UBitmapDisplay() = default;

UBitmapDisplay::UBitmapDisplay(const URect& frame, UValue* v, UBitmap* shown) : UControl(frame, v), bitmap(shown) {
    if (bitmap) bitmap->addRef();
}

UBitmapDisplay::UBitmapDisplay(const UBitmapDisplay& other) : UControl(other), bitmap(other.bitmap) {
    if (bitmap) bitmap->addRef();
}

UBitmapDisplay::~UBitmapDisplay() {
    releaseObject(bitmap);
}

URect UBitmapDisplay::getSourceRect() const {
    if (!bitmap) return URect();
    // A range of no steps (or a reversed one) still has one band.
    const int64 bands = std::max<int64>(int64(getMax()) - getMin() + 1, 1);
    const int64 index = int64(getIntValue()) - getMin();
    const int64 band = bitmap->getHeight() / bands;
    const int64 top = index * band;
    return URect(0, int32(top), getWidth(), int32(top + getHeight()));
}

bool UBitmapDisplay::draw(const URect&) {
    if (!bitmap || getWidth() <= 0 || getHeight() <= 0) return true;
    UDrawPort port(this);
    port.drawBitmapRect(bitmap, getSourceRect(), URect(0, 0, getWidth(), getHeight()), UBitmap::kModeCopy);
    return true;
}

bool UBitmapDisplay::redraw(const URect& rect) {
    if (!isVisible()) return false;
    if (!isDrawingSuspended() && bitmap && !bitmap->hasTransparentColor()) return draw(rect);
    invalidate(rect);
    return true;
}
