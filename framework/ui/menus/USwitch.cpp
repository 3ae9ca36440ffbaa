/*
 * Draws a button by copying one frame out of a vertical bitmap strip, and builds icon, blinking,
 * custom-painted and text variants on that. The frame index, taken from the value's group and the
 * press or hover state, picks the rows to copy, and the shaped hit test uses the same index to
 * look up the pixel under the mouse. Redraws go straight to the virtual draw() when nothing behind
 * needs repainting, otherwise through the window. The blinking variant toggles the highlight flag
 * on idle messages, so its two phases are ordinary frames of the strip.
 */
#include "framework/ui/menus/USwitch.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstring>

// --- USwitch ---

USwitch::USwitch(const URect& frame, UBitmap* image, int32 switchStyle) : USwitchBase(frame, image, switchStyle) {
    sizeToBitmap();
}

USwitch::USwitch(const URect& frame, UValue* v, UBitmap* image, int32 switchStyle)
    : USwitchBase(frame, v, image, switchStyle) {
    sizeToBitmap();
}

// Integer division drops leftover rows: a strip 122 high with 4 frames gives 30, and its last 2
// rows are never shown. The result can be 0, which drawFrame() treats as nothing to draw.
int32 USwitch::getFrameHeight() const {
    if (!bitmap) return getHeight();
    const int32 frames = getStateCount() * getFramesPerState();
    return frames > 0 ? bitmap->getHeight() / frames : 0;
}

// Keeps the left and top edges and replaces the size. The frame is assigned directly, so the
// client rectangle has to be refreshed afterwards. Without a bitmap the given frame stays.
void USwitch::sizeToBitmap() {
    if (!bitmap) return;
    URect rect(frame);
    rect.right = rect.left + bitmap->getWidth();
    rect.bottom = rect.top + getFrameHeight();
    frame = rect;
    updateClientRect();
}

void USwitch::drawFrame(UDrawPort& port, int16 mode) {
    const int32 h = getFrameHeight();
    if (!bitmap || h <= 0) return;
    // A view larger than one frame shows that frame alone.
    const int32 width = std::min(getWidth(), bitmap->getWidth()), height = std::min(getHeight(), h);
    if (width <= 0 || height <= 0) return;
    // With frames 30 high, index 3 starts at row 90.
    const int32 top = getFrameIndex() * h;
    port.drawBitmapRect(bitmap, URect(0, top, width, top + height), URect(0, 0, width, height), mode);
}

// The wheel message is answered with 0 before the base class can see it.
int32 USwitch::notify(FMessage* message) {
    if (message->hasName("Wheel")) return 0;
    return USwitchBase::notify(message);
}

bool USwitch::draw(const URect& updateRect) {
    {
        // The inner scope destroys this port before the focus frame and the base view draw.
        UDrawPort port(this);
        const bool enabled = value && value->isEnabled();
        drawFrame(port, enabled ? UBitmap::kModeCopy : UBitmap::kModeDisabled);
    }
    if (value && value->isEnabled() && hasFocus()) drawFocusFrame(true);
    UView::draw(updateRect);
    return true;
}

// While drawing is suspended the area is only marked invalid. The direct path calls the virtual
// draw(), so a derived class paints its own face. Each path returns true.
bool USwitch::redrawAtOnce(const URect& rect, bool direct) {
    if (!isVisible()) return true;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    if (direct) {
        draw(rect);
        return true;
    }
    invalidate(rect);
    if (UWindow* window = getWindow()) window->update(true);
    return true;
}

bool USwitch::redraw(const URect& rect) {
    const bool opaque = !bitmap || !bitmap->hasTransparentColor();
    // A disabled or valueless switch also goes through the window, even when its bitmap is opaque.
    return redrawAtOnce(rect, opaque && value && value->isEnabled());
}

bool USwitch::hitsShape(const UPoint& where) const {
    // The class check comes first because the cast below is valid for that bitmap class alone. Any
    // other bitmap makes the whole rectangle clickable.
    if (!(style & kShaped) || !bitmap || !bitmap->hasTransparentColor() || !bitmap->isKindOf(UDIBitmap::kClassName))
        return true;
    auto* pixels = static_cast<UDIBitmap*>(bitmap);
    pixels->getImage();
    const uint8* buffer = pixels->getBuffer();
    const int32 h = getFrameHeight();
    // The point is moved into the current frame: y 5 in frame 2 of height 30 reads strip row 65.
    const int32 x = where.x, y = where.y + getFrameIndex() * h;
    // Points beyond the frame or the strip show nothing, so they are not part of the shape.
    if (!buffer || where.x < 0 || where.y < 0 || where.y >= h || x >= pixels->getWidth() || y >= pixels->getHeight())
        return false;
    // Pixels are 4 bytes wide with alpha in the first byte, and any alpha above 0 counts as a hit.
    const uint8* pixel = buffer + size_t(y) * size_t(pixels->getRowBytes()) + size_t(x) * 4;
    return pixel[0] != 0;
}

bool USwitch::mouseDown(const UPoint& where) {
    if (!hitsShape(where)) return false;
    return USwitchBase::mouseDown(where);
}

// --- UIconSwitch ---

UIconSwitch::UIconSwitch(const URect& frame, UBitmap* image, UBitmap* iconBitmap, int32 switchStyle, UValue* v)
    : USwitch(frame, v, image, switchStyle), icon(iconBitmap) {
    if (icon) icon->addRef();
}

// The copy shares the icon but needs its own reference, since each destructor releases one.
UIconSwitch::UIconSwitch(const UIconSwitch& other) : USwitch(other), icon(other.icon) {
    if (icon) icon->addRef();
}

UIconSwitch::~UIconSwitch() {
    if (icon) icon->release();
}

void UIconSwitch::setIcon(UBitmap* newIcon) {
    // Adding the new reference before releasing the old one keeps the icon alive when the same one
    // is set again.
    if (newIcon) newIcon->addRef();
    if (icon) icon->release();
    icon = newIcon;
    if (canReceiveAttachEvents() && isVisible()) {
        URect bounds;
        getClientBounds(bounds);
        draw(bounds);
    }
}

bool UIconSwitch::draw(const URect& updateRect) {
    UDrawPort port(this);
    // The frame is drawn in copy mode even when the switch is disabled; only the icon changes its
    // look.
    drawFrame(port, UBitmap::kModeCopy);
    if (icon) {
        const int32 w = icon->getWidth(), h = icon->getHeight();
        // A 16 wide icon in a 40 wide switch starts at 12. A larger icon gets a negative offset
        // and overhangs on both sides.
        const int32 left = (getWidth() - w) / 2, top = (getHeight() - h) / 2;
        const bool enabled = value && value->isEnabled();
        port.drawBitmapRect(icon, URect(0, 0, w, h), URect(left, top, left + w, top + h),
                            enabled ? UBitmap::kModeWhiteKey : UBitmap::kModeDisabledKeyed);
    }
    UView::draw(updateRect);
    return true;
}

// --- UBlinkSwitch ---

UBlinkSwitch::UBlinkSwitch(const URect& frame, UBitmap* image, UValue* v, UValue* blink)
    : USwitch(frame, v, image, int32(kOnOff) | int32(kImmediate)), blinkValue(blink) {
    if (blinkValue) blinkValue->addDependent(this);
    checkBlinking();
}

UBlinkSwitch::UBlinkSwitch(const UBlinkSwitch& other) : USwitch(other), blinkValue(other.blinkValue) {
    // A blinking flag taken over from the source would make checkBlinking() believe this copy is
    // already registered for idle messages, so it is cleared first.
    flags &= ~kBlinking;
    if (blinkValue) blinkValue->addDependent(this);
    checkBlinking();
}

UBlinkSwitch::~UBlinkSwitch() {
    // No redraw here, as the object is going away.
    stopBlinking(false);
    if (blinkValue) blinkValue->removeDependent(this);
}

bool UBlinkSwitch::blinkCondition() const {
    return value && blinkValue && value->getValue() != value->getMin() &&
           blinkValue->getValue() == blinkValue->getMin();
}

// Acts only when the condition and the flag disagree, so repeated change messages do not register
// the receiver twice.
void UBlinkSwitch::checkBlinking() {
    if (!blinkValue) return;
    if (!isBlinking() && blinkCondition()) {
        if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
        flags |= kBlinking;
    } else if (isBlinking() && !blinkCondition()) {
        stopBlinking(true);
    }
}

void UBlinkSwitch::stopBlinking(bool redrawNow) {
    if (!isBlinking()) return;
    flags &= ~kBlinking;
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    // Blinking may stop in its lit phase, so the highlight is cleared before the redraw.
    setFlag(kHighlighted, false);
    if (redrawNow) redrawAll();
}

void UBlinkSwitch::update(CmObject* sender, int32 message) {
    // The pointer must be dropped here because no reference is held. The message ends here and
    // does not reach the base class.
    if (blinkValue && sender == blinkValue && message == kDestroyed) {
        stopBlinking(false);
        blinkValue->removeDependent(this);
        blinkValue = nullptr;
        return;
    }
    if (message == kChanged) checkBlinking();
    USwitch::update(sender, message);
}

int32 UBlinkSwitch::notify(FMessage* message) {
    if (message->hasName("Idle")) {
        // The remainder runs from 0 to 499 and is lit from 251 on: tick 1300 gives 300, so lit.
        // Taking the phase from the shared tick count keeps all blinking switches in step.
        const bool on = (UController::getTicks() % kPeriod) > kPeriod / 2;
        if (on != isHighlighted()) {
            setFlag(kHighlighted, on);
            redrawAll();
        }
        return 1;
    }
    return USwitch::notify(message);
}

// --- UCustomSwitch ---

UCustomSwitch::UCustomSwitch(const URect& frame, UValue* v, DrawFunction function, int32 switchStyle, UBitmap* image)
    : USwitch(frame, v, image, switchStyle), drawFunction(std::move(function)) {}

UCustomSwitch::UCustomSwitch(const URect& frame, DrawFunction function, int32 switchStyle, UBitmap* image)
    : UCustomSwitch(frame, nullptr, std::move(function), switchStyle, image) {}

// The function paints over the bitmap, if there is one, and must accept a null value. Pressed
// means state index exactly 1.
bool UCustomSwitch::draw(const URect& updateRect) {
    if (bitmap) USwitch::draw(updateRect);
    if (drawFunction) {
        UDrawPort port(this);
        URect bounds;
        getClientBounds(bounds);
        drawFunction(port, bounds, getStateIndex() == 1, value);
    }
    return true;
}

// --- UStateTextSwitch ---

UStateTextSwitch::UStateTextSwitch(const URect& frame, UBitmap* image, const char* normal, const char* active,
                                   UValue* v, int32 switchStyle)
    : USwitch(frame, v, image, switchStyle) {
    initialise(normal, active);
}

UStateTextSwitch::UStateTextSwitch(const URect& frame, UBitmap* image, const char* normal, const char* active,
                                   int32 switchStyle)
    : UStateTextSwitch(frame, image, normal, active, nullptr, switchStyle) {}

void UStateTextSwitch::initialise(const char* normal, const char* active) {
    normalText = normal ? normal : "";
    activeText = active ? active : "";
    // The base constructor has already fitted the frame to the bitmap, so the text area starts as
    // the size of one frame.
    textRect = URect(0, 0, frame.getWidth(), frame.getHeight());
    UScheme* scheme = getScheme();
    UFont font = scheme ? scheme->getFont(6) : UFont();
    font.setColor(UColor(0));
    font.setMode(UFont::kTransparent);
    activeFont = font;
    normalFont = font;
}

// Styles 0 and 3 follow the state alone. The others go by frame index: with two frames per state,
// 1 is group 0 pressed and 2 is group 1 released, while group 1 pressed gives 3 and shows the
// normal text.
bool UStateTextSwitch::showsActive() const {
    if (style == 0 || style == 3) return getStateIndex() != 0;
    const int32 index = getFrameIndex();
    return index == 1 || index == 2;
}

const char* UStateTextSwitch::getShownText() const {
    if (!value || !value->isEnabled()) return nullptr;
    // The style is compared as a whole number, so any bit beyond the lowest two suppresses the
    // text.
    if (style < 0 || style > 3) return nullptr;
    return showsActive() ? activeText.str() : normalText.str();
}

bool UStateTextSwitch::draw(const URect& updateRect) {
    USwitch::draw(updateRect);
    if (const char* text = getShownText()) {
        UDrawPort port(this);
        port.setFont(showsActive() ? activeFont : normalFont);
        port.drawStringInRect(text, textRect, 0);
    }
    return true;
}
