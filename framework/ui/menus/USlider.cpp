/*
 * Shows a value, normalised to 0..1, as a handle on a track and lets mouse and keys change it.
 * getHandleRect() turns a normalised value into a rectangle and valueFromPoint() turns a mouse
 * position back, so both must follow the same direction rules. A press is resolved to a mode and
 * then runs a drag loop or a stepping loop that writes to the value as it goes. Painting relies on
 * drawnValue, the position last shown, with -1 for a disabled slider; redraw() compares it with
 * the current value to repaint just what the handle uncovered.
 */
#include "framework/ui/menus/USlider.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UPopupSlider.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"

#include <cmath>

// Shared by the sliders whose style names no mode; modeFor() reads it at the press, so a change
// takes effect with the next one.
std::atomic<int16> USlider::sliderMode{USlider::kModeJump};

// The reversed small styles have two spellings each, so words map to bits but bits do not map back
// to a single word.
const USlider::StyleWord USlider::kStyleWords[] = {{"vertical", kVertical},
                                                   {"vertical-small", kVerticalSmall},
                                                   {"vertical-small-reversed", kVerticalSmallReversed},
                                                   {"verticalsmallreverse", kVerticalSmallReversed},
                                                   {"horizontal", kHorizontal},
                                                   {"horizontal-small", kHorizontalSmall},
                                                   {"horizontal-small-reversed", kHorizontalSmallReversed},
                                                   {"horizontalsmallreverse", kHorizontalSmallReversed},
                                                   {"no-reverse", kNoReverse},
                                                   {"jump", kJump},
                                                   {"touch", kTouch},
                                                   {"ramp", kRamp},
                                                   {"border", kBorder},
                                                   {"popup", kPopup},
                                                   {"volume", kVolume},
                                                   {"mousetransparent", kMouseTransparent},
                                                   {"lightstriplinear", kLightStripLinear},
                                                   {"lightstriplinearmax", kLightStripLinearMax},
                                                   {"lightstripbilinear", kLightStripBilinear},
                                                   {"scale", kScale},
                                                   {"tiled", kTiled},
                                                   {"segments", kSegments},
                                                   {"showvalue", kShowValue},
                                                   {"split", kSplit},
                                                   {"split-centered", kSplitCentered},
                                                   {"split-reversed", kSplitReversed}};
const int32 USlider::kStyleWordCount = int32(sizeof(kStyleWords) / sizeof(kStyleWords[0]));

namespace {

enum : int32 { kBrushFace = 0, kColorDataBack = 12, kElementButton = 4 };
constexpr int32 kBorderWidth = 2;
constexpr int32 kSmallHandle = 10, kHandle = 16;
// At 0.01 a step the whole track takes 100 steps, about 5 seconds at the 50 ms repeat; the fine
// step takes 300 steps, about 15 seconds.
constexpr float kRampStep = 0.01f, kFineRampStep = 1.f / 300.f;
constexpr uint32 kRampFirstDelay = 500, kRampRepeat = 50;
constexpr int32 kPageSteps = 10;
// Standard colours of the volume wedge and the pop-up bar's fallback.
constexpr int32 kWedgeFill = 5, kWedgeEdge = 4, kWedgeSlant = 10, kValueBarFallback = 15;

enum : uint8 { kSpaceKey = 7, kEndKey = 9, kHomeKey = 10, kLeftKey = 11, kUpKey = 12, kRightKey = 13, kDownKey = 14 };
enum : uint8 { kPageUpKey = 15, kPageDownKey = 16 };

int32 modifiers() {
    return UController::getCurrentModifiers();
}

uint32 ticks() {
    return UController::getTicks();
}

UColor namedColor(UScheme* scheme, const char* name) {
    UColor color;
    scheme->getNamedColor(name, kValueBarFallback, color);
    return color;
}

} // namespace

USlider::USlider() = default;

USlider::USlider(const URect& frame, int32 styleBits, UValue* v) : UControl(frame, v), style(styleBits) {
    initialise();
}

USlider::USlider(const URect& frame, int32 styleBits, int32 initial, int32 minimum, int32 maximum, int32 defaultValue)
    : UControl(frame, nullptr, initial, minimum, maximum, defaultValue), style(styleBits) {
    initialise();
}

USlider::USlider(const URect& frame, int32 styleBits, int32 initial, int32 minimum, int32 maximum)
    : UControl(frame, nullptr, initial, minimum, maximum), style(styleBits) {
    initialise();
}

// Copies the derived fields instead of calling initialise(), which would set drawnValue back to 0.
USlider::USlider(const USlider& other)
    : UControl(other), style(other.style), handleSize(other.handleSize), drawnValue(other.drawnValue) {}

void USlider::initialise() {
    // A pop-up slider's handle is as long as the shorter side: 20 by 100 gives 20.
    if (style & kPopup)
        handleSize = std::min(getWidth(), getHeight());
    else
        handleSize = isSmall() ? kSmallHandle : kHandle;
    updateClientRect();
    drawnValue = 0.f;
}

bool USlider::isShownReversed() const {
    // The value can ask for reversal through its own style; kNoReverse makes the slider ignore
    // that request, but not its own reversed styles.
    return (value->getStyle() & 4) && !(style & kNoReverse);
}

bool USlider::isVisuallyReversed() const {
    // The two sources of reversal do not cancel out: a reversed value on a reversed slider is
    // still reversed once.
    if (isShownReversed()) return true;
    return isVertical() ? (style & kVerticalSmallReversed) != 0 : (style & kHorizontalSmallReversed) != 0;
}

void USlider::updateClientRect() {
    const int32 b = (style & kBorder) ? kBorderWidth : 0;
    // A bordered frame of 100 by 20 leaves the client area 2, 2, 98, 18.
    clientRect = URect(b, b, frame.getWidth() - b, frame.getHeight() - b);
}

bool USlider::attached(UView* to) {
    drawnValue = value->isEnabled() ? value->getNormalized() : -1.f;
    return UControl::attached(to);
}

// --- geometry ---

void USlider::getHandleRect(URect& out, float v, int32* trackLength) const {
    const int32 h = handleSize;
    const int32 buttons = hasRampButtons() ? 2 * kRampButton : 0;
    const int32 offset = hasRampButtons() ? kRampButton : 0;
    if (isVertical()) {
        // The track is what remains after the handle and both ramp buttons; the lower bound covers
        // a slider shorter than its handle.
        const int32 length = std::max(0, getHeight() - h - buttons);
        float e = v * float(length);
        // Screen coordinates grow downwards, so a vertical slider is flipped in its normal
        // direction and left as it is when reversed.
        if (!((style & kVerticalSmallReversed) || isShownReversed())) e = float(length) - e;
        const int32 top = int32(std::floor(e)) + offset;
        out = URect(0, top, getWidth(), top + h);
        if (trackLength) *trackLength = length;
    } else {
        const int32 length = std::max(0, getWidth() - h - buttons);
        float e = v * float(length);
        // Width 116 and handle 16 leave a length of 100: value 0.25 puts the left edge at 25, or
        // at 75 when reversed.
        if ((style & kHorizontalSmallReversed) || isShownReversed()) e = float(length) - e;
        const int32 left = int32(std::floor(e)) + offset;
        out = URect(left, 0, left + h, getHeight());
        if (trackLength) *trackLength = length;
    }
}

float USlider::valueFromPoint(const UPoint& p, int32 length, bool fine, float base, int32 grab) const {
    // No track to move along: the value stays.
    if (length <= 0) return std::clamp(base, 0.f, 1.f);
    // The inverse of getHandleRect(): grab is the distance from the start of the track's
    // coordinates to the point held on the handle. Horizontally, length 100, grab 7 and x 57 give
    // 0.5.
    float d = isVertical() ? 1.f - float(p.y - grab) / float(length) : float(p.x - grab) / float(length);
    if ((style & (kHorizontalSmallReversed | kVerticalSmallReversed)) || isShownReversed()) d = 1.f - d;
    // Fine movement covers a tenth of the distance from base: base 0.5 with the mouse at 0.8 gives
    // 0.53.
    if (fine) d = base + (d - base) / 10.f;
    return std::clamp(d, 0.f, 1.f);
}

// --- mouse ---

int32 USlider::modeFor(const UPoint& where) const {
    // The slider's own style comes before the shared mode, and jump before touch before ramp if
    // several bits are set.
    if (style & kJump) return kModeJump;
    if (style & kTouch) return kModeTouch;
    if (style & kRamp) {
        if (!hasRampButtons()) return kModeRamp;
        // Between the ramp buttons a click jumps.
        URect middle(0, 0, getWidth(), getHeight());
        if (isVertical()) {
            middle.top += kRampButton;
            middle.bottom -= kRampButton;
        } else {
            middle.left += kRampButton;
            middle.right -= kRampButton;
        }
        return middle.pointInside(where) ? kModeJump : kModeRamp;
    }
    const int16 mode = sliderMode.load(std::memory_order_relaxed);
    // A shared mode outside the known range counts as jump.
    return mode >= kModeJump && mode <= kModeRelative ? int32(mode) : int32(kModeJump);
}

bool USlider::mouseDown(const UPoint& where) {
    // A disabled slider still consumes the press, so it goes no further.
    if (!value->isEnabled()) return true;
    if (handleResetClick()) return true;
    if (style & kPopup) {
        // The pop-up opens beside a vertical slider and below a horizontal one: a horizontal 100
        // by 20 slider gives the point 50, 25 before conversion to global coordinates.
        UPoint at = isVertical() ? UPoint(getWidth() + 10, getHeight() / 2) : UPoint(getWidth() / 2, getHeight() + 5);
        localToGlobal(at);
        UPopupSlider::popup(this, at, value, isVertical() ? UPopupSlider::kVertical : UPopupSlider::kHorizontal);
        return true;
    }
    URect handle;
    getHandleRect(handle, value->getNormalized(), nullptr);
    const bool inHandle = handle.pointInside(where);
    // Off the handle the press is reported as unhandled, and this happens before any edit has
    // begun.
    if ((style & kMouseTransparent) && !inHandle) return false;
    int32 mode = modeFor(where);
    const bool option = (modifiers() & UKeyCode::kOption) != 0;
    // In touch mode a press off the handle is swallowed without effect, unless Option is down,
    // which makes the handle jump to the mouse.
    if (mode == kModeTouch && !option && !inHandle) return true;
    const int32 h = handleSize;
    // For a press off the handle the grab point is its middle: 8 of 16 vertically, 7 horizontally.
    int32 grab = isVertical() ? h / 2 : h / 2 - 1;
    UPoint shift;
    if (inHandle) {
        // Keeps the distance between the mouse and the handle's edge, so the handle does not jump
        // when it is picked up.
        grab = isVertical() ? where.y - handle.top : where.x - handle.left;
        if (mode == kModeRelative) mode = kModeTouch;
    } else if (mode == kModeRelative) {
        // As if the handle had been grabbed where the grab point lies: the click moves nothing.
        const int32 along = isVertical() ? where.y - handle.top : where.x - handle.left;
        // With the handle at 40, a click at 90 and grab 7, along is 50 and the shift 43; the drag
        // then sees 90 - 43 - 7 = 40, the handle's present place.
        const int32 o = along - grab;
        shift = UPoint(o, o);
    }
    // Handle rectangles start behind the first ramp button, and valueFromPoint() learns of that
    // offset through grab alone. It is added after the shift is computed, because inside the shift
    // it would cancel out.
    if (hasRampButtons()) grab += kRampButton;
    const float start = value->getNormalized();
    // The edit stays open for the whole press, so both loops have to come back here for it to be
    // closed.
    value->beginEdit();
    value->notifyController();
    // Option turns a ramp press into a jump and drag.
    if (mode == kModeRamp && !option && !inHandle)
        rampLoop(where, handle, grab, start);
    else
        dragLoop(where, inHandle, grab, shift, start);
    value->endEdit();
    value->notifyController();
    return true;
}

void USlider::dragLoop(const UPoint& where, bool inHandle, int32 grab, const UPoint& shift, float start) {
    int32 length = 0;
    URect ignored;
    // Called for the track length alone, which stays fixed during the drag.
    getHandleRect(ignored, start, &length);
    bool snaps = false;
    float snap = 0.f;
    int32 defaultValue = 0;
    // 64 bits, because the distance between two 32-bit limits can exceed 32 bits. An empty range
    // switches snapping off and so avoids a division by zero.
    const int64 range = int64(value->getMax()) - value->getMin();
    if (value->getDefault(defaultValue) && range > 0) {
        snaps = true;
        // The default on the 0..1 scale: 0 in the range -50..50 becomes 0.5.
        snap = float(double(int64(defaultValue) - value->getMin()) / double(range));
    }
    float base = start, last = start;
    int32 lastAlong = isVertical() ? where.y - shift.y : where.x - shift.x;
    for (;;) {
        UPoint p;
        getMousePosition(p);
        p.x -= shift.x;
        p.y -= shift.y;
        const int32 along = isVertical() ? p.y : p.x;
        // A grabbed handle leaves the value alone until the mouse moves along the track. Its pixel
        // position was rounded down, so working the value out again from it could shift the value
        // without any movement.
        if (!inHandle || along != lastAlong) {
            lastAlong = along;
            const bool fine = (modifiers() & UKeyCode::kShift) != 0;
            float w = valueFromPoint(p, length, fine, base, grab);
            if (snaps) {
                // Looks one pixel further; a default lying between the two would otherwise be
                // impossible to hit. With length 100 and default 0.333, the pixels give 0.33 and
                // 0.34, and 0.333 is taken. Both coordinates move, since just the one along the
                // track counts.
                const float next = valueFromPoint(UPoint(p.x + 1, p.y + 1), length, fine, base, grab);
                if (std::min(w, next) < snap && snap < std::max(w, next)) w = snap;
            }
            // Base stays at the last normal value while Shift is down, so fine movement is
            // measured from the place where Shift was pressed.
            if (!fine) base = w;
            // Listeners are not notified again while the mouse rests.
            if (w != last) {
                value->setNormalizedNotify(w, true);
                last = w;
            }
        }
        // Tested at the end, so that a press already released still gets one pass.
        if (!trackStep() || !getMouseButtons()) break;
    }
}

void USlider::rampLoop(const UPoint& where, const URect& startHandle, int32 grab, float start) {
    const bool flipped = isVisuallyReversed();
    // s runs in screen direction, upwards or to the right, and is turned back when written: on a
    // reversed slider 0.3 is held as 0.7, and a step up to 0.71 writes 0.29. It is not read back
    // from the value, so steps finer than the value's resolution still add up.
    float s = flipped ? 1.f - start : start;
    // The direction is fixed by the side of the handle that was pressed and does not change while
    // the button is held.
    const bool down = isVertical() ? where.y > startHandle.bottom : where.x < startHandle.left;
    URect handle(startHandle);
    UPoint mouse(where);
    uint32 lastStep = ticks();
    bool first = true;
    for (;;) {
        const float step = (down ? -1.f : 1.f) * (((modifiers() & UKeyCode::kShift) != 0) ? kFineRampStep : kRampStep);
        // One comparison serves both directions: a step is taken while the mouse lies on the side
        // the handle is moving to. After that the loop idles but keeps reading the mouse, so
        // moving it further on resumes the stepping.
        const bool shortOfMouse = isVertical() ? ((step <= 0) == (mouse.y > handle.bottom - grab))
                                               : ((step <= 0) == (mouse.x < handle.left + grab));
        if (shortOfMouse) {
            s = std::clamp(s + step, 0.f, 1.f);
            value->setNormalizedNotify(flipped ? 1.f - s : s, true);
            getMousePosition(mouse);
            getHandleRect(handle, value->getNormalized(), nullptr);
        }
        // Until the next step is due the loop polls the mouse.
        const uint32 wait = first ? kRampFirstDelay : kRampRepeat;
        first = false;
        bool held = true;
        for (;;) {
            if (!trackStep() || !getMouseButtons()) {
                held = false;
                break;
            }
            getMousePosition(mouse);
            // The unsigned difference stays right when the tick counter wraps round.
            if (ticks() - lastStep > wait) break;
        }
        if (!held) break;
        lastStep = ticks();
    }
}

// --- keys ---

bool USlider::keyDown(const UKeyCode& key) {
    // A disabled slider consumes keys as it does presses.
    if (!value->isEnabled()) return true;
    // Keys with a modifier are left unhandled, even those the switch below knows.
    if (!wantsFocus() || key.modifiers) return false;
    // A space that arrives as a character without a virtual key still resets the value.
    const uint8 k = key.virtualKey ? key.virtualKey : (key.character == ' ' ? uint8(kSpaceKey) : uint8(0));
    switch (k) {
    case kSpaceKey:
        value->resetToDefault();
        return true;
    // End goes to the minimum and Home to the maximum.
    case kEndKey:
        value->setAndNotify(value->getMin());
        return true;
    case kHomeKey:
        value->setAndNotify(value->getMax());
        return true;
    // Keys follow the value, not the screen: up and right increase it on a reversed slider too.
    case kUpKey:
    case kRightKey:
        value->increment();
        return true;
    case kLeftKey:
    case kDownKey:
        value->decrement();
        return true;
    case kPageUpKey:
        // Ten single steps, so a page keeps to the step size that increment() uses.
        for (int32 i = 0; i < kPageSteps; ++i)
            value->increment();
        return true;
    case kPageDownKey:
        for (int32 i = 0; i < kPageSteps; ++i)
            value->decrement();
        return true;
    default:
        return false;
    }
}

// --- drawing ---

bool USlider::draw(const URect& updateRect) {
    UDrawPort port(this);
    drawTrack(port, updateRect, false);
    if (value->isEnabled()) {
        // A negative drawnValue is left over from the disabled state. Otherwise the handle is
        // painted at the recorded position, so the record and the screen agree for the next
        // redraw().
        if (drawnValue < 0.f) drawnValue = value->getNormalized();
        URect handle;
        getHandleRect(handle, drawnValue, nullptr);
        drawHandle(port, handle, false);
    }
    return true;
}

bool USlider::drawBackground(const URect&) {
    if (!(style & kBorder)) return true;
    UDrawPort port(this);
    // The border lies outside the client area, so it has to be painted in frame coordinates.
    port.useFrameCoordinates();
    const URect all(0, 0, frame.getWidth(), frame.getHeight());
    port.setBrush(getBackground());
    port.fillRect(all);
    schemeOrStandard(this)->drawTextFieldFrame(port, all);
    return true;
}

void USlider::drawTrack(UDrawPort& port, const URect& area, bool) {
    UScheme* scheme = schemeOrStandard(this);
    const int32 w = getWidth(), h = getHeight();
    // The pop-up and volume forms paint themselves whole and return early, ignoring the area.
    if (style & kPopup) {
        port.useFrameCoordinates();
        port.setPen(UPen(scheme->getColor(kColorDataBack)));
        port.frameRect(URect(0, 0, frame.getWidth(), frame.getHeight()));
        port.useClientCoordinates();
        port.setBrush(UBrush(namedColor(scheme, "valuebarback")));
        port.fillRect(URect(0, 0, w, h));
        return;
    }
    if (style & kVolume) {
        URect r(0, 0, w, h);
        // A 60 by 20 slider gives the rectangle 3, 1, 57, 17; the wedge rises from its lower left
        // corner to full height at the right.
        r.insetBy(3, 2);
        r.offsetBy(0, -1);
        UPolygon wedge;
        wedge.moveTo(UPoint(r.left, r.bottom));
        wedge.addPoint(UPoint(r.right, r.bottom));
        wedge.addPoint(UPoint(r.right, r.top));
        wedge.addPoint(UPoint(r.left, r.bottom));
        port.setBrush(UBrush(kWedgeFill));
        port.fillPolygon(wedge);
        port.setPen(UPen(kWedgeEdge));
        port.moveTo(UPoint(r.left, r.bottom));
        port.lineTo(UPoint(r.right, r.bottom));
        port.lineTo(UPoint(r.right, r.top));
        port.setPen(UPen(kWedgeSlant));
        port.lineTo(UPoint(r.left, r.bottom));
        return;
    }
    port.setBrush(getBackground());
    port.fillRect(area);
    // Keeps the bevel inside the area, so that redraw() can restore a strip of track without
    // touching the rest. The clip is still set on return when there are no ramp buttons.
    port.setClipRect(area);
    const int32 hs = handleSize;
    URect track(0, 0, w, h);
    if (isVertical())
        track.insetBy(w / 2 - 1, hs / 2);
    else
        track.insetBy(hs / 2, h / 2 - 1);
    const bool buttons = hasRampButtons();
    if (buttons) {
        if (isVertical()) {
            track.insetBy(0, 6);
            track.bottom -= 1;
        } else {
            track.insetBy(6, 0);
            track.right -= 1;
        }
    }
    scheme->drawBevel(port, track, false);
    if (!buttons) return;
    // The arrows may lie outside the area being repaired, so the clip is opened to the whole
    // slider.
    port.setClipRect(URect(0, 0, w, h));
    int lightness = 0, hue = 0, saturation = 0;
    getBackground().color.getHLS(hue, lightness, saturation);
    // White arrows on a background of lightness below 128, black ones from 128 up.
    const UColor ink(lightness < 128 ? 0xFFFFFFu : 0x000000u);
    port.setPen(UPen(ink));
    port.setBrush(UBrush(ink));
    auto triangle = [&port](const UPoint& a, const UPoint& b, const UPoint& c) {
        UPolygon shape;
        shape.moveTo(a);
        shape.addPoint(b);
        shape.addPoint(c);
        shape.addPoint(a);
        port.fillPolygon(shape);
        port.framePolygon(shape);
    };
    if (isVertical()) {
        // Width 20 gives s = 4 and x = 9: the upper arrow has its tip at 9, 2 and its base from 5
        // to 13 at height 6.
        const int32 s = w / 5, x = w / 2 - 1;
        triangle(UPoint(x, 2), UPoint(x + s, 2 + s), UPoint(x - s, 2 + s));
        triangle(UPoint(x, h - 4), UPoint(x - s, h - 4 - s), UPoint(x + s, h - 4 - s));
    } else {
        const int32 s = h / 5, y = h / 2 - 1;
        triangle(UPoint(3, y), UPoint(3 + s, y - s), UPoint(3 + s, y + s));
        triangle(UPoint(w - 4, y), UPoint(w - 4 - s, y + s), UPoint(w - 4 - s, y - s));
    }
}

void USlider::drawHandle(UDrawPort& port, const URect& handle, bool) {
    UScheme* scheme = schemeOrStandard(this);
    if (style & kPopup) {
        const int32 w = getWidth(), h = getHeight();
        // The bar fills the space below a vertical handle or to the left of a horizontal one.
        const URect bar = isVertical() ? URect(0, handle.bottom, w, h) : URect(0, 0, handle.left, h);
        port.setBrush(UBrush(namedColor(scheme, "valuebar")));
        port.fillRect(bar);
        port.setBrush(UBrush(namedColor(scheme, "valuebarhandle")));
        port.fillRect(handle);
        return;
    }
    port.setBrush(scheme->getBrush(kBrushFace));
    port.fillRect(handle);
    scheme->drawElement(port, handle, kElementButton, nullptr);
}

bool USlider::redraw(const URect& rect) {
    if (!isVisible()) return true;
    const float v = value->getNormalized();
    if (style & kVolume) {
        // Even without painting here the new position is recorded, because draw() places the
        // handle by drawnValue.
        drawnValue = v;
        invalidate(rect);
        if (!isDrawingSuspended())
            if (UWindow* window = getWindow()) window->update(true);
        return true;
    }
    if (isDrawingSuspended()) {
        drawnValue = v;
        invalidate(rect);
        return true;
    }
    if (style & kPopup) {
        drawnValue = v;
        // The bar changes its length along with the handle, so everything is painted instead of
        // one uncovered strip.
        draw(rect);
        return true;
    }
    UDrawPort port(this);
    if (!value->isEnabled()) {
        // Marks that no handle is on the screen, so the next redraw after enabling paints one
        // without looking for an old position.
        drawnValue = -1.f;
        drawTrack(port, rect, true);
        return true;
    }
    URect now;
    getHandleRect(now, v, nullptr);
    if (drawnValue >= 0.f) {
        URect before;
        getHandleRect(before, drawnValue, nullptr);
        // A change too small to move the handle by a pixel paints nothing.
        if (before != now) {
            // The part of the old handle the new one leaves open, along the track.
            URect open(before);
            if (isVertical()) {
                // A handle moving from 40..56 to 43..59 uncovers 40..43; after a jump to 70..86
                // the minimum keeps the whole old rectangle, 40..56.
                if (now.top > before.top)
                    open.bottom = std::min(before.bottom, now.top);
                else
                    open.top = std::max(before.top, now.bottom);
            } else {
                if (now.left > before.left)
                    open.right = std::min(before.right, now.left);
                else
                    open.left = std::max(before.left, now.right);
            }
            if (!open.isEmpty()) drawTrack(port, open, true);
            // drawTrack() may have left the clip on the uncovered strip, which would cut the new
            // handle off.
            port.setClipRect(URect(0, 0, getWidth(), getHeight()));
            drawHandle(port, now, true);
        }
    } else {
        drawHandle(port, now, true);
    }
    // Recorded after painting, since the old position was needed above to find the uncovered
    // strip.
    drawnValue = v;
    return true;
}
