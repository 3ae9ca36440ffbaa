/*
 * Runs a mouse press as a loop inside mouseDown, which returns only when the button is up or
 * trackStep ends it. The style bits send the press to trackDouble or trackSingle, and both change
 * the value from within their loop. The members tracking and pressedHalf carry the pressed look
 * from the loop to the drawing. Hit test, picture and step share one sign rule in the double form,
 * +1 for up or right and -1 for down or left, so halfAt, drawDouble and trackDouble must change
 * together.
 */
#include "framework/ui/menus/UUpDownBox.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <array>

const UUpDownBox::StyleWord UUpDownBox::kStyleWords[] = {
    {"updown", kUpDown}, {"leftright", kLeftRight},     {"up", kUp},        {"down", kDown}, {"left", kLeft},
    {"right", kRight},   {"transparent", kTransparent}, {"repeat", kRepeat}};
const int32 UUpDownBox::kStyleWordCount = int32(sizeof(kStyleWords) / sizeof(kStyleWords[0]));

namespace {

enum : int32 { kBrushFace = 0, kBrushLedBack = 38, kElementButton = 9, kElementPressed = 10 };
constexpr uint32 kFirstDelay = 200, kRepeatDelay = 50, kSingleFirstDelay = 300;
constexpr int32 kLedGadgetFallback = 1;

enum class Arrow { kUp, kDown, kLeft, kRight };

// The arrow as a closed triangle of size c with its bounding box centred in the area, moved by
// the offset.
UPolygon arrowIn(Arrow arrow, int32 c, const URect& area, const UPoint& shift) {
    // Up and down triangles are 2c wide and c high, left and right ones the reverse. For kUp with
    // c = 4 in a 20 by 10 area without shift, x is 6 and y is 3, which gives the corners (10,3),
    // (14,7) and (6,7).
    const bool vertical = arrow == Arrow::kUp || arrow == Arrow::kDown;
    const int32 w = vertical ? 2 * c : c, h = vertical ? c : 2 * c;
    const int32 x = area.left + (area.getWidth() - w) / 2 + shift.x;
    const int32 y = area.top + (area.getHeight() - h) / 2 + shift.y;
    std::array<UPoint, 3> corners;
    switch (arrow) {
    case Arrow::kUp:
        corners = {UPoint(x + c, y), UPoint(x + 2 * c, y + c), UPoint(x, y + c)};
        break;
    case Arrow::kDown:
        corners = {UPoint(x + c, y + c), UPoint(x + 2 * c, y), UPoint(x, y)};
        break;
    case Arrow::kLeft:
        corners = {UPoint(x, y + c), UPoint(x + c, y), UPoint(x + c, y + 2 * c)};
        break;
    case Arrow::kRight:
        corners = {UPoint(x, y), UPoint(x + c, y + c), UPoint(x, y + 2 * c)};
        break;
    }
    UPolygon p;
    p.moveTo(corners[0]);
    p.addPoint(corners[1]);
    p.addPoint(corners[2]);
    p.addPoint(corners[0]);
    return p;
}

// With at = 0xFFFFFFF0, just before the wrap, and now = 5 the difference is 21, so the time has
// come. This holds while the two lie less than 2^31 ticks apart.
bool due(uint32 now, uint32 at) {
    // The tick clock wraps: its differences are compared, never its values.
    return int32(now - at) >= 0;
}

} // namespace

UUpDownBox::UUpDownBox(const URect& frame, int32 styleBits, UValue* v, const char* text)
    : UControl(frame, v, text), style(styleBits) {
    if (style & kLed) {
        color = UColor(kLedGadgetFallback);
        if (UIWizard* wizard = UIWizard::peekInstance())
            if (UIDescription* description = wizard->peekDescription())
                description->getColor("datafieldledgadget", color);
    }
    updateClientRect();
}

void UUpDownBox::decrement() {
    value->decrement();
}

void UUpDownBox::increment() {
    value->increment();
}

// The right and bottom edges lie outside, and an odd height gives its spare row to the lower half:
// with a height of 21, y from 0 to 9 is up and 10 to 20 is down. The single form has no halves and
// yields 0.
int32 UUpDownBox::halfAt(const UPoint& where) const {
    const int32 w = getWidth(), h = getHeight();
    if (where.x < 0 || where.y < 0 || where.x >= w || where.y >= h) return 0;
    if (style & kUpDown) return where.y < h / 2 ? 1 : -1;
    if (style & kLeftRight) return where.x < w / 2 ? -1 : 1;
    return 0;
}

// --- drawing ---

bool UUpDownBox::draw(const URect&) {
    if (style & kTransparent) return true;
    UDrawPort port(this);
    if (isDouble())
        drawDouble(port, tracking ? pressedHalf : 0);
    else
        drawSingle(port, value->getValue() != 0);
    return true;
}

void UUpDownBox::drawDouble(UDrawPort& port, int32 pressed) {
    UScheme* scheme = schemeOrStandard(this);
    const int32 w = getWidth(), h = getHeight();
    const bool led = (style & kLed) != 0;
    const bool upDown = (style & kUpDown) != 0;
    const URect first = upDown ? URect(0, 0, w, h / 2) : URect(0, 0, w / 2, h);
    const URect second = upDown ? URect(0, h / 2, w, h) : URect(w / 2, 0, w, h);
    // First half: up or left (+1 for up, -1 for left); second: down or right.
    const int32 firstSign = upDown ? 1 : -1;
    // Both arrows take their size from the first half, so they match even when an odd width or
    // height splits unevenly. A half of 20 by 15 gives c = 5.
    const int32 c = std::min(first.getWidth() / 3, first.getHeight() / 3);
    const UPoint shift = led ? UPoint(0, 0) : UPoint(-1, -1);
    const struct {
        URect area;
        Arrow arrow;
        int32 sign;
    } halves[] = {{first, upDown ? Arrow::kUp : Arrow::kLeft, firstSign},
                  {second, upDown ? Arrow::kDown : Arrow::kRight, -firstSign}};
    for (const auto& half : halves) {
        port.setBrush(led ? brush : scheme->getBrush(kBrushFace));
        port.fillRect(half.area);
        // In the LED look the up-down form shows no pressed face.
        const bool down = pressed == half.sign && !(led && upDown);
        if (!led) scheme->drawElement(port, half.area, down ? kElementPressed : kElementButton, nullptr);
        if (c <= 0) continue;
        const UPolygon triangle = arrowIn(half.arrow, c, half.area, shift);
        port.setBrush(UBrush(color));
        port.setPen(UPen(color));
        port.fillPolygon(triangle);
        port.framePolygon(triangle);
    }
}

void UUpDownBox::drawSingle(UDrawPort& port, bool pressed) {
    UScheme* scheme = schemeOrStandard(this);
    const URect all(0, 0, getWidth(), getHeight());
    const bool led = (style & kLed) != 0;
    port.setBrush(scheme->getBrush(led ? kBrushLedBack : kBrushFace));
    port.fillRect(all);
    if (!led) scheme->drawElement(port, all, pressed ? kElementPressed : kElementButton, nullptr);
    Arrow arrow;
    // If several direction bits are set, the first in this order wins; with none, only the face is
    // drawn.
    if (style & kUp)
        arrow = Arrow::kUp;
    else if (style & kDown)
        arrow = Arrow::kDown;
    else if (style & kLeft)
        arrow = Arrow::kLeft;
    else if (style & kRight)
        arrow = Arrow::kRight;
    else
        return;
    const int32 c = std::min(getWidth() / 5, getHeight() / 5);
    if (c <= 0) return;
    const UPolygon triangle = arrowIn(arrow, c, all, pressed ? UPoint(1, 0) : UPoint(0, -1));
    port.setBrush(UBrush(color));
    port.setPen(UPen(color));
    port.fillPolygon(triangle);
    port.framePolygon(triangle);
}

bool UUpDownBox::redraw(const URect& rect) {
    if (style & kTransparent) return true;
    return UControl::redraw(rect);
}

void UUpDownBox::paintNow(int32 pressed) {
    if (style & kTransparent) return;
    pressedHalf = pressed;
    redraw(URect(0, 0, getWidth(), getHeight()));
}

// --- pressing ---

bool UUpDownBox::mouseDown(const UPoint&) {
    // The value may go with the control during a step: both stay for the press.
    addRef();
    tracking = true;
    if (isDouble())
        trackDouble();
    else
        trackSingle();
    // Both are cleared before the invalidation, so the next draw shows the halves released. The
    // release comes last because it may destroy the box.
    tracking = false;
    pressedHalf = 0;
    if (!(style & kTransparent)) invalidateAll();
    release();
    return true;
}

void UUpDownBox::trackDouble() {
    // The first step is due at once, and the loop tests the button only at its foot, so even a
    // very short click on a half steps once. Held, the steps come at about 0, 200, 250 and 300 ms.
    uint32 next = UController::getTicks();
    uint32 delay = kFirstDelay;
    const bool feedback = !(style & kTransparent) && !((style & kUpDown) && (style & kLed));
    for (;;) {
        UPoint mouse;
        getMousePosition(mouse);
        const int32 half = halfAt(mouse);
        if (feedback && half != pressedHalf) paintNow(half);
        const uint32 now = UController::getTicks();
        // Off the control half is 0 and the steps pause, but next stays, so coming back steps at
        // once if that time has passed.
        if (half != 0 && due(now, next)) {
            half > 0 ? increment() : decrement();
            next = now + delay;
            delay = kRepeatDelay;
        }
        if (!trackStep() || !getMouseButtons()) break;
    }
}

void UUpDownBox::trackSingle() {
    if (!(style & kTransparent)) {
        pressedHalf = 1;
        UDrawPort port(this);
        drawSingle(port, true);
    }
    value->setAndNotify(value->getMax());
    uint32 next = UController::getTicks() + kSingleFirstDelay;
    while (trackStep() && getMouseButtons()) {
        const uint32 now = UController::getTicks();
        if ((style & kRepeat) && due(now, next)) {
            // The value already sits at its maximum. Going through the minimum makes each repeat a
            // fresh change, and the pair ends at the maximum again.
            value->setAndNotify(value->getMin());
            value->setAndNotify(value->getMax());
            next = now + kRepeatDelay;
        }
    }
    // Reached however the loop ends, so the value does not stay at its maximum after the press.
    value->setAndNotify(value->getMin());
}
