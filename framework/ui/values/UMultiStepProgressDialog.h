#pragma once

#include "framework/ui/values/UProgressDialog.h"

// The progress window of an operation in steps: the inherited bar and text line follow the
// steps, an upper bar and text line the current step. Headless like its base.
class UMultiStepProgressDialog : public UProgressDialog {
    CM_DECLARE_CLASS(UMultiStepProgressDialog, UProgressDialog)
public:
    UMultiStepProgressDialog(const char* title, bool* cancelFlag, int32 flags);
    ~UMultiStepProgressDialog() override;

    void setStepMaximum(int32 maximum);
    // A text that differs from the shown one replaces it; then a refresh.
    void setStepText(const char* text);
    const FString& getStepText() const { return stepText; }
    // The bar of the current step.
    UValue* getStepValue() const { return stepBar; }

private:
    UValue* stepBar;
    FString stepText;
};
