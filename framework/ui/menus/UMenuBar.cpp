#include "framework/ui/menus/UMenuBar.h"

#include <algorithm>

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"

CM_IMPLEMENT_CLASS(UMenuBar, UMenu, 0)

UMenu* UMenuBar::getMenu(int32 index) const {
    CmObject* item = getItems().at(index);
    return item ? static_cast<UMenuItem*>(item)->getSubMenu() : nullptr;
}

UMenu* UMenuBar::findMenuByName(const char* text) const {
    if (!text) return nullptr;
    for (int32 i = 0; i < countMenus(); ++i)
        if (UMenu* menu = getMenu(i); menu && menu->getName().compare(text, 2) == 0) return menu;
    return nullptr;
}

void UMenuBar::attachMenus(bool attach) {
    for (int32 i = 0; i < countMenus(); i++)
        if (UMenu* menu = getMenu(i)) attach ? menu->attachPlatform() : menu->detachPlatform();
}

void UMenuBar::install(UWindow*) {
    installed = true;
    installs++;
    attachMenus(true);
}

void UMenuBar::uninstall() {
    attachMenus(false);
    installed = false;
}

bool UMenuBar::selectCommand(int32 menuID, int32 commandID) {
    if (!installed) return false;
    UMenuItem* item = findItemByNativeID(menuID, commandID);
    if (!item) return false;
    const int32 tag = item->getTag();
    if (tag >= 8 && tag <= 15)
        if (UController* controller = UController::getController())
            if (CmObject* focus = controller->getTextEditFocus()) {
                FMessage message("MenuSelect");
                message.setInt("Tag", tag);
                if (focus->notify(&message)) return true;
            }
    item->select();
    return true;
}

void UMenuBar::performPendingUpdate() {
    setUpdatePending(false);
    if (!installed) return;
    attachMenus(false);
    attachMenus(true);
}

void UMenuBar::setModalState(bool state) {
    if (state == modalState) return;
    modalState = state;
    for (int32 i = 0; i < getItems().getCount(); i++)
        if (CmObject* item = getItems().at(i)) static_cast<UMenuItem*>(item)->setEnabled(!state);
}

void UMenuBar::removeWindowItem(UWindow* window) {
    const auto found = std::find(windowItems.begin(), windowItems.end(), window);
    if (found != windowItems.end()) windowItems.erase(found);
}
