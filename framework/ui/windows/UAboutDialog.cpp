#include "framework/ui/windows/UAboutDialog.h"

#include "framework/ui/controls/UTextView.h"

UAboutDialog::UAboutDialog(const URect& frame, const char* title, bool mode)
    : UModalDialog(frame, 0, title), startupMode(mode) {
    constexpr int32 kStatusHeight = 18;
    status = new UTextView(URect(8, getHeight() - kStatusHeight - 8, getWidth() - 8, getHeight() - 8), "",
                           UTextView::kTruncateMiddle | UTextView::kLeft);
    status->setAttachment(kAttachLeft | kAttachRight | kAttachBottom);
    addView(status);
}

void UAboutDialog::setStatusText(const char* text) {
    status->setText(text);
}

std::string UAboutDialog::getStatusText() const {
    return status->getText();
}
