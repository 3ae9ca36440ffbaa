/*
 * Draws a scroll bar from bitmap frames and turns mouse presses and wheel messages into changes of
 * the attached value. The constructor derives thickness, arrow inset and track length from the
 * arrow frame. draw and mouseDown both get the thumb from computeThumbRect, which also refreshes
 * range, thumbLength and noThumb, so it has to run before those fields are read. mouseDown keeps
 * control until the button is released. A frame the collection lacks comes back from frameAt as
 * null and is skipped in drawing.
 */
#include "framework/ui/controls/UBitmapScrollBar.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Added to a vertical frame index for a horizontal bar: track frame 2 becomes 8, track cap 12
// becomes 14.
constexpr int32 kHorizontalOffset = 6, kHorizontalCapOffset = 2;
constexpr int32 kTrackStartCap = 12, kTrackEndCap = 13;

UScrollValue* scrollValueOf(UValue* value) {
    return value && value->isKindOf(UScrollValue::kClassName) ? static_cast<UScrollValue*>(value) : nullptr;
}

int32 signOf(int32 x) {
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

int32 widthOf(UBitmap* bitmap) {
    return bitmap ? bitmap->getWidth() : 0;
}

int32 heightOf(UBitmap* bitmap) {
    return bitmap ? bitmap->getHeight() : 0;
}

} // namespace

UBitmapScrollBar::UBitmapScrollBar(const URect& frame, UBitmapCollection* collection, uint32 barStyle, UValue* v,
                                   bool stretch, int32 thumbExtra, int32 mode)
    : UControl(frame, v), tile(!stretch), minimumThumbExtra(thumbExtra), drawMode(mode), bitmaps(collection),
      style(barStyle) {
    flags &= ~kWantsFocus;
    if (!v) {
        auto* own = new UScrollValue;
        setValue(own);
        own->release();
    }
    if (bitmaps) bitmaps->addRef();
    if (bitmaps && bitmaps->getCount() >= 13) style |= kTrackCaps;
    // frameAt picks frames by orientation, so vertical has to be set before the first call to it.
    vertical = (style & kVertical) != 0;
    UBitmap* arrow = frameAt(kArrowFrame);
    URect rect(this->frame);
    if (vertical) {
        thickness = int16(widthOf(arrow));
        // The arrow bitmap holds the normal and the pressed picture one after the other, so an
        // arrow takes half its length: 16 x 32 gives thickness 16 and inset 16.
        endInset = int16((style & kNoArrows) ? 0 : heightOf(arrow) / 2);
        if (thickness > 0 && thickness < rect.getWidth()) rect.right = rect.left + thickness;
    } else {
        thickness = int16(heightOf(arrow));
        endInset = int16((style & kNoArrows) ? 0 : widthOf(arrow) / 2);
        if (thickness > 0 && thickness < rect.getHeight()) rect.bottom = rect.top + thickness;
    }
    this->frame = rect;
    updateClientRect();
    // A bar shorter than its arrows still has a track of one pixel to divide by.
    trackLength = std::max(1, length() - 2 * endInset);
    // One line is about one pixel of track: a range of 1000 over 100 pixels gives steps of 10 and
    // 50. A range shorter than the track still gives 1.
    lineStep = std::max(1, getRange() / trackLength);
    pageStep = 5 * lineStep;
}

// pressedPart is left out, so a copy made during a press starts with nothing pressed.
UBitmapScrollBar::UBitmapScrollBar(const UBitmapScrollBar& other)
    : UControl(other), tile(other.tile), noThumb(other.noThumb), tooShort(other.tooShort), vertical(other.vertical),
      trackLength(other.trackLength), minimumThumbExtra(other.minimumThumbExtra), drawMode(other.drawMode),
      bitmaps(other.bitmaps), range(other.range), lineStep(other.lineStep), pageStep(other.pageStep),
      thumbLength(other.thumbLength), endInset(other.endInset), thickness(other.thickness), style(other.style) {
    if (bitmaps) bitmaps->addRef();
}

UBitmapScrollBar::~UBitmapScrollBar() {
    if (bitmaps) bitmaps->release();
}

// Subtracts in 64 bits, since the span can exceed int32; it is cut to INT32_MAX, and a maximum
// below the minimum counts as 0.
int32 UBitmapScrollBar::getRange() const {
    return value ? int32(std::clamp<int64>(int64(value->getMax()) - value->getMin(), 0, INT32_MAX)) : 0;
}

UBitmap* UBitmapScrollBar::frameAt(int32 verticalIndex) const {
    if (!bitmaps) return nullptr;
    int32 index = verticalIndex;
    if (!vertical) index += verticalIndex >= kTrackStartCap ? kHorizontalCapOffset : kHorizontalOffset;
    return index < bitmaps->getCount() ? bitmaps->getAt(index) : nullptr;
}

int32 UBitmapScrollBar::lengthOf(UBitmap* bitmap) const {
    return vertical ? heightOf(bitmap) : widthOf(bitmap);
}

// Sizes the thumb as the visible share of the whole and places it by the value's share of the
// range. With a track of 100, an inset of 16, values 0 to 300 and a visible size of 100, the thumb
// is 100 * 100 / 400 = 25 long, and value 100 puts it at 100 * 75 / 300 + 16 = 41.
URect UBitmapScrollBar::computeThumbRect() {
    range = getRange();
    UScrollValue* scroll = scrollValueOf(value);
    // A visible size not set yet (-1) counts as one unit, so the sum is never 0.
    const int64 visible = scroll && scroll->getVisibleSize() >= 0 ? scroll->getVisibleSize() : 1;
    if (range == 0 || visible + range <= 0)
        thumbLength = trackLength;
    else
        thumbLength = int32(double(trackLength) * double(visible) / double(visible + range));
    const int32 smallest = heightOf(frameAt(kStartCapFrame)) + minimumThumbExtra + heightOf(frameAt(kEndCapFrame));
    if (smallest >= thumbLength) thumbLength = smallest;
    URect bounds;
    getClientBounds(bounds);
    // Nothing to scroll, or no room to move. thumbLength is rounded up to an even number, 99 to
    // 100, so it is not below trackLength and mouseDown does not divide by their difference.
    if (trackLength - thumbLength <= 0 || range <= 0) {
        noThumb = true;
        thumbLength = (trackLength + 1) / 2 * 2;
        return bounds;
    }
    noThumb = false;
    const int32 start =
        int32(double(int64(value->getValue()) - value->getMin()) * double(trackLength - thumbLength) / double(range) +
              endInset + 0.5);
    if (vertical) return URect(0, start, bounds.right, start + thumbLength);
    return URect(start, 0, start + thumbLength, bounds.bottom);
}

void UBitmapScrollBar::fill(UDrawPort& port, UBitmap* bitmap, const URect& rect) {
    if (!bitmap || rect.isEmpty()) return;
    const int32 w = bitmap->getWidth(), h = bitmap->getHeight();
    // The tiling loops advance by w and h, so a size of 0 would never end them.
    if (w <= 0 || h <= 0) return;
    if (!tile) {
        port.drawBitmapRect(bitmap, URect(0, 0, w, h), rect, int16(drawMode));
        return;
    }
    for (int32 y = rect.top; y < rect.bottom; y += h)
        for (int32 x = rect.left; x < rect.right; x += w) {
            // The last tile of a row or column is cut, not squeezed: a width of 50 with tiles of
            // 20 draws 20, 20 and 10.
            const int32 pw = std::min(w, rect.right - x), ph = std::min(h, rect.bottom - y);
            port.drawBitmapRect(bitmap, URect(0, 0, pw, ph), URect(x, y, x + pw, y + ph), int16(drawMode));
        }
}

void UBitmapScrollBar::drawArrow(UDrawPort& port, int32 which, const URect& rect) {
    UBitmap* arrow = frameAt(kArrowFrame + which);
    if (!arrow || rect.isEmpty()) return;
    const bool pressed = pressedPart == (which == 0 ? kFirstArrow : kSecondArrow);
    const int32 w = arrow->getWidth(), h = arrow->getHeight();
    const URect source = vertical ? (pressed ? URect(0, h / 2, w, h) : URect(0, 0, w, h / 2))
                                  : (pressed ? URect(w / 2, 0, w, h) : URect(0, 0, w / 2, h));
    if (source.isEmpty()) return;
    URect clip;
    port.getClipRect(clip);
    URect arrowClip(rect);
    arrowClip.intersect(clip);
    port.setClipRect(arrowClip);
    port.drawBitmapRect(arrow, source, rect, int16(drawMode));
    port.setClipRect(clip);
}

// Piece 0 is the whole track, 1 the part before the thumb, 2 the part after it. The track caps are
// drawn whichever piece is asked for; only the fill is cut at the thumb.
void UBitmapScrollBar::drawTrack(UDrawPort& port, const URect& thumb, int32 piece) {
    const int32 w = getWidth(), h = getHeight();
    // The rect reaches one pixel past the track, and the end cap starts one pixel before its edge
    // to make up for it. With height 200, inset 16 and caps of 10, the rect is 16 to 185, then 26
    // to 175, and the end cap covers 174 to 184, right up to the second arrow.
    URect rect = vertical ? URect(0, endInset, w, h - endInset + 1) : URect(endInset, 0, w - endInset + 1, h);
    if (style & kTrackCaps) {
        UBitmap* startCap = frameAt(kTrackStartCap);
        UBitmap* endCap = frameAt(kTrackEndCap);
        const int32 cap = lengthOf(startCap);
        if (startCap)
            port.drawBitmapRect(startCap, URect(0, 0, widthOf(startCap), heightOf(startCap)),
                                vertical ? URect(0, rect.top, w, rect.top + cap)
                                         : URect(rect.left, 0, rect.left + cap, h),
                                int16(drawMode));
        if (vertical)
            rect.insetBy(0, cap);
        else
            rect.insetBy(cap, 0);
        if (endCap) {
            const int32 endLength = lengthOf(endCap);
            const URect at = vertical ? URect(0, rect.bottom - 1, w, rect.bottom - 1 + endLength)
                                      : URect(rect.right - 1, 0, rect.right - 1 + endLength, h);
            port.drawBitmapRect(endCap, URect(0, 0, widthOf(endCap), heightOf(endCap)), at, int16(drawMode));
        }
    }
    if (!(noThumb || (style & kWholeTrack) || thumb.isEmpty() || piece == 0)) {
        if (piece == 1) {
            if (vertical)
                rect.bottom = thumb.top;
            else
                rect.right = thumb.left;
        } else if (vertical) {
            rect.top = thumb.bottom;
        } else {
            rect.left = thumb.right;
        }
    }
    fill(port, frameAt(kTrackFrame), rect);
}

void UBitmapScrollBar::drawThumb(UDrawPort& port, URect thumb) {
    UBitmap* startCap = frameAt(kStartCapFrame);
    UBitmap* endCap = frameAt(kEndCapFrame);
    const int32 startLength = lengthOf(startCap), endLength = lengthOf(endCap);
    if (startCap)
        port.drawBitmapRect(startCap, URect(0, 0, widthOf(startCap), heightOf(startCap)),
                            vertical ? URect(thumb.left, thumb.top, thumb.right, thumb.top + startLength)
                                     : URect(thumb.left, thumb.top, thumb.left + startLength, thumb.bottom),
                            int16(drawMode));
    if (endCap)
        port.drawBitmapRect(endCap, URect(0, 0, widthOf(endCap), heightOf(endCap)),
                            vertical ? URect(thumb.left, thumb.bottom - endLength, thumb.right, thumb.bottom)
                                     : URect(thumb.right - endLength, thumb.top, thumb.right, thumb.bottom),
                            int16(drawMode));
    // The thumb came by value and is shortened here, so the body fills what the caps leave; a
    // missing cap has length 0.
    if (vertical) {
        thumb.top += startLength;
        thumb.bottom -= endLength;
    } else {
        thumb.left += startLength;
        thumb.right -= endLength;
    }
    fill(port, frameAt(kBodyFrame), thumb);
}

bool UBitmapScrollBar::draw(const URect& updateRect) {
    UDrawPort port(this);
    URect clip(updateRect);
    port.setClipRect(clip);
    const int32 w = getWidth(), h = getHeight(), along = length();
    // The arrows alone use up the bar, so they share it: 31 pixels split into 15 and 16, with no
    // track or thumb.
    if (along - 2 * endInset <= 0) {
        tooShort = true;
        const int32 half = along / 2;
        drawArrow(port, 0, vertical ? URect(0, 0, w, half) : URect(0, 0, half, h));
        drawArrow(port, 1, vertical ? URect(0, half, w, h) : URect(half, 0, w, h));
        return true;
    }
    tooShort = false;
    if (value->isEnabled()) {
        const URect thumb = computeThumbRect();
        if (noThumb) {
            drawTrack(port, thumb, 0);
        } else {
            if (style & kWholeTrack) {
                drawTrack(port, thumb, 0);
            } else {
                drawTrack(port, thumb, 1);
                drawTrack(port, thumb, 2);
            }
            drawThumb(port, thumb);
        }
    } else {
        drawTrack(port, URect(), 0);
    }
    // With kNoArrows the inset is 0, both rects are empty and drawArrow returns at once.
    drawArrow(port, 0, vertical ? URect(0, 0, w, endInset) : URect(0, 0, endInset, h));
    drawArrow(port, 1, vertical ? URect(0, h - endInset, w, h) : URect(w - endInset, 0, w, h));
    return true;
}

bool UBitmapScrollBar::redraw(const URect& rect) {
    if (!isVisible()) return false;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    // An opaque track can be painted straight over the old picture. Through transparent pixels the
    // old picture would show, so the window repaints what lies behind first.
    UBitmap* track = frameAt(kTrackFrame);
    if (!track || !track->hasTransparentColor()) {
        draw(rect);
        return true;
    }
    invalidate(rect);
    if (UWindow* window = getWindow()) window->update(true);
    return true;
}

void UBitmapScrollBar::update(CmObject* sender, int32 message) {
    // A scroll value brings its own steps; with a plain value the ones from the constructor stay
    // in use.
    if (UScrollValue* scroll = scrollValueOf(value); scroll && sender == value) {
        lineStep = scroll->getLineStep();
        pageStep = scroll->getPageStep();
    }
    UControl::update(sender, message);
}

bool UBitmapScrollBar::sizeChanged(const URect& oldClientRect) {
    invalidateAll();
    trackLength = std::max(1, length() - 2 * endInset);
    return UView::sizeChanged(oldClientRect);
}

int32 UBitmapScrollBar::notify(FMessage* message) {
    if (!message || !message->hasName("Wheel")) return UControl::notify(message);
    if (!value->isEnabled() || value->getStyle() == 1) return 1;
    int64 d = message->getInt("Distance");
    // The sign turns once for style 4 and once for a vertical bar, so with both it is back to the
    // original.
    if (value->getStyle() == 4) d = -d;
    if (vertical) d = -d;
    // A wide range moves by a share of itself: a step of +3 on values 0 to 1000 adds 0.03, or 30.
    // A range under 150 moves by one increment or decrement per message, whatever the distance.
    if (int64(value->getMax()) - value->getMin() >= 150) {
        UController* controller = UController::getController();
        const bool shift = controller && (controller->getModifiers() & 1);
        const float step = shift ? 0.002f : 0.01f;
        value->setNormalized(std::clamp(value->getNormalized() + float(d) * step, 0.f, 1.f));
        value->setAndNotify(value->getValue());
    } else if (d < 0) {
        value->decrement();
    } else {
        value->increment();
    }
    return 1;
}

void UBitmapScrollBar::sendToWindow(const char* name) {
    if (UWindow* window = getWindow()) {
        FMessage message(name);
        window->notify(&message);
    }
}

// Sorts the press into a state, then loops until release: each pass works out a value from the
// state, applies it and reads the mouse. Outside a drag it also redraws and waits for the next
// repeat.
bool UBitmapScrollBar::mouseDown(const UPoint& where) {
    const int32 w = getWidth(), h = getHeight(), along = length();
    const bool shortBar = along - 2 * endInset <= 0;
    // Rounded up so that two arrows cover a short bar: 31 pixels give 16 each, and the shared
    // pixel goes to the first arrow, which is tested first.
    const int32 inset = shortBar ? int32(along * 0.5 + 0.5) : endInset;
    const URect first = vertical ? URect(0, 0, w, inset) : URect(0, 0, inset, h);
    const URect second = vertical ? URect(0, h - inset, w, h) : URect(w - inset, 0, w, h);
    URect thumb = computeThumbRect();
    if (!value->isEnabled()) return true;
    enum State { kDrag, kLineBack, kLineForward, kPageBackState, kPageForwardState } state = kDrag;
    const int32 at = vertical ? where.y : where.x;
    const int32 thumbStart = vertical ? thumb.top : thumb.left;
    int32 grab = 0;
    // A bar too short for a track answers with its two arrows only.
    if (!shortBar && thumb.pointInside(where)) {
        // How far into the thumb the mouse took hold; the drag keeps this distance, so the thumb
        // does not jump.
        grab = at - thumbStart;
        state = kDrag;
        pressedPart = kThumb;
    } else if (first.pointInside(where)) {
        pressedPart = kFirstArrow;
        state = kLineBack;
    } else if (second.pointInside(where)) {
        pressedPart = kSecondArrow;
        state = kLineForward;
    } else if (at < thumbStart) {
        pressedPart = kPageBack;
        state = kPageBackState;
    } else {
        pressedPart = kPageForward;
        state = kPageForwardState;
    }
    // The messages and value changes below run other code that may let go of the bar, so it holds
    // itself until the release at the end.
    addRef();
    sendToWindow(vertical ? "VerticalScroll" : "HorizontalScroll");
    int32 last = value->getValue();
    UController* controller = UController::getController();
    if (controller) controller->suspendMouseMoves(true);
    uint32 wait = kFirstRepeat;
    int32 mouse = at;
    const int32 minimum = value->getMin();
    while (getMouseButtons()) {
        const uint32 passStart = UController::getTicks();
        const int32 mouseBefore = mouse;
        const URect thumbBefore = thumb;
        // 64 bits keep a step near the int32 limits from overflowing; the result is clamped before
        // bound sees it.
        int64 next = last;
        switch (state) {
        case kPageBackState:
            next = int64(last) - pageStep;
            break;
        case kPageForwardState:
            next = int64(last) + pageStep;
            break;
        case kLineForward:
            next = int64(last) + lineStep;
            break;
        case kLineBack:
            next = int64(last) - lineStep;
            break;
        case kDrag:
            pressedPart = kThumb;
            // The reverse of computeThumbRect. With track 100, thumb 25, inset 16 and values 0 to
            // 300, a thumb held 10 pixels in by a mouse at 51 gives (51 - 10 - 16) * 300 / 75 =
            // 100, and each further pixel adds 4.
            if (thumbLength < trackLength)
                next = int64(minimum +
                             double(mouse - grab - endInset) * double(getRange()) / double(trackLength - thumbLength) +
                             0.5);
            else
                next = int64(minimum + getRange() / 2.0 + 0.5);
            break;
        }
        const int32 bounded = value->bound(int32(std::clamp<int64>(next, INT32_MIN, INT32_MAX)));
        // An unchanged value is not announced again. last is read back from the value, which may
        // have settled on another number.
        if (bounded != last) {
            value->setAndNotify(bounded);
            thumb = computeThumbRect();
            last = value->getValue();
        }
        if (!trackStep()) break;
        UPoint p;
        getMousePosition(p);
        mouse = vertical ? p.y : p.x;
        // A drag skips the repeat delay, so it follows the mouse on each pass.
        if (state == kDrag) continue;
        if (state == kPageBackState || state == kPageForwardState) {
            const bool back = pressedPart == kPageBack;
            const int32 edgeBefore = vertical ? (back ? thumbBefore.top : thumbBefore.bottom)
                                              : (back ? thumbBefore.left : thumbBefore.right);
            const int32 edgeAfter = vertical ? (back ? thumb.top : thumb.bottom) : (back ? thumb.left : thumb.right);
            // A change of sign means the thumb's edge has met or passed the mouse. Paging back
            // with the mouse at 50 and the thumb's top at 80 gives -1; once the top is at 45 it
            // gives 1, and the press goes on as a drag holding the thumb 5 pixels in.
            if (!noThumb && signOf(mouseBefore - edgeBefore) != signOf(mouse - edgeAfter)) {
                pressedPart = kThumb;
                grab = mouse - (vertical ? thumb.top : thumb.left);
                state = kDrag;
            }
        }
        URect bounds;
        getClientBounds(bounds);
        redraw(bounds);
        // trackStep keeps running during the wait, and the break leaves only this inner loop.
        while (getMouseButtons() && UController::getTicks() - passStart < wait)
            if (!trackStep()) break;
        wait = kRepeatInterval;
    }
    if (controller) controller->suspendMouseMoves(false);
    // Cleared before the last redraw, so that a held arrow is drawn up again.
    pressedPart = kNone;
    URect bounds;
    getClientBounds(bounds);
    redraw(bounds);
    sendToWindow("ScrollDone");
    release();
    return true;
}
