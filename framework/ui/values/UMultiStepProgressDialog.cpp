/*
 * Builds a progress window with two bars and computes the overall progress from both. The
 * inherited bar counts finished steps, and the upper one supplies the fraction of the step under
 * way. setStepPosition() refreshes the time line too, so callers needn't call updateTime() after
 * it.
 */
#include "framework/ui/values/UMultiStepProgressDialog.h"

#include "framework/ui/controls/UTextView.h"
#include "framework/ui/values/UNativeProgressBar.h"
#include "framework/ui/values/UValue.h"

namespace {

constexpr int32 kTextStyle = 8192, kStepTextStyle = 1, kTimeStyle = 1;

} // namespace

UMultiStepProgressDialog::UMultiStepProgressDialog(const char* title, bool* cancelFlag, int32 flagBits)
    : UProgressDialog(URect(0, 0, kWidth, kHeight), title, cancelFlag) {
    flags = flagBits;
    barStyle = flagBits | 1;
    const int32 m = margin(), r = getWidth() - m;
    textView = makeText(URect(m, 30, r, 50), kTextStyle);
    stepBar = makeBar(URect(m, 50, r, 75));
    // The rows below have fixed positions, so without this flag the band from 85 to 105 simply
    // stays empty.
    if (flags & kTimeLine) timeText = makeText(URect(m, 85, r, 105), kTimeStyle);
    stepView = makeText(URect(m, 110, r, 130), kStepTextStyle);
    bar = makeBar(URect(m, 130, r, 155));
    if (cancelFlag) addAbortButton();
    center();
}

UValue* UMultiStepProgressDialog::getStepValue() const {
    return stepBar->getValue();
}

void UMultiStepProgressDialog::setStepMinimum(int32 minimum) {
    stepBar->getValue()->setMin(minimum);
}

void UMultiStepProgressDialog::setStepMaximum(int32 maximum) {
    stepBar->getValue()->setMax(maximum);
}

void UMultiStepProgressDialog::setStepPosition(int32 position) {
    stepBar->getValue()->setValue(position);
    updateTime();
}

int32 UMultiStepProgressDialog::getStepPosition() const {
    return stepBar->getValue()->getValue();
}

void UMultiStepProgressDialog::setStepText(const char* text) {
    if (!text) text = "";
    // An unchanged text returns before the refresh, which keeps repeated calls cheap; null counts
    // as empty.
    if (stepText.compare(text) == 0) return;
    stepText.assign(text);
    stepView->setText(text);
    refresh();
}

void UMultiStepProgressDialog::updateTime() {
    const int32 steps = bar->getValue()->getMax();
    const double fraction =
        (double(bar->getValue()->getValue()) + stepBar->getValue()->getNormalized()) / double(steps == 0 ? 1 : steps);
    showTime(fraction);
}
