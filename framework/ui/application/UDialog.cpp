#include "framework/ui/application/UDialog.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"

UDialog::UDialog(const URect& frame, int32 style, const char* title)
    : UWindow(frame, style | kDialogBackground, title) {
    createNativeWindow();
    readNativeBounds();
    if (UController* controller = UController::getController()) controller->showDialog(this);
    readNativeBounds();
}

bool UDialog::activate() {
    UDocWindow::raiseInDocumentPlane(this);
    return UWindow::activate();
}
