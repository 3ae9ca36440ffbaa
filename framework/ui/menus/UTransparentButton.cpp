/*
 * Draws a button from an optional icon and title whose face, depending on the style, may be
 * missing or appear only on rollover. The value and the state index combine into two conditions,
 * on and hot, and draw() derives the face, the frame and the icon's shift from them. A button that
 * is not to be drawn leaves its area untouched, so whatever lies behind stays visible.
 */
#include "framework/ui/menus/UTransparentButton.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

namespace {

constexpr int32 kGray30 = 5, kButtonFace = 0, kSmallLabel = 2, kLabelColor = 20, kLabelColorInactive = 21;
constexpr int32 kIconInset = 3;

} // namespace

UTransparentButton::UTransparentButton(const URect& frame, UBitmap* icon, int32 switchStyle)
    : USwitchBase(frame, nullptr, icon, switchStyle) {}

UTransparentButton::UTransparentButton(const URect& frame, const char* title, int32 switchStyle)
    : UTransparentButton(frame, nullptr, nullptr, switchStyle, title) {}

UTransparentButton::UTransparentButton(const URect& frame, UValue* v, UBitmap* icon, int32 switchStyle,
                                       const char* title)
    : USwitchBase(frame, v, icon, switchStyle) {
    UView::setName(title);
}

bool UTransparentButton::isOn() const {
    // Any value above the minimum counts as on, not just the maximum: with a range of 0 to 2, both
    // 1 and 2 do.
    return (value && value->getValue() > value->getMin()) || getStateIndex() == 1;
}

bool UTransparentButton::isHot() const {
    // Being on also makes the button hot, except in kMultiple mode, where only the state index
    // does.
    return getStateIndex() > 0 || (isOn() && getMode() != kMultiple);
}

// Without kNoDraw the button is drawn in every state, and with kNoDraw alone in none. With
// kRollover as well it appears while hot or on; the separate test for on matters in kMultiple
// mode, where a button can be on without being hot.
bool UTransparentButton::isDrawn() const {
    if ((style & kNoDraw) && !(style & kRollover)) return false;
    if ((style & kNoDraw) && !isHot() && !isOn()) return false;
    return true;
}

bool UTransparentButton::draw(const URect&) {
    if (!isDrawn()) return true;
    const bool on = isOn(), hot = isHot();
    const bool rollover = (style & kRollover) != 0, noDraw = (style & kNoDraw) != 0;
    UScheme* scheme = getScheme();
    URect bounds;
    getClientBounds(bounds);
    // One pixel short at the right and bottom, so the frame lies inside the filled area: bounds of
    // 80 by 20 give edges at 79 and 19.
    const URect outline(bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1);
    const bool titled = !getName().isEmpty();
    {
        UDrawPort port(this);
        // An untitled button with kNoDraw gets no fill even while hot, only its frame and icon.
        if (!(noDraw && !titled)) {
            if (rollover) {
                if (hot) {
                    UColor face;
                    UScheme* global = UScheme::getApplicationScheme();
                    if (!global || !global->findColor("rolloverButton", face)) face = UColor(kGray30);
                    port.setBrush(UBrush(face));
                    port.fillRect(bounds);
                }
            } else if (scheme) {
                port.setBrush(scheme->getBrush(kButtonFace));
                port.fillRect(bounds);
            }
        }
        if (scheme && (!rollover || hot || on)) scheme->drawButtonFrame(port, outline, on);
        // Without a value the icon and title take their disabled look.
        const bool enabled = value && value->isEnabled();
        int32 titleStart = 0;
        if (bitmap) {
            const int32 w = bitmap->getWidth(), h = bitmap->getHeight();
            // Beside a title the icon sits at a fixed inset, otherwise it is centred: 16 wide in
            // 40 starts at 12.
            int32 left = titled ? kIconInset : (bounds.getWidth() - w) / 2;
            int32 top = (bounds.getHeight() - h) / 2;
            // The icon shifts by a pixel to look pressed; a rollover button without kNoDraw keeps
            // it in place.
            if (on && (!rollover || noDraw)) {
                left += 1;
                top += 1;
            }
            port.drawBitmapRect(bitmap, URect(0, 0, w, h), URect(left, top, left + w, top + h),
                                enabled ? UBitmap::kModeWhiteKey : UBitmap::kModeDisabledKeyed);
            // The title starts after the icon with an inset on both sides, so a 16-pixel icon puts
            // it at 22.
            if (titled) titleStart = kIconInset + w + kIconInset;
        }
        if (titled && scheme) {
            UFont font(scheme->getFont(kSmallLabel));
            font.setMode(UFont::kTransparent);
            font.setColor(scheme->getColor(enabled ? kLabelColor : kLabelColorInactive));
            port.setFont(font);
            port.drawStringInRect(getName().str(), URect(titleStart, 0, bounds.getWidth(), bounds.bottom),
                                  bitmap ? 1 : 0);
        }
    }
    // Drawn after the block above has ended its port, and so on top of the finished button.
    if (hasFocus()) drawFocusFrame(true);
    return true;
}

bool UTransparentButton::redraw(const URect& rect) {
    // A hidden button reports false and leaves nothing invalidated.
    if (!isVisible()) return false;
    invalidate(rect);
    // While drawing is suspended the area is only marked invalid, and the window is not asked to
    // update here.
    if (!isDrawingSuspended())
        if (UWindow* window = getWindow()) window->update(true);
    return true;
}
