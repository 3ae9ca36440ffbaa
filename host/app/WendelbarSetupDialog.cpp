#include "host/app/WendelbarSetupDialog.h"

#include "framework/ui/drawing/URect.h"

WendelbarSetupDialog::WendelbarSetupDialog() : UDocWindow(URect(100, 100, 500, 400), 0, kName) {}

WendelbarSetupDialog::~WendelbarSetupDialog() {
    // Its dependents (the application) forget it.
    changed(kDestroyed);
}
