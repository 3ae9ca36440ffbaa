/*
 * Draws a value as two adjoining rectangles, filled and empty, plus an optional marker line, and
 * leaves the painting to the draw function. Changes of the marker reach update(), which calls
 * redraw(); that paints at once or, while drawing is suspended, marks the area for later. Without
 * a draw function the draw methods report success and paint nothing.
 */
#include "framework/ui/controls/UBarScale.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/values/UValue.h"

UBarScale::UBarScale() = default;

UBarScale::UBarScale(const URect& frame, int32 style, DrawFunc drawFunc, UValue* value, UValue* markerValue)
    : UControl(frame, value), markerValue(this, markerValue), style(style), drawFunc(drawFunc) {}

// The copy follows the same marker value, but through its own UMarkerValue bound to the copy.
UBarScale::UBarScale(const UBarScale& other)
    : UControl(other), markerValue(this, other.markerValue.get()), style(other.style), drawFunc(other.drawFunc) {}

float UBarScale::getNormalizedValue() {
    return value ? value->getNormalized() : 0.0f;
}

float UBarScale::getNormalizedMarker() {
    return markerValue.getNormalized();
}

void UBarScale::update(CmObject* sender, int32 message) {
    UControl::update(sender, message);
    if (markerValue.changed(sender, message)) redraw(URect(0, 0, getWidth(), getHeight()));
}

int32 UBarScale::notify(FMessage* message) {
    // Claims the wheel without moving the value.
    if (message && message->hasName("Wheel")) return 1;
    return UControl::notify(message);
}

// The rectangle comes by value, so a draw function that changes it can't disturb the edge draw()
// uses for the next part.
void UBarScale::callDraw(int32 part, UDrawPort& port, URect rect) {
    if (drawFunc) drawFunc(part, this, &port, &rect);
}

bool UBarScale::draw(const URect&) {
    if (!drawFunc) return true;
    UDrawPort port(this);
    const int32 w = getWidth(), h = getHeight();
    const float v = getNormalizedValue();
    const bool vertical = (style & kBarVertical) != 0;
    URect filled(0, 0, w, h);
    // The bar grows from the bottom or from the left. At 0.25 and a length of 100, vertical fills
    // 75 to 100 and horizontal 0 to 25. The rest starts at that same rounded edge, so no gap
    // appears.
    if (vertical)
        filled.top = int32(float(h) - float(h) * v);
    else
        filled.right = int32(float(w) * v);
    if (!filled.isEmpty()) callDraw(kBarPartFilled, port, filled);
    URect rest(0, 0, w, h);
    if (vertical)
        rest.bottom = filled.top;
    else
        rest.left = filled.right;
    if (!rest.isEmpty()) callDraw(kBarPartEmpty, port, rest);
    if (markerValue.get()) {
        const float p = getNormalizedMarker();
        // A marker at zero isn't drawn. Otherwise its line lies on the filled side of its
        // position, so at 1.0 it still fits inside the bar.
        if (p > 0.0f) {
            if (vertical) {
                const int32 y = int32(float(h) - float(h) * p);
                callDraw(kBarPartFilled, port, URect(0, y, w, y + 2));
            } else {
                const int32 x = int32(float(w) * p);
                callDraw(kBarPartFilled, port, URect(x - 2, 0, x, h));
            }
        }
    }
    return true;
}

bool UBarScale::drawBackground(const URect&) {
    if (!drawFunc) return true;
    UDrawPort port(this);
    port.useFrameCoordinates();
    callDraw(kBarPartBackground, port, URect(0, 0, frame.getWidth(), frame.getHeight()));
    return true;
}

bool UBarScale::redraw(const URect& area) {
    if (!isVisible()) return false;
    if (isDrawingSuspended()) {
        invalidate(area);
        return true;
    }
    return draw(area);
}
