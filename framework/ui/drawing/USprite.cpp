/*
 * Paints a movable sprite through a draw function on a transparent window made for the view's
 * window. moveTo places the frame from a point and the hot spot; a sprite that is shown is hidden,
 * moved and shown again. The painting happens in show, while hide only drops the shown flag.
 */
#include "framework/ui/drawing/USprite.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/views/UTransparentWindow.h"
#include "framework/ui/views/UView.h"

// The hot spot is the grab point within the frame: a grab at x 110 in a frame starting at 100
// gives 10. A view outside any window leaves the sprite without an overlay.
USprite::USprite(UView* v, const URect& rect, int32 value, DrawFunction function, const UPoint& grabPoint, void* data)
    : drawFunction(function), frame(rect), hotSpot(grabPoint.x - rect.left, grabPoint.y - rect.top), view(v),
      userData(data), tag(value) {
    UWindow* owner = view ? view->getWindow() : nullptr;
    if (!owner) return;
    window = new UTransparentWindow(owner, 0);
    window->show();
}

USprite::~USprite() {
    if (window) window->release();
    window = nullptr;
}

void USprite::moveTo(UDrawPort* port, const UPoint& point) {
    if (point == position) return;
    const bool wasShown = shown != 0;
    if (wasShown) hide(port);
    setPosition(point);
    if (wasShown) show(port, frame);
}

void USprite::setPosition(const UPoint& point) {
    position = point;
    // With a hot spot of 10, a move to x 150 puts the frame's left at 140.
    frame.moveTo(FTypes::Point(point.x - hotSpot.x, point.y - hotSpot.y));
}

void USprite::setSize(const UPoint& size) {
    if (frame.getWidth() == size.x && frame.getHeight() == size.y) return;
    frame.right = frame.left + size.x;
    frame.bottom = frame.top + size.y;
}

void USprite::show(UDrawPort*, const URect&) {
    shown = 1;
    if (!window || !view) return;
    UDrawPort port(window);
    URect visible;
    view->getVisibleRect(visible);
    UPoint offset;
    view->localToWindow(offset);
    URect clip = visible;
    // The clip is in window coordinates and is set before the port is translated; visibleRect and
    // the clearing use the view's coordinates.
    clip.offset(offset);
    port.setClipRect(clip);
    port.visibleRect = visible;
    port.getTransform().translate(offset);
    window->clearRect(&port, visible);
    if (drawFunction) drawFunction(&port, this);
}

void USprite::hide(UDrawPort*) {
    shown = 0;
}

void USprite::splitUncovered(const URect& from, const URect& to, URect& out1, URect& out2, URect& out3) {
    out1 = URect();
    out2 = URect();
    out3 = URect();
    // Only the top left corners are compared, so both rectangles must have the same size. From (0,
    // 0, 10, 10) to (3, 2, 13, 12), out1 is (0, 0, 10, 2) and out2 is (0, 2, 3, 10).
    if (!from.overlaps(to) || (from.left == to.left && from.top == to.top)) {
        out3 = from;
        return;
    }
    // The strip above or below the moved rectangle, then the strip beside it within the rest.
    int32 top = from.top, bottom = from.bottom;
    if (to.top > from.top) {
        out1 = URect(from.left, from.top, from.right, to.top);
        top = to.top;
    } else if (to.top < from.top) {
        out1 = URect(from.left, to.bottom, from.right, from.bottom);
        bottom = to.bottom;
    }
    if (to.left > from.left)
        out2 = URect(from.left, top, to.left, bottom);
    else if (to.left < from.left)
        out2 = URect(to.right, top, from.right, bottom);
}
