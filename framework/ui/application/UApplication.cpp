#include "framework/ui/application/UApplication.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UScheme.h"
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

void UApplication::createSchemes() {
    auto* scheme = new UScheme;
    UScheme::setApplicationScheme(scheme);
    UScheme::setDialogScheme(scheme);
    UScheme::setSelectorScheme(scheme);
    UScheme::setCurrentScheme(scheme);
    scheme->release();
}

void UApplication::initSchemes() {
    createSchemes();
    UScheme* schemes[] = {UScheme::getApplicationScheme(), UScheme::getDialogScheme(), UScheme::getSelectorScheme()};
    for (int32 i = 0; i < 3; ++i) {
        UScheme* scheme = schemes[i];
        if (!scheme || (i > 0 && scheme == schemes[0]) || (i == 2 && scheme == schemes[1])) continue;
        scheme->loadThemeColors();
        scheme->loadThemeFonts();
    }
}

bool UApplication::handleKey(const UKeyCode& key) {
    UController* controller = UController::getController();
    UMenuBar* bar = controller ? controller->getMenuBar() : nullptr;
    return bar && bar->performShortcut(key);
}
