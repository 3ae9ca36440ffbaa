#include "framework/ui/drawing/UGraphicSettingsDialog.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/values/UValue.h"

namespace {
UTranslatableString title{"Image Options", false};

URect frameAround(UView* options) {
    constexpr int32 kMargin = 10;
    constexpr int32 kButtonRow = 40;
    URect frame(0, 0, 200, 100);
    if (options) {
        const URect& size = options->getFrame();
        frame = URect(0, 0, size.getWidth() + 2 * kMargin, size.getHeight() + 2 * kMargin + kButtonRow);
    }
    return frame;
}
} // namespace

UGraphicSettingsDialog::UGraphicSettingsDialog(UView* options)
    : UModalDialog(frameAround(options), 0, title.getText()) {
    if (options && !addView(options)) options->release();
}

void UGraphicSettingsDialog::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UValue")) {
        UModalDialog::update(sender, message);
        return;
    }
    const int32 tag = static_cast<UValue*>(sender)->getTag();
    if (tag != kOkTag && tag != kCancelTag) return;
    accepted = tag == kOkTag;
    requestClose();
}
