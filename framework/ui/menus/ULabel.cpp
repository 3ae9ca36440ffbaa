/*
 * Draws one line of text taken from the view's name and keeps the frame and the screen in step
 * with it. Changing the text or font measures the text again in the auto-width mode, and sizeToFit
 * then moves the edges that the alignment leaves free. The blinking variant registers with the
 * controller for idle messages and derives its visibility from the clock at each one, so it stores
 * no phase.
 */
#include "framework/ui/menus/ULabel.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"

namespace {

enum : int32 { kFontLabel = 1, kColorLabel = 20 };

} // namespace

ULabel::ULabel(const URect& rect, const char* text, int32 alignmentBits, int32 optionBits)
    : UView(rect, text), alignment(alignmentBits), options(optionBits) {
    // The font must be complete before sizeToFit, which measures with it; the text is already
    // there because the base constructor took it as the name.
    UScheme* scheme = UScheme::getCurrentScheme() ? UScheme::getCurrentScheme() : UScheme::getSystemScheme();
    font = scheme->getFont(kFontLabel);
    font.setColor(scheme->getColor(kColorLabel));
    if (options & kAutoWidth) sizeToFit();
}

void ULabel::setFont(const UFont& value) {
    font = value;
    if (options & kAutoWidth) sizeToFit();
}

void ULabel::setName(const char* text) {
    // A null text counts as empty, so null on an empty label returns here as well.
    if (name == (text ? text : "")) return;
    UView::setName(text);
    if (options & kAutoWidth) sizeToFit();
    invalidateAll();
}

bool ULabel::draw(const URect& updateRect) {
    UDrawPort port(this);
    URect area(0, 0, getWidth(), getHeight());
    // One pixel stays free on each side; sizeToFit adds 2 to the measured width for it.
    area.left += 1;
    area.right -= 1;
    port.setFont(font);
    if (font.getMode() == UFont::kOpaque) port.setBrush(getBackground());
    port.drawStringInRect(name.str() ? name.str() : "", area, alignment, 0);
    return UView::draw(updateRect);
}

void ULabel::sizeToFit(int32, int32) {
    if (name.isEmpty()) return;
    URect bounds;
    measureStringBounds(font, name.str(), bounds);
    const int32 w = bounds.getWidth() + 2, h = bounds.getHeight();
    if (w == frame.getWidth() && h == frame.getHeight()) return;
    // With a frame from 10 to 110 and w = 42, left alignment gives 10 to 52, right 68 to 110 and
    // centred 39 to 81.
    URect r(frame);
    if (alignment & kLeft) {
        r.right = r.left + w;
    } else if (alignment & kRight) {
        r.left = r.right - w;
    } else {
        r.left = (r.left + r.right - w) / 2;
        r.right = r.left + w;
    }
    if (alignment & kTop) {
        r.bottom = r.top + h;
    } else if (alignment & kBottom) {
        r.top = r.bottom - h;
    } else {
        r.top = (r.top + r.bottom - h) / 2;
        r.bottom = r.top + h;
    }
    if (parent)
        parent->setChildFrame(this, r, isShown());
    else
        setFrame(r, false);
}

bool ULabel::sizeChanged(const URect& oldClientRect) {
    const bool widthChanged = clientRect.getWidth() != oldClientRect.getWidth();
    const bool heightChanged = clientRect.getHeight() != oldClientRect.getHeight();
    // The text moves with a far or centred edge of the changed side.
    const bool horizontalMoves = (alignment & kRight) || alignment == kTop || alignment == kBottom;
    // Equality with kLeft or kRight alone means that no vertical bit is set, so the text is
    // centred vertically and a new height moves it.
    const bool verticalMoves = (alignment & kBottom) || alignment == kLeft || alignment == kRight;
    if ((widthChanged && horizontalMoves) || (heightChanged && verticalMoves) || alignment == 0) invalidateAll();
    return UView::sizeChanged(oldClientRect);
}

// --- the blinking label ---

UBlinkLabel::~UBlinkLabel() {
    if (blinking)
        if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
}

void UBlinkLabel::setBlinking(bool state) {
    if (state == blinking) return;
    blinking = state;
    UController* controller = UController::getController();
    if (state) {
        if (controller) controller->addIdleReceiver(this);
        return;
    }
    if (controller) controller->removeIdleReceiver(this);
    // The last idle step may have left the label hidden.
    show();
}

int32 UBlinkLabel::notify(FMessage* message) {
    if (!message || !message->hasName("Idle")) return 0;
    const uint32 t = UController::getTicks();
    const uint32 p = uint32(period);
    // With a period of 500, remainders 0 to 250 hide the label and 251 to 499 show it. setPeriod
    // keeps the divisor above zero.
    if (t % p > p / 2)
        show();
    else
        hide();
    return 1;
}
