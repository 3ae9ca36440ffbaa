/*
 * Turns a control's normalized value into a handle position on a dial, and mouse movement back
 * into a value. positionOf and valueOfPoint are the two directions of that mapping; draw uses the
 * first, and the drag loop in mouseDown uses both. The base knob draws a ring and a line, while
 * the bitmap and film-strip knobs replace parts of the drawing and keep the drag. Drawing a handle
 * also stores its position, from which the bitmap knob later knows what patch of background to
 * restore.
 */
#include "framework/ui/menus/UKnob.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UPopupSlider.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <cmath>
#include <numbers>

std::atomic<int16> UKnob::knobMode{UKnob::kCircular};

namespace {

constexpr double kPi = std::numbers::pi;
// The pen of the drawn knob: "Gray 70", 3 pixels, antialiased.
constexpr int32 kKnobColor = 9, kKnobPenWidth = 3;
constexpr int32 kValueFont = 5;
constexpr uint32 kWhite = 0xFFFFFFu;
constexpr int16 kModeWhiteKey = 3, kModeCopy = 4;

UPen knobPen() {
    UPen pen(kKnobColor);
    pen.width = kKnobPenWidth;
    pen.antialias = true;
    return pen;
}

int32 modifiers() {
    return UController::getCurrentModifiers();
}

// NaN becomes 0 because std::clamp would hand it through, and positionOf converts its result to
// integers.
float clamp01(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

} // namespace

// A stored mode outside the known range counts as circular. mouseDown reads the mode once, so a
// change during a drag takes effect with the next one.
int16 UKnob::currentKnobMode() {
    const int16 mode = knobMode.load(std::memory_order_relaxed);
    return mode >= kCircular && mode <= kLinear ? mode : int16(kCircular);
}

UKnob::UKnob() = default;

UKnob::UKnob(const URect& frame, int16 styleBits, int32 initial, int32 minimum, int32 maximum)
    : UControl(frame, nullptr, initial, minimum, maximum), radius(frame.getWidth() / 2), style(styleBits) {}

UKnob::UKnob(const URect& frame, int16 styleBits, UValue* v)
    : UControl(frame, v), radius(frame.getWidth() / 2), style(styleBits) {}

UKnob::UKnob(const UKnob& other)
    : UControl(other), radius(other.radius), handlePosition(other.handlePosition), style(other.style) {}

// --- geometry ---

float UKnob::angleOf(float v) const {
    // Angles run clockwise from the top. The alpha dial starts at the bottom and makes a full
    // turn.
    if (style & kAlphaDial) return float(kPi + double(v) * 2 * kPi);
    // The ordinary dial runs from 225 degrees (lower left) over the top to 495, which is 135
    // degrees (lower right), leaving a 90-degree gap at the bottom.
    return float(5 * kPi / 4 + double(v) * 3 * kPi / 2);
}

// Adding 0.5 before truncating rounds to the nearest pixel. With radius 20 on the ordinary dial,
// value 0.5 gives (20, 0) and value 0 gives (6, 34).
UPoint UKnob::positionOf(float v) const {
    const double theta = angleOf(clamp01(v));
    const double r = radius;
    return UPoint(int32(std::trunc(r * std::sin(theta) + r + 0.5)), int32(std::trunc(r - r * std::cos(theta) + 0.5)));
}

float UKnob::valueOfPoint(const UPoint& p) const {
    // dy is turned round so that up is positive. phi then runs anticlockwise from the right, from
    // 0 up to a full turn, and dy == 0 is handled apart to avoid the division.
    const double dx = double(p.x) - radius, dy = double(radius) - p.y;
    double phi = 0;
    if (dy != 0) {
        phi = kPi / 2 - std::atan(dx / dy);
        if (dy < 0) phi += kPi;
    } else {
        phi = dx > 0 ? 0 : kPi;
    }
    // As a fraction of a turn, the top is 0.25, the left 0.5 and the bottom 0.75. On the ordinary
    // dial the top gives 1 - 0.375 * 4 / 3 = 0.5. The gap lies between 0.625 and 0.875, and its
    // left half reads as 0, its right half as 1.
    const double t = phi / (2 * kPi);
    double v = 0;
    if (style & kAlphaDial)
        v = t >= 0.75 ? 1 - (t - 0.75) : 1 - (t + 0.25);
    else if (t > 0.625 && t < 0.875)
        v = t >= 0.75 ? 1 : 0;
    else
        v = t >= 0.875 ? 1 - (t - 0.875) * 4 / 3 : 1 - (t + 0.125) * 4 / 3;
    return float(v);
}

// Only the circle takes clicks, not the corners of the frame. On a 40 by 40 knob (20, 0) gives 400
// <= 400 and hits, while (0, 0) gives 800 and misses. The 64-bit type keeps the squares from
// overflowing.
bool UKnob::hitTest(const UPoint& where) const {
    const int64 half = getWidth() / 2;
    const int64 dx = where.x - half, dy = where.y - getHeight() / 2;
    return dx * dx + dy * dy <= half * half;
}

// --- drawing ---

void UKnob::drawBody(UDrawPort& port, bool) {
    port.setPen(knobPen());
    URect body(0, 0, getWidth(), getHeight());
    body.insetBy(1, 1);
    port.frameEllipse(body);
}

void UKnob::drawHandle(UDrawPort& port, const UPoint& position, bool) {
    port.setPen(knobPen());
    port.moveTo(UPoint(getWidth() / 2, getHeight() / 2));
    port.lineTo(position);
    handlePosition = position;
}

void UKnob::eraseHandle(UDrawPort& port, bool) {
    drawBody(port, true);
}

bool UKnob::draw(const URect&) {
    UDrawPort port(this);
    const UPoint position = positionOf(value->getNormalized());
    drawBody(port, false);
    drawHandle(port, position, false);
    return true;
}

bool UKnob::redraw(const URect& rect) {
    if (!isVisible()) return true;
    // The area is marked even while drawing is suspended, and only the immediate window update is
    // left out then.
    invalidate(rect);
    if (!isDrawingSuspended())
        if (UWindow* window = getWindow()) window->update(true);
    return true;
}

// --- the drag ---

bool UKnob::mouseDown(const UPoint& where) {
    // The reset click comes first, so it neither opens the popup nor starts an edit.
    if (handleResetClick()) return true;
    UController* controller = UController::getController();
    const int32 held = modifiers();
    const bool leftAlone = controller && controller->getClickButtons() == UController::kLeftButton;
    // This tests for Option as the only modifier; Option together with another key falls through
    // to the drag.
    if (((style & kPopupSlider) && leftAlone) || held == UKeyCode::kOption) {
        UPoint at(getWidth() + 1, getHeight() / 2);
        localToGlobal(at);
        UPopupSlider::popup(this, at, value, UPopupSlider::kVertical);
        return true;
    }
    const int16 mode = currentKnobMode();
    bool linear = mode == kLinear, relative = mode == kRelativeCircular;
    // Reached with Option plus a further modifier, as Option alone has opened the popup.
    // Option+Shift in circular mode therefore gives a linear drag that starts with the fine step.
    // Shift without Option swaps circular and relative circular.
    if (held & UKeyCode::kOption)
        linear = !linear;
    else if (held & UKeyCode::kShift)
        relative = mode == kCircular;
    if (style & kAlphaDial) linear = false;
    bool fine = (held & UKeyCode::kShift) != 0;

    // Everything up to endEdit belongs to one edit. The loop has no early return, so the two calls
    // stay paired.
    value->beginEdit();
    value->notifyController();
    const float start = value->getNormalized();
    float last = start;
    // Linear: pixels from the anchor; circular: the last reading inside the arc.
    double step = fine ? 1.0 / kFineLinearRange : 1.0 / kLinearRange;
    UPoint anchor(where);
    float base = start;
    float previous = relative ? start : valueOfPoint(where);
    bool firstReading = true;
    double cosRho = 1, sinRho = 0;
    UPoint lastPosition(-1, -1);
    const double r = radius;
    while (trackStep() && getMouseButtons()) {
        UPoint p;
        getMousePosition(p);
        // A resting mouse is skipped, so pressing or releasing Shift takes effect at the next
        // movement.
        if (p == lastPosition) continue;
        lastPosition = p;
        float w = last;
        if (linear) {
            const bool nowFine = (modifiers() & UKeyCode::kShift) != 0;
            // Changing the step needs a new anchor and base; otherwise the whole distance covered
            // so far would be rescaled and the value would jump.
            if (nowFine != fine) {
                fine = nowFine;
                anchor = p;
                base = last;
                step = fine ? 1.0 / kFineLinearRange : 1.0 / kLinearRange;
            }
            // Moving up and moving right both raise the value: 10 pixels up and 5 right make 15
            // steps from base.
            w = float(double(base) + double((anchor.y - p.y) + (p.x - anchor.x)) * step);
        } else {
            if (relative) {
                // The first reading sets no value. It stores the angle from the mouse to the
                // handle, and later points are turned by it around the centre, so the drag
                // continues from the old value. With the handle at the top and the mouse at the
                // right, rho is 90 degrees, and a mouse still at the right reads as the top, 0.5.
                if (firstReading) {
                    firstReading = false;
                    const UPoint h = positionOf(start);
                    const double rho = std::atan2(r - h.y, h.x - r) - std::atan2(r - p.y, p.x - r);
                    cosRho = std::cos(float(rho));
                    sinRho = std::sin(float(rho));
                    continue;
                }
                const double dx = p.x - r, dy = r - p.y;
                const UPoint turned(int32(std::trunc(cosRho * dx - sinRho * dy + r)),
                                    int32(std::trunc(r - (sinRho * dx + cosRho * dy))));
                w = valueOfPoint(turned);
            } else {
                w = valueOfPoint(p);
            }
            // With previous at 0.95, a reading of 0.1 is a drop of more than 0.5 and gives 1.
            // previous stays 0.95, so the end holds until a reading reaches about 0.45. The alpha
            // dial has no gap and may wrap from one end to the other.
            if (!(style & kAlphaDial)) {
                // A reading across the gap pins the end it came from until the mouse is back.
                if (previous - w > 0.5f)
                    w = 1.f;
                else if (w - previous > 0.5f)
                    w = 0.f;
                else
                    previous = w;
            }
        }
        // Only the result is clamped, not the anchor, so a linear drag that overshoots an end must
        // come back the same distance before the value moves.
        w = clamp01(w);
        // Comparing after the clamp avoids repeated notifications while the mouse moves beyond an
        // end.
        if (w != last) {
            value->setNormalizedNotify(w, true);
            last = w;
        }
    }
    value->endEdit();
    value->notifyController();
    return true;
}

// --- the bitmap knob ---

UBitmapKnob::UBitmapKnob() = default;

UBitmapKnob::UBitmapKnob(const URect& frame, int16 styleBits, UValue* v, UBitmap* handleBitmap, UBitmap* back,
                         const UPoint& at)
    : UKnob(frame, styleBits, v), handle(handleBitmap), background(back), offset(at) {
    setUp();
}

UBitmapKnob::UBitmapKnob(const URect& frame, int16 styleBits, int32 initial, int32 minimum, int32 maximum,
                         UBitmap* handleBitmap, UBitmap* back, const UPoint& at)
    : UKnob(frame, styleBits, initial, minimum, maximum), handle(handleBitmap), background(back), offset(at) {
    setUp();
}

UBitmapKnob::UBitmapKnob(const UBitmapKnob& other)
    : UKnob(other), handle(other.handle), background(other.background), offset(other.offset) {
    setUp();
    // setUp has just derived the radius from the frame again; the copy keeps the one of its
    // source.
    radius = other.radius;
}

// Takes the references that the destructor gives back. With a frame 40 wide and a handle 10 wide
// the radius is 15, so the handle's left edge runs from 0 to 30 at most. A handle wider than the
// frame gets radius 0 and stays at the top-left. Without a handle the base radius remains, which
// suits the line drawn instead.
void UBitmapKnob::setUp() {
    if (background) background->addRef();
    if (!handle) return;
    handle->addRef();
    // The handle's top-left runs on the circle, so the handle stays inside the frame.
    radius = std::max(0, (frame.getWidth() - handle->getWidth()) / 2);
    if ((style & kRotateHandle) && handle->getWidth() > 0 && handle->getHeight() > 0) {
        rotationBuffer = new UDIBitmap(UPoint(handle->getWidth(), handle->getHeight()), 24);
        // Rotation reads from a UDIBitmap, so any other kind of handle is copied into one.
        // drawHandle relies on this: without handlePixels it casts the handle itself.
        if (handle->isKindOf(UDIBitmap::kClassName)) return;
        handlePixels = new UDIBitmap(UPoint(handle->getWidth(), handle->getHeight()), 32);
        const URect all(0, 0, handle->getWidth(), handle->getHeight());
        handlePixels->blitFrom(handle, all, all, 0);
    }
}

UBitmapKnob::~UBitmapKnob() {
    releaseObject(rotationBuffer);
    releaseObject(handlePixels);
    releaseObject(handle);
    releaseObject(background);
}

void UBitmapKnob::drawBody(UDrawPort& port, bool force) {
    if (skipsBackground(force) || !background) return;
    const URect source(0, 0, getWidth(), getHeight());
    URect dest(source);
    dest.offsetBy(offset.x, offset.y);
    port.drawBitmapRect(background, source, dest, kModeCopy);
}

// Restores just the patch under the last drawn handle, one pixel wider and higher than the bitmap,
// with the same offset as drawBody so that it lines up. A handle position of (-1, -1) counts as
// unset, and the whole background is drawn instead.
void UBitmapKnob::eraseHandle(UDrawPort& port, bool force) {
    if (skipsBackground(force)) return;
    if (!handle || !background || handlePosition == UPoint(-1, -1)) {
        drawBody(port, force);
        return;
    }
    const int32 x = handlePosition.x, y = handlePosition.y;
    const URect source(x, y, x + handle->getWidth() + 1, y + handle->getHeight() + 1);
    URect dest(source);
    dest.offsetBy(offset.x, offset.y);
    port.drawBitmapRect(background, source, dest, kModeCopy);
}

void UBitmapKnob::drawHandle(UDrawPort& port, const UPoint& position, bool force) {
    if (!handle) {
        UKnob::drawHandle(port, position, force);
    } else {
        if ((style & kRotateHandle) && rotationBuffer) {
            // The whole 270-degree arc; an empty range turns nothing (its normalised value is 0).
            const float angle = float(5 * kPi / 4 + 3 * kPi / 2 * double(clamp01(value->getNormalized())));
            // The buffer is reused for each drawing, so the previous angle is wiped first. White
            // is also the transparent colour, which keeps the filled area around the handle from
            // showing.
            rotationBuffer->fill(UColor(kWhite));
            const UDIBitmap& source = handlePixels ? *handlePixels : *static_cast<UDIBitmap*>(handle);
            rotationBuffer->rotate(source, angle);
            rotationBuffer->setTransparentColor(UColor(kWhite));
            port.drawBitmap(rotationBuffer, position, kModeWhiteKey);
        } else {
            port.drawBitmap(handle, position, kModeWhiteKey);
        }
        handlePosition = position;
    }
    // The text comes last so that it lies over the handle.
    if (style & kShowValue) {
        FTypes::String text;
        value->toString(text);
        UFont font(schemeOrStandard(this)->getFont(kValueFont));
        font.setColor(UColor(kWhite));
        font.setMode(UFont::kTransparent);
        port.setFont(font);
        port.drawStringInRect(text.str(), URect(2, 1, getWidth(), getHeight()), 0, 0);
    }
}

// --- the film-strip knob ---

UAnimatedKnob::UAnimatedKnob(const URect& frame, int16 styleBits, UValue* v, UFilmStrip* filmStrip)
    : UKnob(frame, styleBits, v), strip(filmStrip) {
    if (strip) strip->addRef();
}

UAnimatedKnob::UAnimatedKnob(const UAnimatedKnob& other) : UKnob(other), strip(other.strip) {
    if (strip) strip->addRef();
}

UAnimatedKnob::~UAnimatedKnob() {
    releaseObject(strip);
}

void UAnimatedKnob::drawHandle(UDrawPort& port, const UPoint& position, bool) {
    // The value alone picks the frame, drawn at the knob's origin; position is merely recorded.
    if (strip) strip->drawFrame(port, UPoint(0, 0), value->getNormalized());
    handlePosition = position;
}
