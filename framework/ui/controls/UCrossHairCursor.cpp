/*
 * Draws two crossing lines over a view and moves them with the mouse by repainting bands around
 * them. Mouse events enter at UCrossHairView, pass through UCrossHairMover, where transformPoint
 * may change the point, and end in the cursor's moveTo, show or hide. Those invalidate the bands;
 * the view's draw then paints its content and lets the cursor paint on top. A move while shown
 * does this twice, first with the lines off and then with them on at the new place, and redrawMask
 * tells draw which line stays. Until applySettings has run, maskWidth is 0 and the bands have no
 * width.
 */
#include "framework/ui/controls/UCrossHairCursor.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>

// --- settings ---

int32 UCrossHairSettings::boundMaskWidth(int64 stored) {
    // Bounded while still 64 bits wide: a stored 4294967298 gives 3, whereas narrowing it first
    // would wrap it to 2.
    return int32(std::clamp<int64>(stored, kMinimumMaskWidth, kMaximumMaskWidth));
}

UCrossHairSettings& UCrossHairSettings::get() {
    static UCrossHairSettings settings;
    return settings;
}

// --- cursor ---

namespace {

// Even, towards zero or away from it, so that a redrawn piece keeps the dash pattern in step.
int32 evenTowardsZero(int32 v) {
    return v - v % 2;
}

int32 evenAwayFromZero(int32 v) {
    return v % 2 == 0 ? v : v + (v > 0 ? 1 : -1);
}

} // namespace

UCrossHairCursor::UCrossHairCursor(UView* shownIn, int32 cursorStyle) : view(shownIn), style(cursorStyle) {}

// Copies the shared settings into this cursor, so a later change of the settings shows up after
// another call. It invalidates nothing itself.
void UCrossHairCursor::applySettings() {
    const UCrossHairSettings& settings = UCrossHairSettings::get();
    pen.color = UColor(settings.lineColor);
    pen.pattern = int16(settings.lineStyle);
    brush = UBrush(UColor(settings.maskColor));
    maskWidth = UCrossHairSettings::boundMaskWidth(settings.maskWidth);
}

void UCrossHairCursor::show() {
    if (shown) return;
    shown = true;
    invalidateLines(0);
}

void UCrossHairCursor::hide() {
    if (!shown) return;
    shown = false;
    // The bands are marked for repainting, but kNoUpdate leaves the painting to the window's next
    // update.
    invalidateLines(kNoUpdate);
}

void UCrossHairCursor::getLineBands(URect& vertical, URect& horizontal) const {
    URect visible;
    if (view) view->getVisibleRect(visible);
    const int32 m = maskWidth;
    // Wider than the painted mask: with position.x = 100 and m = 2 the band runs from 98 to 104,
    // while draw fills 99 to 102.
    vertical = URect(position.x - m, visible.top, position.x + 2 * m, visible.bottom);
    if (style & kVerticalOnly)
        horizontal = URect();
    else
        horizontal = URect(visible.left, position.y - m, visible.right, position.y + 2 * m);
}

void UCrossHairCursor::invalidateLines(int32 mask) {
    if (!view) return;
    URect vertical, horizontal;
    getLineBands(vertical, horizontal);
    UWindow* window = view->getWindow();
    auto invalidate = [&](const URect& band) {
        if (band.isEmpty()) return;
        view->invalidate(band);
        // Updating at once makes draw run inside this call, while shown and redrawMask still have
        // the values moveTo gave them.
        if (!(mask & kNoUpdate) && window) window->update(true);
    };
    if (!(mask & kHorizontalStays)) invalidate(horizontal);
    if (!(mask & kVerticalStays)) invalidate(vertical);
}

void UCrossHairCursor::moveTo(const UPoint& point) {
    if (point == position) return;
    int32 mask = 0;
    if (point.y == position.y) mask |= kHorizontalStays;
    if (point.x == position.x) mask |= kVerticalStays;
    const bool wasShown = shown;
    // First pass: the position is still the old one and shown is false, so the update erases the
    // line that moves. With mask 0 both lines move, and draw leaves the content bare. A hidden
    // cursor skips both passes and just records the point.
    if (wasShown) {
        getLineBands(oldVertical, oldHorizontal);
        shown = false;
        redrawMask = mask;
        invalidateLines(mask);
        redrawMask = 0;
    }
    position = point;
    if (wasShown) {
        shown = true;
        invalidateLines(mask);
    }
}

void UCrossHairCursor::draw(const URect& updateRect) {
    // Hidden and with no redrawMask there is nothing to paint; hidden with a mask is the first
    // pass of moveTo.
    if (!view || (!shown && !redrawMask)) return;
    URect vertical, horizontal;
    getLineBands(vertical, horizontal);
    const URect& crossedVertical = shown ? vertical : oldVertical;
    const URect& crossedHorizontal = shown ? horizontal : oldHorizontal;
    if (!updateRect.overlaps(crossedVertical) && !updateRect.overlaps(crossedHorizontal) &&
        !updateRect.overlaps(vertical) && !updateRect.overlaps(horizontal))
        return;
    UDrawPort port(view);
    port.setPen(pen);
    port.setBrush(brush);
    const int32 m = maskWidth, x = position.x, y = position.y;
    const bool withHorizontal = !(style & kVerticalOnly);
    if (shown) {
        // Fills 2m - 1 pixels around x, so m = 2 gives a mask of 3. The masks come before the
        // lines, which would otherwise be covered where the two bands cross.
        port.fillRect(URect(x - m + 1, vertical.top, x + m, vertical.bottom));
        if (withHorizontal) port.fillRect(URect(horizontal.left + 1, y - m + 1, horizontal.right, y + m));
        port.moveTo(UPoint(x, vertical.top));
        port.lineTo(UPoint(x, vertical.bottom));
        if (withHorizontal) {
            port.moveTo(UPoint(horizontal.left, y));
            port.lineTo(UPoint(horizontal.right, y));
        }
        return;
    }
    // A move repaints the old band of the line that moved: the piece of the line that stayed
    // where it crossed that band is put back.
    if ((redrawMask & kHorizontalStays) && withHorizontal) {
        // With x = 100 and m = 2 the old band runs from 98 to 104; b becomes 96 (from 97) and c
        // becomes 106 (from 105), so the piece covers the whole band and has even ends.
        const int32 b = evenTowardsZero(oldVertical.left - 1), c = evenAwayFromZero(oldVertical.right + 1);
        port.fillRect(URect(b, y - m + 1, c, y + m));
        port.moveTo(UPoint(b, y));
        port.lineTo(UPoint(c, y));
    }
    if (redrawMask & kVerticalStays) {
        const int32 b = evenTowardsZero(oldHorizontal.top - 1), c = evenAwayFromZero(oldHorizontal.bottom + 1);
        port.fillRect(URect(x - m + 1, b, x + m, c));
        port.moveTo(UPoint(x, b));
        port.lineTo(UPoint(x, c));
    }
}

// --- mover and view ---

UCrossHairMover::UCrossHairMover(UCrossHairCursor* given) : cursor(given) {}

UCrossHairMover::~UCrossHairMover() {
    releaseObject(cursor);
}

void UCrossHairMover::setCursor(UCrossHairCursor* newCursor) {
    if (newCursor == cursor) return;
    releaseObject(cursor);
    cursor = newCursor;
}

void UCrossHairMover::drawCursor(const URect& updateRect) {
    if (cursor) cursor->draw(updateRect);
}

bool UCrossHairMover::mouseMoved(const UPoint& where) {
    if (cursor) cursor->moveTo(transformPoint(where));
    return cursor != nullptr;
}

bool UCrossHairMover::mouseEntered(const UPoint& where) {
    if (!cursor) return false;
    // Moving while still hidden just sets the position, so show paints once, at the entry point.
    cursor->moveTo(transformPoint(where));
    cursor->show();
    return true;
}

bool UCrossHairMover::mouseExited(const UPoint& where) {
    if (cursor) cursor->hide();
    return cursor != nullptr;
}

UCrossHairView::UCrossHairView(const URect& frame) : UView(frame) {
    // The mover holds the new cursor's one reference; the cursor keeps a plain pointer back to
    // this view.
    UCrossHairMover::setCursor(new UCrossHairCursor(this, 0));
}

bool UCrossHairView::draw(const URect& updateRect) {
    const bool result = UView::draw(updateRect);
    drawCursor(updateRect);
    return result;
}

bool UCrossHairView::mouseMoved(const UPoint& where) {
    UCrossHairMover::mouseMoved(where);
    // The view claims the event whether or not there is a cursor, unlike the mover's own answer.
    return true;
}

bool UCrossHairView::mouseEntered(const UPoint& where) {
    UCrossHairMover::mouseEntered(where);
    return true;
}

bool UCrossHairView::mouseExited(const UPoint& where) {
    UCrossHairMover::mouseExited(where);
    return true;
}
