#include "framework/ui/controls/UTextView.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UWrappedText.h"

UTextView::UTextView(const URect& frame, const char* value, int32 viewStyle, int32 font)
    : UView(frame), text(value ? value : ""), style(viewStyle), fontIndex(font) {}

void UTextView::setText(const char* value) {
    text = value ? value : "";
    invalidateAll();
}

bool UTextView::draw(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (!scheme || text.empty()) return UView::draw(updateRect);
    UDrawPort port(this);
    URect bounds;
    getClientBounds(bounds);
    // Left aligned from the top.
    constexpr int32 kLeftFromTop = 1 | 0x10;
    if (style & kMultiLine) {
        drawWrappedText(port, text.c_str(), bounds, scheme->getFont(fontIndex), kLeftFromTop);
    } else {
        port.setFont(scheme->getFont(fontIndex));
        port.drawStringInRect(text.c_str(), bounds, 1, 0);
    }
    return UView::draw(updateRect);
}
