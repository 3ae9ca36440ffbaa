#pragma once

#include "framework/ui/values/UProgressDialog.h"

// The progress window of an operation in steps: an upper bar and text line for the current step,
// a lower bar and text line for the steps done (the inherited bar).
class UMultiStepProgressDialog : public UProgressDialog {
    CM_DECLARE_CLASS(UMultiStepProgressDialog, UProgressDialog)
public:
    static constexpr int32 kHeight = 210;

    UMultiStepProgressDialog(const char* title, bool* cancelFlag, int32 flags);

    void setStepMinimum(int32 minimum);
    void setStepMaximum(int32 maximum);
    // The upper bar's value, then the time line.
    void setStepPosition(int32 position);
    int32 getStepPosition() const;
    // A text that differs from the shown one replaces it; then a refresh.
    void setStepText(const char* text);
    const FString& getStepText() const { return stepText; }
    // The bar of the current step.
    UValue* getStepValue() const;
    // (steps done + the current step's fraction) / steps.
    void updateTime() override;

private:
    UNativeProgressBar* stepBar = nullptr;
    UTextView* stepView = nullptr;
    FString stepText;
};
