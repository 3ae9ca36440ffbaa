/*
 * A dialog comes on screen while it is still being constructed, and afterwards hands messages its
 * own window leaves unanswered to its owner.
 */
#include "framework/ui/application/UDialog.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UScheme.h"

UDialog::UDialog(const URect& frame, int32 style, const char* title)
    : UWindow(frame, style | kDialogBackground, title) {
    createNativeWindow();
    readNativeBounds();
    if (UController* controller = UController::getController()) controller->showDialog(this);
    // The bounds are read a second time so that the frame matches the native window as showDialog
    // left it.
    readNativeBounds();
    // The dialog scheme stays the current one after the dialog is made.
    if (UScheme* scheme = UScheme::getDialogScheme()) UScheme::setCurrentScheme(scheme);
}

UScheme* UDialog::getScheme() const {
    if (UScheme* scheme = UScheme::getDialogScheme()) return scheme;
    return UWindow::getScheme();
}

bool UDialog::activate() {
    UDocWindow::raiseInDocumentPlane(this);
    return UWindow::activate();
}

int32 UDialog::notify(FMessage* message) {
    const int32 answer = UWindow::notify(message);
    // An answer other than 0 counts as handled and ends the routing here, so the owner sees just
    // what is left over.
    if (answer != 0 || !message || message->hasName("ContextMenu")) return answer;
    UWindow* owner = getOwnerWindow();
    if (!owner || owner->isKindOf("UDesktop")) return answer;
    return owner->notify(message);
}
