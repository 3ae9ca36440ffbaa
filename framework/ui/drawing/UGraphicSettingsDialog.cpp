/*
 * Wraps a format's options view in a modal dialog sized from that view and the scheme's metrics.
 * The constructor places the view, grows the frame around it and adds the two buttons last, once
 * the final size is known. Later a tagged value reaching update records the answer and asks the
 * dialog to close.
 */
#include "framework/ui/drawing/UGraphicSettingsDialog.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"

namespace {
UTranslatableString title{"Image Options", false};

URect frameOf(UView* options) {
    return options ? URect(0, 0, options->getFrame().getWidth(), options->getFrame().getHeight())
                   : URect(0, 0, 200, 100);
}
} // namespace

UGraphicSettingsDialog::UGraphicSettingsDialog(UView* options) : UModalDialog(frameOf(options), 0, title.getText()) {
    UScheme* scheme = getScheme();
    const int32 margin = scheme ? scheme->getMetric(0) : 10;
    const int32 buttonHeight = scheme ? scheme->getMetric(1) : 20;
    if (options) {
        URect frame = options->getFrame();
        const int32 width = frame.getWidth(), height = frame.getHeight();
        options->setFrame(URect(margin, margin, margin + width, margin + height), false);
        if (!addView(options)) options->release();
    }
    sizeToFit(margin, buttonHeight + 2 * margin);
    // Never narrower than the two buttons with their margins.
    const int32 buttons = 2 * (scheme ? scheme->getMetric(2) : 70) + 3 * margin;
    // With no scheme the least width is 2 * 70 + 3 * 10 = 170; only the right edge moves.
    if (getFrame().getWidth() < buttons) {
        URect frame = getFrame();
        frame.right = frame.left + buttons;
        setFrame(frame, false);
    }
    addOkCancelButtons(kOkTag, kCancelTag);
}

void UGraphicSettingsDialog::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UValue")) {
        UModalDialog::update(sender, message);
        return;
    }
    const int32 tag = static_cast<UValue*>(sender)->getTag();
    // Values with other tags neither change the answer nor close the dialog.
    if (tag != kOkTag && tag != kCancelTag) return;
    accepted = tag == kOkTag;
    requestClose();
}
