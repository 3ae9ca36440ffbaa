#include "framework/ui/controls/UFrame.h"

#include "framework/ui/controls/UStyleWords.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"

#include <cctype>
#include <cstring>

namespace {

struct Keyword {
    const char* word;
    int32 style;
};

constexpr Keyword kKeywords[] = {{"workarea", UFrame::kWorkArea},          {"dialogframe", UFrame::kDialogFrame},
                                 {"groupframe", UFrame::kGroupFrame},      {"toptab-inactive", UFrame::kInactiveTopTab},
                                 {"separator", UFrame::kSeparator},        {"solidrect", UFrame::kSolidRect},
                                 {"framerect", UFrame::kFrameRect},        {"invisible", UFrame::kInvisible},
                                 {"mousedowntrue", UFrame::kMouseDownTrue}};

constexpr int32 kLabelFont = 1;

} // namespace

int32 UFrame::parseStyle(const char* text) {
    if (text)
        for (const Keyword& keyword : kKeywords)
            if (UStyleWords::contains(text, keyword.word)) return keyword.style;
    return kInvisible;
}

UFrame::UFrame(const URect& frame, int32 frameStyle, int32 brushIndex, const char* text)
    : UView(frame, text), style(frameStyle) {
    if (UScheme* scheme = getScheme()) brush = scheme->getBrush(brushIndex);
    updateClientRect();
}

UFrame::UFrame(const URect& frame, int32 frameStyle, const char* text)
    : UFrame(frame, frameStyle, kWindowBackBrush, text) {}

void UFrame::updateClientRect() {
    const int32 w = frame.getWidth(), h = frame.getHeight();
    if (style == kSolidRect || style == kFrameRect) {
        clientRect = URect(0, 0, w, h);
        return;
    }
    if ((style == kDialogFrame || style == kGroupFrame) && !name.isEmpty()) {
        UScheme* scheme = getScheme();
        URect bounds;
        if (scheme) measureStringBounds(scheme->getFont(kLabelFont), name.str(), bounds);
        clientRect = URect(2, bounds.getHeight() + 4, w - 2, h - 2);
        return;
    }
    clientRect = URect(2, 2, w - 2, h - 2);
}

void UFrame::setName(const char* text) {
    UView::setName(text);
    updateClientRect();
}

void UFrame::setClientSize(const URect& size, bool invalidate) {
    updateClientRect();
    const int32 dw = size.getWidth() - clientRect.getWidth(), dh = size.getHeight() - clientRect.getHeight();
    if (dw == 0 && dh == 0) return;
    URect rect(frame);
    rect.right += dw;
    rect.bottom += dh;
    setFrame(rect, invalidate);
}

bool UFrame::drawBackground(const URect&) {
    UScheme* scheme = getScheme();
    if (!scheme || style == kInvisible) return true;
    UDrawPort port(this);
    port.useFrameCoordinates();
    port.setBrush(brush);
    if (style == kFrameRect || style == kSeparator) port.setPen(UPen(brush.color));
    const URect rect(0, 0, frame.getWidth(), frame.getHeight());
    scheme->drawElement(port, rect, style, name.isEmpty() ? nullptr : name.str());
    return true;
}

const UBrush& UFrame::getBackground() const {
    if (style >= 0 && parent) return parent->getBackground();
    return brush;
}

bool UFrame::mouseDown(const UPoint& where) {
    if (style == kMouseDownTrue) return true;
    return UView::mouseDown(where);
}
