#include "framework/ui/views/UWindow.h"

#include "framework/ui/application/UController.h"

void UWindow::activate() {
    if (UController* controller = UController::getController()) controller->setActiveWindow(this);
}

void UWindow::close() {
    closed = true;
    if (UController* controller = UController::getController())
        if (controller->getActiveWindow() == this) controller->setActiveWindow(nullptr);
}
