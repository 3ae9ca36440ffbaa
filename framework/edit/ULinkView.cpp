#include "framework/edit/ULinkView.h"

#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"

namespace {

// The window scheme's colour of links.
constexpr int32 kLinkColor = 35;

} // namespace

ULinkView* ULinkView::createLabelLink(const URect& frame, const char* title, const char* target) {
    auto* link = new ULinkView(frame, target);
    auto* label = new ULabel(URect(0, 0, frame.getWidth(), frame.getHeight()), title, 0, 0);
    UScheme* scheme = UScheme::getApplicationScheme() ? UScheme::getApplicationScheme() : UScheme::getSystemScheme();
    UFont font;
    font.setStyle(UFont::kUnderline);
    if (scheme) font.setColor(scheme->getColor(kLinkColor));
    label->setFont(font);
    link->addView(label);
    return link;
}
