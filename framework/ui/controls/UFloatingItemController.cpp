#include "framework/ui/controls/UFloatingItemController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

UFloatingWindowController::UFloatingWindowController(UFloatingItemController* owner) : itemController(owner) {
    if (owner) setOwnerController(owner);
}

UFloatingItemController::UFloatingItemController(UExtCustomViewSettings* owner)
    : settings(owner), windowController(new UFloatingWindowController(this)) {
    if (!settings) return;
    setController(settings);
    settings->addDependent(this);
}

UFloatingItemController::~UFloatingItemController() {
    windowController->release();
    if (settings) settings->removeDependent(this);
}

UWindow* UFloatingItemController::getWindow() const {
    UDesktop* desktop = UDesktop::getDesktop();
    return desktop ? desktop->findWindowByController(const_cast<UFloatingItemController*>(this)) : nullptr;
}

bool UFloatingItemController::checkCondition(const char* name) {
    if (name && std::strcmp(name, "isFloatingItem") == 0) return true;
    return UDelegatingController::checkCondition(name);
}

IController* UFloatingItemController::getController(const char* name) {
    if (name && std::strcmp(name, "floating") == 0) return windowController;
    return UDelegatingController::getController(name);
}

int32 UFloatingItemController::notify(FMessage* message) {
    if (message && message->hasName("ContextMenu") && settings)
        if (auto* menu = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu")))
            menu->addItem(settings->buildItemMenu());
    return UDelegatingController::notify(message);
}

void UFloatingItemController::update(CmObject* sender, int32 message) {
    if (!sender || sender != settings || message != kDestroyed) return;
    settings->removeDependent(this);
    settings = nullptr;
    setController(nullptr);
    UWindow::postCloseMessage(getWindow());
}
