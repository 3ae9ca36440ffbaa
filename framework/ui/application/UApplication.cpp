#include "framework/ui/application/UApplication.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenuBar.h"

UApplication* UApplication::global = nullptr;

UApplication::UApplication() {
    global = this;
}

UApplication::UApplication(int32 controllerMode, const char* name, int32 flags)
    : controllerMode(controllerMode), name(name ? name : ""), flags(flags) {
    global = this;
}

UApplication::~UApplication() {
    if (global == this) global = nullptr;
}

bool UApplication::handleKey(const UKeyCode& key) {
    UController* controller = UController::getController();
    UMenuBar* bar = controller ? controller->getMenuBar() : nullptr;
    return bar && bar->performShortcut(key);
}
