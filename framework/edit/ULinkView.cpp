#include "framework/edit/ULinkView.h"

#include "framework/edit/GHTMLBrowser.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"

#include <cstring>

namespace {

// The application scheme's colour of links.
constexpr int32 kLinkColor = 35;
constexpr int32 kLinkCursor = 4;
constexpr const char* kMailScheme = "mailto:";

} // namespace

ULinkView::ULinkView(const URect& frame, const char* url) : UView(frame), url(url ? url : "") {
    setToolTip(this->url.str());
}

void ULinkView::setURL(const char* text) {
    url.assign(text ? text : "");
    setToolTip(url.str());
}

bool ULinkView::mouseEntered(const UPoint&) {
    return setCursor(UCursor::getCursor(kLinkCursor));
}

void ULinkView::setName(const char* text) {
    if (label) label->setName(text);
}

bool ULinkView::mouseDown(const UPoint& where) {
    if (!gHTMLBrowser || url.isEmpty()) return UView::mouseDown(where);
    const char* text = url.str();
    if (std::strncmp(text, kMailScheme, 7) == 0)
        GHTMLBrowser::postMailTo(gHTMLBrowser, text + 7);
    else
        GHTMLBrowser::postOpenURL(gHTMLBrowser, text);
    return true;
}

ULinkView* ULinkView::createTextLink(const URect& frame, const char* text, const char* url) {
    auto* label = new ULabel(URect(0, 0, frame.getWidth(), frame.getHeight()), text, 1, 1);
    UFont font = label->getFont();
    if (UScheme* scheme = UScheme::getApplicationScheme()) font.setColor(scheme->getColor(kLinkColor));
    font.setStyle(font.getStyle() | UFont::kUnderline);
    label->setFont(font);
    label->sizeToFit();
    auto* link = new ULinkView(frame, url);
    link->addView(label);
    link->label = label;
    link->sizeToFit(0, 0);
    label->setAttachment(0xF00);
    return link;
}

ULinkView* ULinkView::createImageLink(const URect& frame, UBitmap* bitmap, const char* url) {
    auto* link = new ULinkView(frame, url);
    link->addView(new UImage(URect(0, 0, frame.getWidth(), frame.getHeight()), bitmap));
    return link;
}
