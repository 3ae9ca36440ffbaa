/*
 * Draws a theme push button with a title and turns a click or Return into its value's maximum.
 * drawInfo gathers the button's state from the view flags, the value and the window's activity;
 * draw and setFrame both use it, so the outline that is repainted matches what was painted. A
 * timer created in attached and destroyed in removed sends "Timer" messages, which redraw a
 * default button so that its animation moves on. Changes of highlight, name and focus update the
 * window at once, without waiting for the next event.
 */
#include "framework/ui/menus/UTextButton.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/drawing/UThemeDrawing.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatThemeButtons.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexes into the theme's metrics and text colours, unlike the scheme indexes kFontMessage and
// kMetricButtonHeight below.
enum : int32 { kMetricPushButtonHeight = 19, kMetricSmallPushButtonHeight = 35 };
enum : int32 { kTextActive = 12, kTextInactive = 13 };
// Fallbacks when the theme has no metric or text colour: the usual heights, black and grey.
constexpr int32 kDefaultHeight = 20, kDefaultSmallHeight = 17, kBlack = 0, kGrey = 7;
enum : int32 { kFontMessage = 0, kMetricButtonHeight = 1 };
constexpr int32 kInset = 3;
constexpr uint32 kPulseInterval = 100;
constexpr int32 kTitleRoom = 28;
constexpr uint8 kReturnKey = 4;

} // namespace

int32 UTextButton::pushButtonHeight = -1;
int32 UTextButton::smallPushButtonHeight = 0;

UTextButton::UTextButton(const URect& frame, int32 styleBits, UValue* v, const char* title)
    : UDialogControl(frame, v, title), style(styleBits) {
    setWantsFocus(true);
    // A negative height means not read yet. The first button made reads both heights, and they
    // stay as they are for later ones.
    if (pushButtonHeight < 0) {
        pushButtonHeight = getThemeMetric(kMetricPushButtonHeight, kDefaultHeight);
        smallPushButtonHeight = getThemeMetric(kMetricSmallPushButtonHeight, kDefaultSmallHeight);
    }
}

// The timer is left null on purpose: a shared pointer would be destroyed by both buttons.
UTextButton::UTextButton(const UTextButton& other)
    : UDialogControl(other), style(other.style), active(other.active), attachTime(other.attachTime) {}

UTextButton::~UTextButton() {
    if (timer)
        if (UController* controller = UController::getController()) controller->destroyTimer(timer);
    timer = nullptr;
}

// With the fallback heights of 20 and 17, a rect of 20 or more is normal, 17 to 19 small, and 16
// or less mini. Before the first button exists the stored height is -1, so any real height counts
// as normal.
int32 UTextButton::kindForHeight(int32 height) {
    if (height >= pushButtonHeight) return plat::kThemePushButton;
    return height >= smallPushButtonHeight ? plat::kThemePushButtonSmall : plat::kThemePushButtonMini;
}

URect UTextButton::buttonRect() const {
    URect r(clientRect);
    r.inset(kInset);
    return r;
}

plat::ThemeButtonDrawInfo UTextButton::drawInfo() const {
    plat::ThemeButtonDrawInfo info;
    // Inactive is tested first, so a disabled button does not look pressed even when its highlight
    // flag is set.
    if (isDisabled() || !value->isEnabled() || !active)
        info.state = plat::kThemeStateInactive;
    else if (isHighlighted())
        info.state = plat::kThemeStatePressed;
    else
        info.state = plat::kThemeStateActive;
    info.value = plat::kThemeButtonOn;
    // Without the default adornment draw passes no animation times, so the pulse also rests while
    // the button is pressed.
    if (isDefault() && !isHighlighted()) info.adornment |= plat::kThemeAdornmentDefault;
    if (hasFocus()) info.adornment |= plat::kThemeAdornmentFocus;
    return info;
}

// --- attachment and the pulse ---

bool UTextButton::attached(UView* to) {
    // The start of the pulse; draw hands it to the theme together with the current time.
    attachTime = plat::absoluteTime();
    UController* controller = UController::getController();
    // A second attach without a removal keeps the timer it has.
    if (controller && !timer) timer = controller->createTimer(this, 0, kPulseInterval);
    return UControl::attached(to);
}

bool UTextButton::removed(UView* from) {
    if (timer)
        if (UController* controller = UController::getController()) controller->destroyTimer(timer);
    timer = nullptr;
    return UView::removed(from);
}

int32 UTextButton::notify(FMessage* message) {
    if (message && message->hasName("Timer")) {
        // Every attached button has the timer, but only a default one spends time on a redraw.
        if (!isDefault()) return 0;
        redraw(clientRect);
        return 1;
    }
    if (message && message->hasName("Wheel")) return 0;
    return UControl::notify(message);
}

bool UTextButton::setActive(bool state) {
    active = state;
    invalidateAll();
    return UView::setActive(state);
}

// --- drawing ---

bool UTextButton::draw(const URect&) {
    UDrawPort port(this);
    port.useFrameCoordinates();
    const URect r = buttonRect();
    const plat::ThemeButtonDrawInfo info = drawInfo();
    plat::ThemeAnimationTimes times{attachTime, plat::absoluteTime()};
    drawThemeButton(port, r, kindForHeight(r.getHeight()), info,
                    (info.adornment & plat::kThemeAdornmentDefault) ? &times : nullptr);
    if (name.isEmpty()) return true;
    UFont font;
    if (UFontTable* table = UFontTable::getInstance())
        if (const UFontDesc* standard = table->getDefaultFont()) font = *standard;
    int32 size = getHeight() < schemeOrStandard(this)->getMetric(kMetricButtonHeight) ? 11 : 13;
    // Keeps the text inside low buttons: at a height of 12 a size of 11 becomes 10. The lower
    // bound of 1 covers heights of 2 and less.
    size = std::max(1, std::min(size, getHeight() - 2));
    font.setSize(size);
    // The same three conditions as the inactive state in drawInfo, so title and button turn grey
    // together.
    const bool lit = !isDisabled() && value->isEnabled() && active;
    font.setColor(getThemeTextColor(lit ? kTextActive : kTextInactive, lit ? kBlack : kGrey));
    font.setMode(UFont::kTransparent);
    port.setFont(font);
    URect title(r);
    title.top += 1;
    port.drawStringInRect(name.str(), title, 0, 0);
    return true;
}

// Updates the window at once, so that the highlight shows while the loop in mouseDown still holds
// control. A hidden button does nothing.
bool UTextButton::redraw(const URect& rect) {
    if (!isVisible()) return true;
    UView::invalidate(rect);
    if (!isDrawingSuspended())
        if (UWindow* window = getWindow()) window->update(false);
    return true;
}

void UTextButton::repaintNow() {
    invalidateAll();
    if (UWindow* window = getWindow(); window && !isDrawingSuspended()) window->update(false);
}

void UTextButton::focusGained() {
    repaintNow();
}

void UTextButton::focusLost() {
    repaintNow();
}

void UTextButton::setName(const char* text) {
    UDialogControl::setName(text);
    redraw(clientRect);
}

bool UTextButton::setFrame(const URect& newFrame, bool invalidateParent) {
    // This has to run before UView::setFrame, because buttonRect and drawInfo must still describe
    // the old place.
    if (newFrame != frame && isVisible()) {
        // The theme paints past the button rect (its focus ring): that outline goes too.
        const URect r = buttonRect();
        const plat::GRect outline = plat::themeButtonBackgroundBounds(
            {double(r.left), double(r.top), double(r.getWidth()), double(r.getHeight())}, 0, drawInfo());
        UPoint origin(int32(std::floor(outline.x)), int32(std::floor(outline.y)));
        // The outline is in frame coordinates, while the window's invalidate gets window
        // coordinates.
        frameToWindow(origin);
        if (UWindow* window = getWindow()) {
            const URect inWindow(origin.x, origin.y, origin.x + int32(std::ceil(outline.width)),
                                 origin.y + int32(std::ceil(outline.height)));
            window->invalidate(inWindow);
        }
    }
    return UView::setFrame(newFrame, invalidateParent);
}

// Only widens. A title of 60 needs 88, so a frame from 10 to 70 becomes 10 to 98 when attached
// left, -18 to 70 when attached right, and -4 to 84 around its centre when attached to both or
// neither.
void UTextButton::sizeToFit(int32, int32) {
    if (name.isEmpty()) return;
    const int32 needed = measureStringWidth(schemeOrStandard(this)->getFont(kFontMessage), name.str()) + kTitleRoom;
    if (frame.getWidth() >= needed) return;
    URect r(frame);
    const uint32 attachment = getAttachment();
    if ((attachment & (kAttachLeft | kAttachRight)) == kAttachLeft) {
        r.right = r.left + needed;
    } else if ((attachment & (kAttachLeft | kAttachRight)) == kAttachRight) {
        r.left = r.right - needed;
    } else {
        const int32 centre = (frame.left + frame.right) / 2;
        r.left = centre - needed / 2;
        r.right = r.left + needed;
    }
    if (parent)
        parent->setChildFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

// --- input ---

bool UTextButton::keyDown(const UKeyCode& key) {
    // A disabled button leaves Return to others by returning false, whereas mouseDown takes the
    // click and ignores it.
    if (key.virtualKey != kReturnKey || isDisabled() || !value->isEnabled()) return false;
    value->setAndNotify(getMax());
    return true;
}

bool UTextButton::mouseDown(const UPoint&) {
    if (isDisabled() || !value->isEnabled()) return true;
    setFlag(kHighlighted, true);
    redraw(clientRect);
    // Starts as true, so a click released before the first pass of the loop still counts as a
    // press.
    bool over = true;
    while (getMouseButtons()) {
        if (!trackStep()) break;
        UPoint mouse;
        getMousePosition(mouse);
        over = hitTest(mouse);
        // Redraws only when the pointer crosses the edge, not on each step.
        if (over != isHighlighted()) {
            setFlag(kHighlighted, over);
            redraw(clientRect);
        }
    }
    const bool pressed = over;
    // The button is drawn released before the controller hears of the press, so it does not stay
    // highlighted during a long reaction.
    setFlag(kHighlighted, false);
    redraw(clientRect);
    if (pressed) value->setAndNotify(value->getMax());
    return true;
}
