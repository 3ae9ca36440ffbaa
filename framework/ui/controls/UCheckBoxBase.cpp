/*
 * Gives check boxes their title, sizing, focus outline and input, while a derived class supplies
 * the box through getBoxSize and drawBox. The on state is read from the value, which clicks and
 * the space key move between its minimum and maximum. mouseDown keeps control until release and
 * shows the press through the highlight flag, calling redraw at each change.
 */
#include "framework/ui/controls/UCheckBoxBase.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"

namespace {

enum : int32 { kFontLabel = 1, kColorLabel = 20, kColorLabelInactive = 21 };
constexpr int32 kTitleGap = 5;
constexpr uint8 kSpaceKey = 7;

} // namespace

UCheckBoxBase::UCheckBoxBase() = default;

UCheckBoxBase::UCheckBoxBase(const URect& frame, UValue* v, const char* title) : UControl(frame, v, title) {
    setWantsFocus(true);
    updateClientRect();
}

void UCheckBoxBase::setFont(const UFont& value) {
    font = value;
    checkFlags |= kOwnFont;
}

bool UCheckBoxBase::isOn() const {
    return value->getValue() != value->getMin();
}

URect UCheckBoxBase::boxRect() {
    const int32 w = getBoxSize(), h = getBoxHeight();
    // Centred: a box of 14 in a height of 20 starts at 3.
    const int32 top = (getHeight() - h) / 2;
    return URect(0, top, w, top + h);
}

UFont UCheckBoxBase::titleFont() {
    UScheme* scheme = schemeOrStandard(this);
    // Works on a copy, so the stored font is not changed. An own font keeps its colour in the
    // title unless the control or its value is disabled.
    UFont out((checkFlags & kOwnFont) ? font : scheme->getFont(kFontLabel));
    if (isDisabled() || !value->isEnabled())
        out.setColor(scheme->getColor(kColorLabelInactive));
    else if (!(checkFlags & kOwnFont))
        out.setColor(scheme->getColor(kColorLabel));
    out.setMode(UFont::kTransparent);
    return out;
}

// --- geometry ---

void UCheckBoxBase::sizeToFit(int32, int32) {
    int32 width = getBoxSize() + 1;
    if (!name.isEmpty()) {
        // Dialogs lay their boxes out in the dialog scheme, whatever scheme the box draws in.
        UScheme* dialog = UScheme::getDialogScheme() ? UScheme::getDialogScheme() : UScheme::getSystemScheme();
        // The 10 pixels are the gap of 5 before the title and 5 after it: a title 60 wide with a
        // box of 14 gives 84.
        width = measureStringWidth(dialog->getFont(kFontLabel), name.str()) + getBoxSize() + 10;
    }
    if (width == frame.getWidth()) return;
    URect r(frame);
    r.right = r.left + width;
    if (parent)
        parent->setChildFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

// --- drawing ---

bool UCheckBoxBase::draw(const URect&) {
    UDrawPort port(this);
    drawBox(port);
    if (name.isEmpty()) return true;
    const UFont title(titleFont());
    port.setFont(title);
    UFontMetrics metrics;
    measureFontMetrics(title, metrics);
    // Centres the line of text: ascent 12 and descent 4 in a height of 20 put the baseline at 12 +
    // 4 / 2 = 14.
    const int32 baseline = metrics.ascent + (getHeight() - metrics.ascent - metrics.descent) / 2;
    port.drawString(name.str(), UPoint(getBoxSize() + kTitleGap, baseline));
    return true;
}

void UCheckBoxBase::drawFocus(bool focused) {
    // Losing the focus erases nothing here; that is left to the repaint focusLost asks for.
    if (!focused || isDisabled() || !value->isEnabled() || name.isEmpty() || !isVisible()) return;
    UDrawPort port(this);
    URect bounds;
    measureStringBounds(titleFont(), name.str(), bounds);
    bounds.offsetBy(getBoxSize() + kTitleGap, (getHeight() - bounds.bottom) / 2);
    UPen pen(0);
    pen.pattern = 1;
    pen.antialias = true;
    port.setPen(pen);
    port.moveTo(UPoint(bounds.left, bounds.top));
    port.lineTo(UPoint(bounds.right, bounds.top));
    port.lineTo(UPoint(bounds.right, bounds.bottom));
    port.lineTo(UPoint(bounds.left, bounds.bottom));
    port.lineTo(UPoint(bounds.left, bounds.top));
}

bool UCheckBoxBase::redraw(const URect& rect) {
    if (!isVisible()) return true;
    // Updating the window at once lets the highlight show while mouseDown is still in its loop.
    invalidate(rect);
    if (!isDrawingSuspended())
        if (UWindow* window = getWindow()) window->update(false);
    return true;
}

bool UCheckBoxBase::setActive(bool active) {
    setCheckFlag(kActive, active);
    invalidateAll();
    return UControl::setActive(active);
}

void UCheckBoxBase::focusGained() {
    invalidateAll();
}

void UCheckBoxBase::focusLost() {
    invalidateAll();
    if (UWindow* window = getWindow())
        if (!isDrawingSuspended()) window->update(false);
}

// --- input ---

bool UCheckBoxBase::mouseDown(const UPoint&) {
    if (isDisabled() || !value->isEnabled()) return true;
    const URect all(0, 0, getWidth(), getHeight());
    setFlag(kHighlighted, true);
    redraw(all);
    // Stays true if the button is up before the first pass, so a quick click still counts.
    bool inside = true;
    while (getMouseButtons()) {
        UPoint mouse;
        getMousePosition(mouse);
        inside = hitTest(mouse);
        if (inside != isHighlighted()) {
            setFlag(kHighlighted, inside);
            redraw(all);
        }
        if (!trackStep()) break;
    }
    // Lowered before the value changes, so observers that redraw the box show it released.
    setFlag(kHighlighted, false);
    if (!((checkFlags & kRadio) && isOn()) && inside) {
        // A push box goes to its maximum and straight back, with a notifying call for each step.
        if (checkFlags & kPush) {
            value->setAndNotify(value->getMax());
            value->setAndNotify(value->getMin());
        } else {
            // Any value above the minimum counts as on: with 0 to 2, a click at 1 goes to 0.
            value->setAndNotify(isOn() ? value->getMin() : value->getMax());
        }
    }
    redraw(all);
    return true;
}

bool UCheckBoxBase::keyDown(const UKeyCode& key) {
    const bool space = key.virtualKey == kSpaceKey || (key.virtualKey == 0 && key.character == ' ');
    if (!space) return false;
    if (isDisabled() || !value->isEnabled()) return true;
    UWindow* window = getWindow();
    // Space changes the value only in a modal dialog; elsewhere an enabled box returns false, as
    // for any other key.
    if (!window || !window->isKindOf(UModalDialog::kClassName)) return false;
    if ((checkFlags & kRadio) && isOn()) return true;
    value->setAndNotify(isOn() ? value->getMin() : value->getMax());
    return true;
}
