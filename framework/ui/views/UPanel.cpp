#include "framework/ui/views/UPanel.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "platform/PlatWindows.h"


bool UPopupWindow::createNativeWindow() {
    const bool resizable = (getStyle() & kResizable) != 0;
    return createNativeWindowOfClass(resizable ? plat::kWindowFloating : plat::kWindowSimple, attributesFromStyle());
}

int32 UModalDialog::runModal() {
    createNativeWindow();
    UController* controller = UController::getController();
    return controller ? controller->runModal(this) : 1;
}

void UModalDialog::close() {
    if (isClosed()) return;
    if (UController* controller = UController::getController()) controller->stopModal(this);
    UWindow::close();
}

bool UModalDialog::keyDown(const UKeyCode& key) {
    if (UWindow::keyDown(key)) return true;
    constexpr uint8 kEscapeKey = 6;
    if (key.virtualKey == kEscapeKey) {
        close();
        return true;
    }
    return false;
}
