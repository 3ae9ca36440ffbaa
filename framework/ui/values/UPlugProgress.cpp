/*
 * Implements IProgress on top of the progress dialogs, with at most one window at a time between
 * start() and finish(). twoBars records which dialog class window points to; the casts in the step
 * methods rely on it, so both must be set together. Outside that span the setters return
 * kNoWindow, and a second start() is refused.
 */
#include "framework/ui/values/UPlugProgress.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/values/UMultiStepProgressDialog.h"
#include "framework/ui/values/UValue.h"

namespace {

// The bool exists to give the lambda a static initialization to run in, which adds the hook
// without any explicit call.
const bool registered = [] {
    FHostClasses::addRegistrationHook(
        [] { FHostClasses::registerClass(IProgress::iid.getData(), UPlugProgress::createInstance); });
    return true;
}();

void advanceValue(UValue* value, int32 amount) {
    // Added as double, so 2147483647 plus 1 can't overflow before toInt32() converts the sum.
    if (value) value->setValue(UValue::toInt32(double(value->getValue()) + amount));
}

} // namespace

UPlugProgress::~UPlugProgress() {
    // Closes a window whose user never called finish(); without one this does nothing.
    finish();
}

int32 UPlugProgress::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, IProgress)
    return CmObject::queryInterface(iid, obj);
}

FUnknown* UPlugProgress::createInstance() {
    // The cast settles which base the caller receives: the FUnknown of IProgress.
    return static_cast<IProgress*>(new UPlugProgress);
}

int32 UPlugProgress::start(int32 kind, const char* title, bool* cancelFlag) {
    if (UController::instance && UController::instance->isQuitting()) return kRefused;
    if (window) return kRefused;
    switch (kind) {
    case kTimeLine:
        window = new UProgressDialog(title, cancelFlag, UProgressDialog::kTimeLine);
        twoBars = false;
        break;
    case kIndeterminate:
        window = new UProgressDialog(title, cancelFlag, UProgressDialog::kIndeterminate);
        twoBars = false;
        break;
    case kTwoBars:
        twoBars = true;
        window = new UMultiStepProgressDialog(title, cancelFlag, 0);
        break;
    // An unknown kind leaves window null, so a later start() can still succeed.
    default:
        return kNotApplicable;
    }
    return 0;
}

int32 UPlugProgress::setMinimum(int32 minimum) {
    if (!window) return kNoWindow;
    window->setMinimum(minimum);
    return 0;
}

int32 UPlugProgress::setMaximum(int32 maximum) {
    if (!window) return kNoWindow;
    window->setMaximum(maximum);
    return 0;
}

int32 UPlugProgress::setPosition(int32 position) {
    if (!window) return kNoWindow;
    window->setPosition(position);
    return 0;
}

int32 UPlugProgress::setText(const char* text) {
    if (!window) return kNoWindow;
    // The dialog replaces only a text that differs, then refreshes.
    window->setText(text);
    return 0;
}

int32 UPlugProgress::setStepMaximum(int32 maximum) {
    if (!window) return kNoWindow;
    // A window with a single bar is a plain UProgressDialog, and the cast below would be invalid
    // for it.
    if (!twoBars) return kNotApplicable;
    static_cast<UMultiStepProgressDialog*>(window)->setStepMaximum(maximum);
    return 0;
}

int32 UPlugProgress::advance(int32 amount) {
    if (!window) return kNoWindow;
    // With two bars the amount goes to the current step's bar, unlike setPosition(), which goes
    // through the base dialog. From 40, an amount of 5 sets 45.
    advanceValue(twoBars ? static_cast<UMultiStepProgressDialog*>(window)->getStepValue() : window->getProgressValue(),
                 amount);
    return 0;
}

int32 UPlugProgress::setStepText(const char* text) {
    if (!window) return kNoWindow;
    if (!twoBars) return kNotApplicable;
    static_cast<UMultiStepProgressDialog*>(window)->setStepText(text);
    return 0;
}

int32 UPlugProgress::show() {
    if (!window) return kNoWindow;
    window->show();
    return 0;
}

int32 UPlugProgress::finish() {
    if (!window) return kNoWindow;
    // Closing gives up the creator's reference.
    UProgressDialog* closing = window;
    // Cleared before close(), so a call that comes in while the dialog closes finds no window
    // instead of one on its way out.
    window = nullptr;
    closing->close();
    return 0;
}
