#include "framework/ui/values/UMultiStepProgressDialog.h"

#include "framework/ui/values/UProgressIntValue.h"

UMultiStepProgressDialog::UMultiStepProgressDialog(const char* title, bool* cancelFlag, int32 flags)
    : UProgressDialog(title, cancelFlag, flags), stepBar(new UProgressIntValue(0, kBarMaximum)) {}

UMultiStepProgressDialog::~UMultiStepProgressDialog() {
    stepBar->release();
}

void UMultiStepProgressDialog::setStepMaximum(int32 maximum) {
    stepBar->setMax(maximum);
}

void UMultiStepProgressDialog::setStepText(const char* text) {
    if (!text) text = "";
    if (stepText.compare(text) == 0) return;
    stepText.assign(text);
    refresh();
}
