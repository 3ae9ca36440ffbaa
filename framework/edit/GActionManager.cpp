#include "framework/edit/GActionManager.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GPlugCommandHandler.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/FString.h"

namespace {

// A component asks the host for the IActionManager class once the application exists.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IActionManager::iid.getData(), getActionManagerInterface); });
    }
} hostClassRegistration;

} // namespace

FUnknown* getActionManagerInterface() {
    void* part = nullptr;
    GCommandManager::global().queryInterface(IActionManager::iid.getData(), &part);
    return static_cast<IActionManager*>(part);
}

int32 GActionManager::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IActionManager::iid == iid || FUnknown::iid == iid) {
        *obj = static_cast<IActionManager*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

int32 GActionManager::declareCommand(const char* category, const char* name) {
    GCommand* command = manager.findOrCreateCommand(category, name, nullptr);
    if (!command) return 1;
    command->setFlags(command->getFlags() & ~uint32(GCommand::kStatic));
    return 0;
}

int32 GActionManager::removeCommand(const char* category, const char* name) {
    manager.removeCommand(category, name);
    return 0;
}

int32 GActionManager::addActionHandler(IActionHandler* handler) {
    manager.addHandler(new GPlugCommandHandler(handler));
    return 0;
}

int32 GActionManager::removeActionHandler(IActionHandler* handler) {
    const CmLinkedList& handlers = manager.getHandlers();
    for (int32 i = 0; i < handlers.getCount(); i++) {
        CmObject* each = handlers.at(i);
        if (each && each->isKindOf(GPlugCommandHandler::kClassName) &&
            static_cast<GPlugCommandHandler*>(each)->getHandler() == handler) {
            manager.removeHandler(each);
            each->release();
            return 0;
        }
    }
    return 1;
}

int32 GActionManager::performCommand(const char* category, const char* name) {
    return manager.performCommand(category, name);
}

int32 GActionManager::canPerformCommand(const char* category, const char* name) {
    return manager.canPerformCommand(category, name);
}

int32 GActionManager::countCategories() {
    return manager.countCategories();
}

int32 GActionManager::getCategoryName(int32 index, const char** name) {
    GCommandCategory* category = manager.getCategory(index);
    if (!category || !name) return 2;
    *name = category->getName().str();
    return 0;
}

int32 GActionManager::findCategoryIndex(const char* name) {
    for (int32 i = 0; i < manager.countCategories(); i++)
        if (manager.getCategory(i)->getName().compare(name, 0) == 0) return i;
    return -1;
}

int32 GActionManager::getCategoryTitle(int32 index, const char** title) {
    GCommandCategory* category = manager.getCategory(index);
    if (!category || !title) return 2;
    *title = category->getTitle().str();
    return 0;
}

int32 GActionManager::countCommands(int32 categoryIndex) {
    GCommandCategory* category = manager.getCategory(categoryIndex);
    return category ? category->countCommands() : -1;
}

int32 GActionManager::getCommandName(int32 categoryIndex, int32 commandIndex, const char** name) {
    GCommandCategory* category = manager.getCategory(categoryIndex);
    GCommand* command = category ? category->getCommand(commandIndex) : nullptr;
    if (!command || !name) return 2;
    *name = command->getName().str();
    return 0;
}

int32 GActionManager::getCommandTitle(int32 categoryIndex, int32 commandIndex, const char** title) {
    GCommandCategory* category = manager.getCategory(categoryIndex);
    GCommand* command = category ? category->getCommand(commandIndex) : nullptr;
    if (!command || !title) return 2;
    *title = command->getTitle().str();
    return 0;
}

int32 GActionManager::findCommandIndex(int32 categoryIndex, const char* name) {
    GCommandCategory* category = manager.getCategory(categoryIndex);
    if (!category || !name) return 2;
    for (int32 i = 0; i < category->countCommands(); i++)
        if (category->getCommand(i)->getName().compare(name, 0) == 0) return i;
    return -1;
}

int32 GActionManager::getLastCommand(const char** category, const char** name) {
    if (!category || !name) return 2;
    const GCommand& last = GCommand::lastCommand();
    if (last.getCategory().isEmpty() || last.getName().isEmpty()) return 1;
    *category = last.getCategory().str();
    *name = last.getName().str();
    return 0;
}
