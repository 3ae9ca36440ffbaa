#include "sampler/files/UDialogHook.h"

#include "framework/ui/values/UProgressDialog.h"
#include "framework/ui/values/UValue.h"

UDialogHook::UDialogHook(const char* title, const char* text, int32 style) : title(title ? title : ""), style(style) {
    dialog = createDialog();
    if (text && dialog) dialog->setText(text);
}

UDialogHook::~UDialogHook() {
    closeDialog();
}

UProgressDialog* UDialogHook::createDialog() {
    auto* made = new UProgressDialog(title.str(), nullptr, style);
    // A flag handed over before this dialog existed still reaches its Abort button.
    if (bool* flag = getCancelFlag()) made->setCancelFlag(flag);
    UValue* value = made->getProgressValue();
    value->addRef();
    setProgressValue(value);
    return made;
}

void UDialogHook::closeDialog() {
    if (!dialog) return;
    savedCancel = dialog->isCancelled();
    dialog->close();
    dialog = nullptr;
    UValue* value = progressValue;
    setProgressValue(nullptr);
    releaseObject(value);
}

void UDialogHook::beginProgress() {
    const bool first = getNesting() == 0;
    UProgressHook::beginProgress();
    if (!first) return;
    if (!dialog) dialog = createDialog();
    dialog->show();
}

void UDialogHook::endProgress() {
    UProgressHook::endProgress();
    if (getNesting() == 0) closeDialog();
}

void UDialogHook::setText(const char* text) {
    if (dialog) dialog->setText(text);
}

void UDialogHook::setCancelFlag(bool* flag) {
    if (dialog) dialog->setCancelFlag(flag);
    UProgressHook::setCancelFlag(flag);
}

void UDialogHook::setPosition(int32 position) {
    if (dialog) dialog->setPosition(position);
}

void UDialogHook::advance(int32 delta) {
    if (dialog) dialog->setPosition(UValue::toInt32(double(getPosition()) + delta));
}

void UDialogHook::setCancelled(bool state) {
    UProgressHook::setCancelled(state);
    if (!dialog || !dialog->hasProgressBar()) return;
    const int32 bits = dialog->getBarStyle();
    dialog->setBarStyle(state ? bits | kCancelledBarStyle : bits & ~kCancelledBarStyle);
}

bool UDialogHook::wasCancelled() const {
    return dialog ? dialog->isCancelled() : savedCancel;
}
