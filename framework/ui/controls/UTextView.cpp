#include "framework/ui/controls/UTextView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UStyleWords.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UWrappedText.h"
#include "framework/ui/menus/UTextEditorWindow.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

namespace {

constexpr int32 kTextFont = 1;

} // namespace

UTextView::UTextView() = default;

UTextView::UTextView(const URect& frame, const char* text, int32 viewStyle, UValue* followed)
    : UView(frame, text), style(viewStyle), value(followed) {
    if (UScheme* scheme = getScheme()) font = scheme->getFont(kTextFont);
    if (value) {
        value->addRef();
        value->addDependent(this);
        update(value, kChanged);
    }
}

UTextView::UTextView(const UTextView& other) : UView(other), font(other.font), style(other.style), value(other.value) {
    if (value) {
        value->addRef();
        value->addDependent(this);
    }
}

UTextView::~UTextView() {
    if (value) {
        value->removeDependent(this);
        value->release();
    }
}

int32 UTextView::styleFromJustification(const char* just) {
    if (!just) return kLeft;
    if (std::strcmp(just, "center") == 0) return 0;
    struct Keyword {
        const char* word;
        int32 bit;
    };
    static constexpr Keyword kKeywords[] = {{"left", kLeft}, {"right", kRight}, {"top", kTop}, {"bottom", kBottom}};
    int32 bits = 0;
    for (const Keyword& keyword : kKeywords)
        if (UStyleWords::contains(just, keyword.word)) bits |= keyword.bit;
    return bits ? bits : kLeft;
}

void UTextView::update(CmObject* sender, int32 message) {
    if (!value || sender != value || message != kChanged) return;
    FTypes::String text;
    value->toString(text);
    setName(text.str());
}

void UTextView::setName(const char* text) {
    if (!text) text = "";
    if (std::strcmp(text, getText()) == 0) return;
    UView::setName(text);
    redrawVisible();
}

bool UTextView::sizeChanged(const URect& oldClientRect) {
    const bool result = UView::sizeChanged(oldClientRect);
    if (*getText() && oldClientRect.getWidth() != clientRect.getWidth()) redrawVisible();
    return result;
}

bool UTextView::redraw(const URect& rect) {
    invalidate(URect(0, 0, getWidth(), getHeight()));
    UWindow* window = getWindow();
    if (window && isVisible() && !isDrawingSuspended()) window->update(true);
    return true;
}

bool UTextView::draw(const URect& updateRect) {
    UDrawPort port(this);
    URect bounds;
    getClientBounds(bounds);
    port.setFont(font);
    FString shown(getText());
    if (style & kTruncateMiddle) truncateStringToFit(port, shown, bounds, 1);
    if (shown.str() && *shown.str())
        drawWrappedText(port, shown.str(), bounds, font, style & ~(kEditable | kTruncateMiddle));
    return UView::draw(updateRect);
}

bool UTextView::mouseDown(const UPoint& where) {
    if (!(style & kEditable)) return UView::mouseDown(where);
    UTextEditorDialog dialog(URect(0, 0, getWidth(), getHeight()), UTranslator::translate("Edit"), 0);
    dialog.setReleasedOnClose(false);
    dialog.setFont(font);
    dialog.setText(getText());
    dialog.runModal();
    if (!dialog.wasCancelled()) setName(dialog.getText().str());
    return true;
}

int32 UTextView::notify(FMessage* message) {
    if (!(style & kEditable) || !message) return 0;
    if (message->hasName("ContextMenu")) {
        auto* menu = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu"));
        if (!menu) return 0;
        menu->addCommand(UTranslator::translate("Copy"), kCopyTag, this);
        return 2;
    }
    if (message->hasName("MenuSelect") && message->getInt("Tag") == kCopyTag) {
        auto* text = new CmString(getText());
        if (UClipboard* clipboard = UClipboard::instance) {
            clipboard->removeAll();
            clipboard->add(text);
        } else {
            UClipboard::putData(text, UClipboard::kUnicodeText);
        }
        text->release();
        return 1;
    }
    return 0;
}
