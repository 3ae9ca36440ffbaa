/*
 * Forwards progress calls to one toolkit window, whose class the constructor picks and multiStep
 * records. The step methods cast the window to the two-bar class, so that flag must stay true to
 * the window made. With no window the forwarding calls do nothing, which lets a subclass report
 * elsewhere.
 */
#include "sampler/editor/VstProgressDialog.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UMultiStepProgressDialog.h"
#include "framework/ui/values/UValue.h"

VstProgressDialog::VstProgressDialog(const char* title, bool* cancelFlag, int style, bool steps)
    : scheme(UScheme::peekCurrentScheme()), multiStep(steps) {
    if (steps)
        window = new UMultiStepProgressDialog(title, cancelFlag, style == 1 ? UProgressDialog::kTimeLine : 0);
    else
        window = new UProgressDialog(title, cancelFlag, style);
}

VstProgressDialog::~VstProgressDialog() {
    // The scheme goes back before the window closes; a null scheme leaves the current one alone.
    if (scheme) UScheme::setCurrentScheme(scheme);
    if (window) {
        // The close gives up the window's last reference.
        window->close();
        // Cleared before the controller is told, so a call that comes back from dialogClosed meets
        // the null tests and not a released window.
        window = nullptr;
        if (UController* controller = UController::getController()) controller->dialogClosed(nullptr);
    }
}

void VstProgressDialog::show() {
    if (window) window->show();
}

void VstProgressDialog::setMinimum(int minimum) {
    if (window) window->setMinimum(minimum);
}

void VstProgressDialog::setMaximum(int maximum) {
    if (window) window->setMaximum(maximum);
}

void VstProgressDialog::setValue(int value) {
    if (window) window->setPosition(value);
}

void VstProgressDialog::setText(const char* text) {
    if (window) window->setText(text);
}

void VstProgressDialog::setStepMinimum(int minimum) {
    if (multiStep && window) static_cast<UMultiStepProgressDialog*>(window)->getStepValue()->setMin(minimum);
}

void VstProgressDialog::setStepMaximum(int maximum) {
    if (multiStep && window) static_cast<UMultiStepProgressDialog*>(window)->setStepMaximum(maximum);
}

void VstProgressDialog::setStepValue(int value) {
    // Kept ahead of the window test, so getStepValue returns the last value even with one bar or
    // no window.
    stepValue = value;
    if (multiStep && window) {
        static_cast<UMultiStepProgressDialog*>(window)->getStepValue()->setValue(value);
        UProgressDialog::refresh();
    }
}

void VstProgressDialog::setStepText(const char* text) {
    if (multiStep && window) static_cast<UMultiStepProgressDialog*>(window)->setStepText(text);
}

bool VstProgressDialog::isCanceled() {
    // A loop that polls this therefore stops when there is no window.
    return !window || window->isCancelled();
}

void VstProgressDialog::setStepBarStyle(int flags) {
    // A one-bar window is left out because it got its style flags in the constructor.
    if (multiStep && window) window->setBarStyle(flags);
}
