#include "framework/ui/application/UHostMenuBar.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenuBar.h"

#include <cstdio>
#include <cstring>

namespace {

const bool registered = [] {
    FHostClasses::addRegistrationHook(
        [] { FHostClasses::registerClass(IHostMenuBar::iid.getData(), UHostMenuBar::createInstance); });
    return true;
}();

// The command flag that lets a command's menu items be hidden.
constexpr uint32 kMayHideItems = 2;

// The main menu bar, when the program is a generic editing application that has one.
UMenuBar* editingMenuBar() {
    UApplication* application = UApplication::getApplication();
    UController* controller = UController::getController();
    if (!application || !application->isKindOf("GApplication") || !controller) return nullptr;
    return controller->getMenuBar();
}

void idText(uint32 id, char (&out)[24]) {
    std::snprintf(out, sizeof(out), "%llu", static_cast<unsigned long long>(id));
}

} // namespace

int32 UHostMenuBar::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, IHostMenuBar)
    return CmObject::queryInterface(iid, obj);
}

FUnknown* UHostMenuBar::createInstance() {
    return static_cast<IHostMenuBar*>(new UHostMenuBar);
}

int32 UHostMenuBar::findInsertionIndex(UMenu& menu, int32 separatorIndex) {
    int32 separators = 0;
    for (int32 i = 0; i < menu.countItems(); ++i) {
        UMenuItem* item = menu.getItem(i);
        if (!item || std::strcmp(item->getTitle(), "~-~") != 0) continue;
        if (separators == separatorIndex) return i;
        ++separators;
    }
    return -1;
}

int32 UHostMenuBar::addMenuItem(uint32 id, const char* menuName, const char* title, int32 separatorIndex,
                                const char* category, const char* commandName) {
    UMenuBar* bar = editingMenuBar();
    if (!bar) return 4;
    UMenu* menu = bar->findMenu(menuName);
    if (!menu) return kInvalidArgument;
    const int32 index = findInsertionIndex(*menu, separatorIndex);
    if (GCommand* command = GCommandManager::global().findOrCreateCommand(category, commandName, nullptr))
        command->setFlags(command->getFlags() & ~kMayHideItems);
    if (IMenuItem* item = menu->addCommandItem(category, commandName, index)) {
        if (title) item->setTitle(title);
        if (UMenuItem* own = UMenu::fromInterface(item)) {
            char text[24];
            idText(id, text);
            own->setName(text);
        }
    }
    return kResultOk;
}

int32 UHostMenuBar::removeMenuItems(uint32 id) {
    UController* controller = UController::getController();
    if (controller && controller->isQuitting()) return kResultOk;
    UMenuBar* bar = editingMenuBar();
    if (!bar) return 4;
    char text[24];
    idText(id, text);
    for (int32 m = 0; m < bar->countMenus(); ++m) {
        UMenu* menu = bar->getMenu(m);
        if (!menu) continue;
        for (int32 i = menu->countItems() - 1; i >= 0; --i) {
            UMenuItem* item = menu->getItem(i);
            if (item && item->getName().compare(text) == 0) menu->removeItem(item);
        }
    }
    return kResultOk;
}
