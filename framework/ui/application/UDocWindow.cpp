/*
 * A document window gives itself a usable frame, makes its native window and has the controller
 * show it, all in its constructor. Raising is shared with other windows of the document plane
 * through a static method.
 */
#include "framework/ui/application/UDocWindow.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UMenuBar.h"


namespace {

URect usableFrame(const URect& frame) {
    // One side of zero or less is enough to replace the whole frame: 300 by 0 becomes the default,
    // position included.
    return frame.getWidth() <= 0 || frame.getHeight() <= 0 ? URect(50, 50, 500, 400) : frame;
}

} // namespace

UDocWindow::UDocWindow(const URect& rect, int32 styleBits, const char* title)
    : UWindow(usableFrame(rect), styleBits, title) {
    setZoomRectToScreen();
    createNativeWindow();
    readNativeBounds();
    if (UController* controller = UController::getController()) controller->showDocumentWindow(this);
}

UDocWindow::~UDocWindow() {
    removeAllViews();
    if (menuBar) {
        menuBar->uninstall();
        menuBar->release();
        menuBar = nullptr;
    }
}

void UDocWindow::raiseInDocumentPlane(UWindow* window) {
    UDesktop* desktop = UDesktop::getDesktop();
    // A window already in front keeps its focus as it is; activateFocus is called just when the
    // order changes.
    if (desktop && desktop->getFrontDocumentWindow() != window) {
        desktop->getDocumentPlane()->bringToFront(window);
        if (UController* controller = UController::getController()) controller->activateFocus(window);
    }
}

bool UDocWindow::activate() {
    raiseInDocumentPlane(this);
    return UWindow::activate();
}

bool UDocWindow::getFrameInsets(URect& out) const {
    out = URect(2, 25, 2, 2);
    return true;
}
