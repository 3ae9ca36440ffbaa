/*
 * Draws a value as a bar cut from one bitmap and lets the mouse drag it. The normalised fill and
 * marker values go through barLength(), which gives whole segments; getFilledRect() and
 * getMarkerRect() turn these into rectangles, and draw() paints filled part, background and marker
 * in that order. Vertical bars grow from the bottom edge, horizontal ones from the left. A drag in
 * mouseDown() only sets the value.
 */
#include "framework/ui/windows/UBitmapScale.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UWindow.h"

#include <cmath>

namespace {

constexpr int32 kReversed = 0x4;

int32 modifiers() {
    return UController::getCurrentModifiers();
}

// Non-finite and out-of-range values give an empty or a full bar.
float clampNormalized(float v) {
    // NaN is tested first because std::clamp cannot order it, and barLength() converts the result
    // to an integer.
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

} // namespace

UBitmapScale::UBitmapScale() = default;

UBitmapScale::UBitmapScale(const URect& frame, UValue* v, UValue* markerValue, int32 styleBits, UBitmap* filled,
                           UBitmap* rest, const UPoint& backgroundOffset)
    : UControl(frame, v), marker(this, markerValue), bitmap(filled), background(rest), offset(backgroundOffset),
      style(styleBits) {
    if (bitmap) bitmap->addRef();
    if (background) background->addRef();
}

// The copy shares both bitmaps, so it takes its own references for its destructor to release. Its
// marker is built for the new scale on the same marker value rather than copied from the other
// scale.
UBitmapScale::UBitmapScale(const UBitmapScale& other)
    : UControl(other), segmentSize(other.segmentSize), marker(this, other.marker.get()), bitmap(other.bitmap),
      background(other.background), offset(other.offset), style(other.style) {
    if (bitmap) bitmap->addRef();
    if (background) background->addRef();
}

UBitmapScale::~UBitmapScale() {
    releaseObject(bitmap);
    releaseObject(background);
}

float UBitmapScale::getFill() const {
    return value ? value->getNormalized() : 0.f;
}

float UBitmapScale::getMarker() const {
    return marker.getNormalized();
}

int32 UBitmapScale::bitmapLength() const {
    if (!bitmap) return 0;
    return isVertical() ? bitmap->getHeight() : bitmap->getWidth();
}

int32 UBitmapScale::barLength(float normalized) const {
    const int32 n = int32(std::trunc(double(bitmapLength()) * double(clampNormalized(normalized))));
    // Rounds down to a whole segment: a 100 pixel bitmap at 0.5 with segments of 8 gives 50 - 2 =
    // 48. The division relies on setSegmentSize() keeping the size at 1 or more.
    return n - n % segmentSize;
}

URect UBitmapScale::getFilledRect() const {
    if (!bitmap) return URect();
    const int32 w = bitmap->getWidth(), h = bitmap->getHeight();
    const int32 n = barLength(getFill());
    // With a height of 100 and a length of 48 the vertical part runs from 52 to 100.
    return isVertical() ? URect(0, h - n, w, h) : URect(0, 0, n, h);
}

URect UBitmapScale::getMarkerRect() const {
    // Written as a negated comparison so that a NaN marker also gives an empty rectangle.
    if (!bitmap || !marker.get() || !(getMarker() > 0.f)) return URect();
    const int32 w = bitmap->getWidth(), h = bitmap->getHeight();
    const int32 m = barLength(getMarker());
    if (isVertical()) return URect(0, h - m, w, std::min(h - m + segmentSize, h));
    return URect(m, 0, std::min(m + segmentSize, w), h);
}

bool UBitmapScale::draw(const URect&) {
    if (!bitmap) return true;
    UDrawPort port(this);
    const URect filled = getFilledRect();
    if (!filled.isEmpty()) port.drawBitmapRect(bitmap, filled, filled, UBitmap::kModeCopy);
    // An empty vertical fill still has the bitmap's full width and its top at the bottom edge, so
    // the rest then covers the whole bar.
    const URect rest = isVertical() ? URect(filled.left, 0, filled.right, filled.top)
                                    : URect(filled.right, 0, getWidth(), bitmap->getHeight());
    URect moved(rest);
    moved.offsetBy(offset.x, offset.y);
    if (background && !moved.isEmpty()) port.drawBitmapRect(background, rest, moved, UBitmap::kModeCopy);
    const URect mark = getMarkerRect();
    if (!mark.isEmpty()) port.drawBitmapRect(bitmap, mark, mark, UBitmap::kModeCopy);
    return true;
}

bool UBitmapScale::redraw(const URect& rect) {
    if (!isVisible()) return false;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    // Drawing at once is enough when the bitmap has no transparent colour and a background covers
    // the rest. Otherwise the window has to update, so that what lies behind the scale is painted
    // again.
    if ((!bitmap || !bitmap->hasTransparentColor()) && background) return draw(rect);
    invalidate(rect);
    if (UWindow* window = getWindow()) window->update(true);
    return true;
}

void UBitmapScale::update(CmObject* sender, int32 message) {
    UControl::update(sender, message);
    if (marker.changed(sender, message)) redraw(URect(0, 0, getWidth(), getHeight()));
}

int32 UBitmapScale::notify(FMessage* message) {
    if (message && message->hasName("Wheel")) return 1;
    return UControl::notify(message);
}

bool UBitmapScale::mouseDown(const UPoint& where) {
    if (!value->isEnabled() || !(style & kManipulate)) return true;
    const int32 size = isVertical() ? getHeight() : getWidth();
    // A view of no length has no point to map.
    if (size <= 0) return true;
    const int32 minimum = getMin();
    const int32 range = getMax() - minimum;
    const bool reversed = (value->getStyle() & kReversed) != 0;
    const int32 start = getIntValue() - minimum;
    int32 last = start, previous = start;
    // The edit stays open for the whole drag; endEdit() below must be reached on every way out of
    // the loop.
    value->beginEdit();
    value->setAndNotify(getIntValue());
    UPoint p(where);
    for (;;) {
        int32 pos;
        if (isVertical()) {
            // Counts pixels from the end where the value is smallest. At size 100 and range 10, y
            // = 99 gives 10 * 1 / 100 = 0 and y = 0 gives 10. The product is 64 bit so that a
            // large range does not overflow.
            const int64 along = reversed ? int64(p.y) + 1 : int64(size) - p.y;
            pos = int32(int64(range) * along / size);
        } else {
            // Doubling, adding 1 and halving rounds to the nearest step: at size 100 and range 10,
            // x = 26 gives 6.2, cut to 6, then 3, while x = 24 gives 2.
            pos = int32(std::trunc(float(p.x) / float(size) * 2.f * float(range) + 1.f)) / 2;
            if (reversed) pos = range - pos;
        }
        const bool fine = (modifiers() & UKeyCode::kShift) != 0;
        // With shift held the pointer moves the value a tenth as far from the last position set
        // without shift: from 40, a pointer at 70 gives 43. That is why last stays put during fine
        // steps.
        if (fine) pos = last + (pos - last) / 10;
        const int32 n = value->bound(pos + minimum) - minimum;
        if (!fine) last = n;
        if (n != previous) {
            value->setAndNotify(n + minimum);
            previous = n;
        }
        // Tested after the value is set, so a plain click already moves it once.
        if (!trackStep() || !getMouseButtons()) break;
        getMousePosition(p);
    }
    value->endEdit();
    value->setAndNotify(getIntValue());
    return true;
}
