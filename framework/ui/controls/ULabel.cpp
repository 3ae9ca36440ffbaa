/*
 * Shows one line of text in the system scheme's font, drawn by UTextView, or in a font given to
 * setFont(), drawn here.
 */
#include "framework/ui/controls/ULabel.h"

#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"

ULabel::ULabel(const URect& frame, const char* text, int32 style, int32 labelOptions)
    : UTextView(frame, text, style & ~kMultiLine, 0), options(labelOptions) {
    if (UScheme* scheme = UScheme::getSystemScheme()) font = scheme->getFont(getFontIndex());
    // Measuring uses font, so it has to be set first.
    if (options & kSizeToText) sizeToText();
}

void ULabel::setFont(const UFont& value) {
    font = value;
    ownFont = true;
    if (options & kSizeToText) sizeToText();
    invalidateAll();
}

void ULabel::sizeToText() {
    UFontMetrics metrics;
    measureFontMetrics(font, metrics);
    URect rect(getFrame());
    // Left and top stay in place; the right and bottom edges move to fit the text.
    rect.right = rect.left + measureStringWidth(font, getText().c_str());
    rect.bottom = rect.top + metrics.height;
    setFrame(rect, false);
}

bool ULabel::draw(const URect& updateRect) {
    if (!ownFont) return UTextView::draw(updateRect);
    UDrawPort port(this);
    URect bounds;
    getClientBounds(bounds);
    port.setFont(font);
    port.drawStringInRect(getText().c_str(), bounds, 1, 0);
    // UTextView::draw() is passed over, since it would draw the text again.
    return UView::draw(updateRect);
}
