/*
 * Draws sliders from pictures. The bitmap slider's constructors take references on its pictures
 * and derive the handle's length; after that the style bits decide how drawTrack lays out the
 * background for the current value and what drawHandle puts on top of it: a light strip, the
 * handle and the value's text. The ribbon slider shows the frame of a film strip that belongs to
 * the value, with an optional handle over it. Both hold one reference per picture from
 * construction to destruction, and any picture may be null.
 */
#include "framework/ui/menus/UBitmapSlider.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <algorithm>
#include <cmath>

namespace {

// kNoHandleLength takes the place of the handle's length when a light strip is drawn without a
// handle bitmap.
constexpr int32 kSmallData = 5, kLightStripGreen = 15, kNoHandleLength = 10;
// Covers bits 3 to 5; any one of them makes drawHandle lay its light strip out horizontally.
constexpr int32 kHorizontalMask = 0x38;

void take(UBitmap* bitmap) {
    if (bitmap) bitmap->addRef();
}

void drop(UBitmap* bitmap) {
    if (bitmap) bitmap->release();
}

// Copies the source part to the destination unless either is empty.
void copy(UDrawPort& port, UBitmap* bitmap, const URect& source, const URect& dest) {
    // Callers rely on this at the ends of the range: at value 0 the lit part has no width, and
    // they pass it on without a check.
    if (source.isEmpty() || dest.isEmpty()) return;
    port.drawBitmapRect(bitmap, source, dest, UBitmap::kModeCopy);
}

} // namespace

// --- UBitmapSlider ---

UBitmapSlider::UBitmapSlider() = default;

UBitmapSlider::UBitmapSlider(const URect& frame, int32 styleBits, UValue* v, UBitmap* handleBitmap,
                             UBitmap* backgroundBitmap, const UPoint& where)
    : USlider(frame, styleBits, v), background(backgroundBitmap), offset(where), handle(handleBitmap) {
    initialiseBitmaps();
}

UBitmapSlider::UBitmapSlider(const URect& frame, int32 styleBits, int32 initial, int32 min, int32 max,
                             UBitmap* handleBitmap, UBitmap* backgroundBitmap, const UPoint& where)
    : USlider(frame, styleBits, initial, min, max), background(backgroundBitmap), offset(where), handle(handleBitmap) {
    initialiseBitmaps();
}

UBitmapSlider::UBitmapSlider(const URect& frame, int32 styleBits, int32 initial, int32 min, int32 max,
                             int32 defaultValue, UBitmap* handleBitmap, UBitmap* backgroundBitmap, const UPoint& where)
    : USlider(frame, styleBits, initial, min, max, defaultValue), background(backgroundBitmap), offset(where),
      handle(handleBitmap) {
    initialiseBitmaps();
}

// initialiseBitmaps isn't run for a copy, so the references are taken here. Without them both
// destructors would release the same single reference.
UBitmapSlider::UBitmapSlider(const UBitmapSlider& other)
    : USlider(other), background(other.background), offset(other.offset), handle(other.handle),
      stripColor(other.stripColor) {
    take(background);
    take(handle);
}

UBitmapSlider::~UBitmapSlider() {
    drop(background);
    drop(handle);
}

// Takes one reference on each picture, matched by the destructor, so it must run just once per
// object.
void UBitmapSlider::initialiseBitmaps() {
    take(background);
    take(handle);
    // The length is measured along the slider's direction. Without a handle it is 1, never 0.
    if (!handle)
        handleSize = 1;
    else
        handleSize = isVertical() ? handle->getHeight() : handle->getWidth();
    UScheme* scheme = getScheme();
    // A horizontal handle that shows the value is sized by its text instead of its bitmap. The
    // wider of the texts for minimum and maximum counts, plus 12 pixels, so the handle keeps its
    // length while the value changes.
    if ((style & kHorizontal) && (style & kShowValue) && scheme) {
        const UFont font(scheme->getFont(kSmallData));
        FTypes::String low, high;
        value->formatValue(value->getMin(), low);
        value->formatValue(value->getMax(), high);
        const int32 c = 12 + std::max(measureStringWidth(font, low.str()), measureStringWidth(font, high.str()));
        handleSize = c + c % 8;
    }
    // findColor writes to stripColor when it succeeds; the fallback applies when there is no
    // scheme or it lacks the colour.
    if (!scheme || !scheme->findColor("lightstrip", stripColor)) stripColor = UColor(kLightStripGreen);
}

// Answers where the middle of the handle lies along the background for a normalized value.
// Vertically the value grows upwards: with a height of 100 and a handle of 20, 0.25 gives 80 - 20
// + 10 = 70, and 1 gives 10. Horizontally the same sizes give 20 + 10 = 30, or 70 when reversed.
int32 UBitmapSlider::splitPosition(float v) const {
    if (!background) return 0;
    const int32 bw = background->getWidth(), bh = background->getHeight();
    if (style & kVertical) {
        const int32 hh = handle ? handle->getHeight() : 0;
        return int32(std::trunc(double(bh - hh) - double(v) * double(bh - hh) + hh / 2));
    }
    const int32 hw = handle ? handle->getWidth() : 0;
    int32 x = int32(std::trunc(double(bw - hw) * double(v) + hw / 2));
    if (style & kHorizontalSmallReversed) x = bw - x;
    return x;
}

// Fits a background to any view length: the two ends, half a handle long each, are drawn once and
// the middle is repeated between them. With a 50 wide background, a 20 wide handle and a 100 wide
// view, the ends are 10 wide and the 30 wide middle is drawn at 10, 40 and 70, the last piece cut
// to 20. The background must not be null, which drawTrack checks.
void UBitmapSlider::drawTiled(UDrawPort& port) {
    const int32 bw = background->getWidth(), bh = background->getHeight();
    const int32 w = getWidth(), h = getHeight();
    if (style & kVertical) {
        // Limiting the end to half the bitmap keeps the two ends from overlapping in it and the
        // middle from becoming negative.
        const int32 m = std::min(handle ? handle->getHeight() / 2 : 0, bh / 2);
        copy(port, background, URect(0, 0, bw, m), URect(0, 0, bw, m));
        const int32 middle = bh - 2 * m;
        if (middle > 0)
            for (int32 y = m; y < h - m; y += middle) {
                const int32 piece = std::min(middle, h - m - y);
                copy(port, background, URect(0, m, bw, m + piece), URect(0, y, bw, y + piece));
            }
        copy(port, background, URect(0, bh - m, bw, bh), URect(0, h - m, bw, h));
        return;
    }
    const int32 m = std::min(handle ? handle->getWidth() / 2 : 0, bw / 2);
    copy(port, background, URect(0, 0, m, bh), URect(0, 0, m, bh));
    const int32 middle = bw - 2 * m;
    // When the ends use up the whole bitmap the middle is 0, and the loop would never advance.
    if (middle > 0)
        for (int32 x = m; x < w - m; x += middle) {
            const int32 piece = std::min(middle, w - m - x);
            copy(port, background, URect(m, 0, m + piece, bh), URect(x, 0, x + piece, bh));
        }
    copy(port, background, URect(bw - m, 0, bw, bh), URect(w - m, 0, w, bh));
}

// The background holds two pictures of the track, unlit and lit, side by side for a vertical
// slider and one above the other for a horizontal one. Both are drawn to the same place, each on
// its side of the split. The position is clamped to the bitmap, so no part is read from outside
// it.
void UBitmapSlider::drawSplit(UDrawPort& port, float v) {
    const int32 bw = background->getWidth(), bh = background->getHeight();
    if (style & kVertical) {
        const int32 w2 = bw / 2, y = std::clamp(splitPosition(v), 0, bh);
        auto off = [&](int32 top, int32 bottom) {
            copy(port, background, URect(0, top, w2, bottom), URect(0, top, w2, bottom));
        };
        auto on = [&](int32 top, int32 bottom) {
            copy(port, background, URect(w2, top, 2 * w2, bottom), URect(0, top, w2, bottom));
        };
        if (style & kSplitCentered) {
            // The lit part runs from the middle to the value, 2 pixels longer at both ends, so a
            // centred value still shows a mark. With a height of 100 and y at 70 it covers 48 to
            // 72, and at 50 it covers 48 to 52.
            const int32 top = std::max(0, std::min(y, bh / 2) - 2), bottom = std::min(bh, std::max(y, bh / 2) + 2);
            off(0, top);
            on(top, bottom);
            off(bottom, bh);
            return;
        }
        off(0, y);
        on(y, bh);
        return;
    }
    const int32 h2 = bh / 2, x = std::clamp(splitPosition(v), 0, bw);
    auto off = [&](int32 left, int32 right) {
        copy(port, background, URect(left, 0, right, h2), URect(left, 0, right, h2));
    };
    auto on = [&](int32 left, int32 right) {
        copy(port, background, URect(left, h2, right, 2 * h2), URect(left, 0, right, h2));
    };
    if (style & kSplitCentered) {
        // Here the lit part is 3 pixels longer at each end: a width of 100 and x at 30 light 27 to
        // 53.
        const int32 left = std::max(0, std::min(x, bw / 2) - 3), right = std::min(bw, std::max(x, bw / 2) + 3);
        off(0, left);
        on(left, right);
        off(right, bw);
    } else if (style & kSplitReversed) {
        off(0, x);
        on(x, bw);
    } else {
        on(0, x);
        off(x, bw);
    }
}

// The first matching style wins, so kScale overrides tiling, tiling overrides the splits, and
// those override segments. Without a background nothing is drawn.
void UBitmapSlider::drawTrack(UDrawPort& port, const URect& area, bool) {
    if (!background) return;
    const int32 bw = background->getWidth(), bh = background->getHeight();
    const float v = value->getNormalized();
    if (style & kScale) {
        copy(port, background, URect(0, 0, bw, bh), URect(0, 0, getWidth(), getHeight()));
    } else if (style & kTiled) {
        drawTiled(port);
    } else if (style & (kSplit | kSplitCentered | kSplitReversed)) {
        drawSplit(port, v);
    } else if (style & kSegments) {
        // The lit length is cut to whole pixels: a 50 wide bitmap at 0.25 lights 12. The lower
        // half of the bitmap supplies the lit part and the upper half the rest.
        const int32 h2 = bh / 2, lit = int32(float(bw) * v);
        copy(port, background, URect(0, h2, lit, 2 * h2), URect(0, 0, lit, h2));
        copy(port, background, URect(lit, 0, getWidth(), h2), URect(lit, 0, getWidth(), h2));
    } else {
        // Only the area asked for is copied, at its own size. The offset moves the source, so the
        // track can be one part of a larger picture.
        URect source(area);
        source.offsetBy(offset.x, offset.y);
        copy(port, background, source, area);
    }
}

// The light strip is painted first so that the handle lies over it, and it is drawn even without a
// handle. The styles differ in what they light: the track before the handle, after it, or from the
// centre to the handle.
void UBitmapSlider::drawHandle(UDrawPort& port, const URect& handleRect, bool) {
    if (style & (kLightStripLinear | kLightStripLinearMax | kLightStripBilinear)) {
        URect strip(0, 0, getWidth(), getHeight());
        if (style & kHorizontalMask) {
            const int32 c = getWidth() / 2, hw = handle ? handle->getWidth() : kNoHandleLength;
            if (style & kLightStripLinear)
                strip.right = handleRect.left;
            else if (style & kLightStripLinearMax)
                strip.left = handleRect.right;
            else if (handleRect.left < c)
                strip.left = handleRect.left + hw, strip.right = c;
            else
                strip.left = c, strip.right = handleRect.left;
            strip.insetBy(0, 2);
            // The strip stays at least 2 pixels high, even if the inset left less of a low view.
            if (strip.getHeight() < 2) strip.bottom = strip.top + 2;
        } else {
            const int32 c = getHeight() / 2, hh = handle ? handle->getHeight() : kNoHandleLength;
            if (style & kLightStripLinear)
                strip.top = handleRect.top + hh;
            else if (style & kLightStripLinearMax)
                strip.bottom = handleRect.top;
            else if (handleRect.top < c)
                strip.top = handleRect.top + hh, strip.bottom = c;
            else
                strip.top = c, strip.bottom = handleRect.top;
            strip.insetBy(2, 0);
        }
        // A handle that covers the centre can leave right before left, for instance 55 to 50;
        // nothing is filled then.
        if (!strip.isEmpty()) {
            port.setBrush(UBrush(stripColor));
            port.fillRect(strip);
        }
    }
    if (!handle) return;
    const int32 hw = handle->getWidth(), hh = handle->getHeight();
    if (style & kShowValue) {
        UScheme* scheme = getScheme();
        // Without a scheme the default font is used. The text takes the strip's colour and is
        // transparent, so the handle shows through between the letters.
        UFont font(scheme ? scheme->getFont(kSmallData) : UFont());
        font.setColor(stripColor);
        font.setMode(UFont::kTransparent);
        FTypes::String text;
        value->toString(text);
        if (style & kHorizontal) {
            // The handle area can be longer than the bitmap, so the bitmap's two ends are drawn
            // into its two halves. For an area of 50 and a bitmap of 40, columns 0 to 25 go left
            // and 15 to 40 go right, repeating ten columns in the middle.
            const int32 w = handleRect.getWidth(), half = w / 2;
            copy(port, handle, URect(0, 0, std::min(half, hw), hh),
                 URect(handleRect.left, handleRect.top, handleRect.left + std::min(half, hw), handleRect.top + hh));
            copy(port, handle, URect(std::max(0, hw - half), 0, hw, hh),
                 URect(handleRect.left + half, handleRect.top, handleRect.left + half + std::min(half, hw),
                       handleRect.top + hh));
            port.setFont(font);
            port.drawStringInRect(text.str(),
                                  URect(handleRect.left, handleRect.top, handleRect.right, handleRect.top + hh), 0, 0);
            return;
        }
        if (style & kVertical) {
            copy(port, handle, URect(0, 0, hw, hh),
                 URect(handleRect.left, handleRect.top, handleRect.left + hw, handleRect.top + hh));
            // Vertically the text is centred over the width of the background, or of the view if
            // there is none, rather than of the handle.
            const int32 bw = background ? background->getWidth() : getWidth();
            port.setFont(font);
            port.drawStringInRect(
                text.str(), URect(handleRect.left, handleRect.top, handleRect.left + bw, handleRect.bottom), 0, 0);
            return;
        }
    }
    copy(port, handle, URect(0, 0, hw, hh),
         URect(handleRect.left, handleRect.top, handleRect.left + hw, handleRect.top + hh));
}

// With see-through pictures, drawing over the old state would leave the previous handle visible.
// The base class therefore runs with drawing suspended, and the window then repaints the area with
// whatever lies behind it. Without a window, or when hidden, the base class does it alone.
bool UBitmapSlider::redraw(const URect& rect) {
    const bool seeThrough =
        !background || background->hasTransparentColor() || (handle && handle->hasTransparentColor());
    UWindow* window = getWindow();
    if (seeThrough && window && isVisible()) {
        const bool was = window->isDrawingSuspended();
        window->setDrawingSuspended(true);
        USlider::redraw(rect);
        // The earlier state is put back before the update, which would otherwise run suspended. If
        // the caller had already suspended drawing, the area just stays invalid until later.
        window->setDrawingSuspended(was);
        invalidate(rect);
        if (!was) window->update(true);
        return true;
    }
    return USlider::redraw(rect);
}

bool UBitmapSlider::sizeChanged(const URect& oldClientRect) {
    // The track and light strip depend on the view's size, so after a change the whole view must
    // be drawn again, not just the part gained.
    invalidateAll();
    return USlider::sizeChanged(oldClientRect);
}

// --- URibbonSlider ---

URibbonSlider::URibbonSlider(const URect& frame, int32 styleBits, UValue* v, UFilmStrip* filmStrip, int32 repeats,
                             UBitmap* handleBitmap)
    : USlider(frame, styleBits & 0xFFFF, v), strip(filmStrip), handle(handleBitmap), repeatCount(repeats) {
    // The references last until the destructor. Style bits above the lower 16 were masked off
    // before reaching the base class.
    take(strip);
    take(handle);
}

URibbonSlider::URibbonSlider(const URibbonSlider& other)
    : USlider(other), strip(other.strip), handle(other.handle), repeatCount(other.repeatCount) {
    take(strip);
    take(handle);
}

URibbonSlider::~URibbonSlider() {
    drop(strip);
    drop(handle);
}

// Turns a value into a frame number, -1 without a strip. With repeats the strip is run through
// several times over the range: three repeats at 0.5 make 1.5 turns, so the frame for 0.5 is used.
// At 1 the turns are whole and the first position shows again.
int32 URibbonSlider::frameAt(float v) const {
    if (!strip) return -1;
    double c = v;
    if (repeatCount > 0) {
        const double turns = double(repeatCount) * double(v);
        c = turns - std::floor(turns);
    }
    return strip->frameOf(float(c));
}

void URibbonSlider::drawTrack(UDrawPort& port, const URect&, bool) {
    if (!strip) return;
    // This must stay the same calculation as in frameAt, or the frame drawn would differ from the
    // one reported there.
    const double turns = double(repeatCount) * double(value->getNormalized());
    const double c = repeatCount > 0 ? turns - std::floor(turns) : value->getNormalized();
    strip->drawFrame(port, UPoint(0, 0), float(c));
}

// The handle is drawn at its bitmap's size from the rect's top left corner, never stretched to the
// rect.
void URibbonSlider::drawHandle(UDrawPort& port, const URect& handleRect, bool) {
    if (!handle) return;
    const int32 w = handle->getWidth(), h = handle->getHeight();
    copy(port, handle, URect(0, 0, w, h),
         URect(handleRect.left, handleRect.top, handleRect.left + w, handleRect.top + h));
}
