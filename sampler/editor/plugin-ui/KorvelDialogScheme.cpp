#include "sampler/editor/plugin-ui/KorvelDialogScheme.h"

#include "framework/ui/drawing/UFontTable.h"

KorvelDialogScheme::KorvelDialogScheme(UScheme* delegate) : UDialogScheme(delegate) {}

const UColor& KorvelDialogScheme::getColor(int32 index) const {
    if (index == kBackgroundIndex) return brush.color;
    return UDelegatingScheme::getColor(index);
}

const UBrush& KorvelDialogScheme::getBrush(int32 index) const {
    if (index == kBackgroundIndex) return brush;
    return UDelegatingScheme::getBrush(index);
}

const UFont& KorvelDialogScheme::getFont(int32 index) const {
    if (index == kTextFontIndex) {
        // The font table reads every installed font: only a dialog's first text asks for it, so
        // a plug-in that never opens its editor never reads them.
        if (!fontTaken) {
            fontTaken = true;
            if (const UFontDesc* standard = UFontTable::getInstance()->getDefaultFont()) font = UFont(*standard);
        }
        return font;
    }
    return UDelegatingScheme::getFont(index);
}

UView* KorvelDialogScheme::createControl(int32 kind, const URect& frame, int32 style, UValue* value,
                                         const char* title) {
    return UScheme::createControl(kind, frame, style, value, title);
}
