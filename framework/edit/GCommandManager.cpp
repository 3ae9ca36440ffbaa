#include "framework/edit/GCommandManager.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GEditContext.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"

#include <vector>

CM_IMPLEMENT_CLASS(GCommandManager, CmObject, 0)

namespace {

bool same(const FString& text, const char* other) {
    return text.compare(other, 0) == 0;
}

template <class T> std::vector<T*> elementsOf(const CmContainer& container) {
    std::vector<T*> out;
    out.reserve(size_t(container.getCount()));
    for (int32 i = 0; i < container.getCount(); i++)
        out.push_back(static_cast<T*>(container.at(i)));
    return out;
}

GAction* actionOf(FMessage* message) {
    CmObject* object = message ? message->getObject(GAction::kActionArgument) : nullptr;
    return object && object->isKindOf(GAction::kClassName) ? static_cast<GAction*>(object) : nullptr;
}

} // namespace

GCommandManager::GCommandManager() {
    categories.setOwnership(CmContainer::kOwning);
    keyCommands.setOwnership(CmContainer::kOwning);
    pendingKeyCommands.setOwnership(CmContainer::kOwning);
}

GCommandManager::GCommandManager(GlobalManager) : GCommandManager() {
    handlers.add(this);
}

GCommandManager::GCommandManager(const GCommandManager& other)
    : CmObject(other), handlers(other.handlers), categories(other.categories), macroMenus(other.macroMenus),
      keyCommands(other.keyCommands), pendingKeyCommands(other.pendingKeyCommands), flags(other.flags) {}

GCommandManager::~GCommandManager() {
    if (FDependencies* dependencies = FDependencies::instance) dependencies->removeDeferredChanges(this);
}

GCommandManager& GCommandManager::global() {
    static GCommandManager manager{GlobalManager{}};
    return manager;
}

// Registry

GCommandCategory* GCommandManager::findCategory(const char* name) const {
    for (GCommandCategory* category : elementsOf<GCommandCategory>(categories))
        if (same(category->getName(), name)) return category;
    return nullptr;
}

GCommandCategory* GCommandManager::getCategory(int32 index) const {
    return static_cast<GCommandCategory*>(categories.at(index));
}

bool GCommandManager::addCategory(const char* name) {
    return categories.add(new GCommandCategory(name));
}

void GCommandManager::removeCategory(const char* name) {
    if (GCommandCategory* category = findCategory(name)) categories.remove(category);
}

GCommand* GCommandManager::findCommand(const char* category, const char* name) const {
    GCommandCategory* found = findCategory(category);
    return found ? found->findCommand(name) : nullptr;
}

GCommand* GCommandManager::registerCommand(GCommand* command) {
    if (!command) return nullptr;
    GCommandCategory* category = findCategory(command->getCategory().str());
    if (!category) {
        category = new GCommandCategory(command->getCategory().str());
        categories.add(category);
    }
    category->addCommand(command);
    for (GKeyCommand* pending : elementsOf<GKeyCommand>(pendingKeyCommands))
        if (same(pending->getCategory(), command->getCategory().str()) &&
            same(pending->getCommandName(), command->getName().str()))
            addKeyCommand(pending->getCategory().str(), pending->getCommandName().str(), pending->getKey());
    deferChanged(kChanged);
    return command;
}

GCommand* GCommandManager::createCommand(const char* category, const char* name, const UKeyCode* key,
                                         const char* title) {
    if (flags & kRefuseCommands) return nullptr;
    return registerCommand(key ? new GCommand(category, name, *key) : new GCommand(category, name, title));
}

GCommand* GCommandManager::findOrCreateCommand(const char* category, const char* name, const char* title) {
    if (GCommand* command = findCommand(category, name)) return command;
    return createCommand(category, name, nullptr, title);
}

int32 GCommandManager::performCommand(const char* category, const char* name) {
    GCommand* registered = findCommand(category, name);
    GCommand* command = registered ? registered : new GCommand(category, name, static_cast<const char*>(nullptr));
    if (registered) command->addRef();
    UController* controller = UController::instance;
    if (controller && !controller->isMainThread()) {
        // The message's reference keeps the command alive until the main thread performs it.
        if (FMessenger* messenger = FMessenger::instance) {
            auto* message = new FMessage("MenuSelect");
            message->setObject("Command", command, 1);
            messenger->post(command, message, false);
            return 0;
        }
    }
    const int32 fired = command->fire(0);
    command->release();
    if (fired == -1) return 4;
    return fired != 0 ? 0 : 1;
}

int32 GCommandManager::canPerformCommand(const char* category, const char* name) {
    if (GCommand* registered = findCommand(category, name)) return registered->canFire(nullptr) ? 0 : 1;
    GCommand temporary(category, name, static_cast<const char*>(nullptr));
    return temporary.canFire(nullptr) ? 0 : 1;
}

GCommand* GCommandManager::addCommandKey(const char* category, const char* name, const UKeyCode& key) {
    GCommand* command = findCommand(category, name);
    if (!command) {
        command = createCommand(category, name, &key, nullptr);
        if (!command) return nullptr;
    } else {
        command->addKey(key);
    }
    addKeyCommand(category, name, key);
    return command;
}

void GCommandManager::addKeyCommandTable(const GKeyCommandEntry* entries, int32 count) {
    if (!entries || count <= 0 || (flags & kRefuseCommands)) return;
    for (int32 i = 0; i < count; i++)
        addCommandKey(entries[i].category, entries[i].name, entries[i].key);
}

void GCommandManager::removeCommand(const char* category, const char* name) {
    GCommandCategory* found = findCategory(category);
    if (GCommand* command = found ? found->findCommand(name) : nullptr) {
        removeKeyCommands(category, name);
        // No macro may fire a command that is gone.
        if (GCommandCategory* macros = findCategory(GMacroCommand::kCategory))
            for (GCommand* macro : elementsOf<GCommand>(macros->getCommands()))
                if (macro->isKindOf(GMacroCommand::kClassName))
                    while (static_cast<GMacroCommand*>(macro)->removeStep(command)) {
                    }
        found->removeCommand(command);
        deferChanged(kChanged);
    }
    if (same(FString(category), GMacroCommand::kCategory)) updateMacroMenus();
}

void GCommandManager::removeAllCommands() {
    keyCommands.removeAll();
    pendingKeyCommands.removeAll();
    while (GCommandCategory* category = getCategory(0)) {
        const FString name(category->getName());
        while (GCommand* command = category->getCommand(0)) {
            const FString commandName(command->getName());
            removeCommand(name.str(), commandName.str());
            if (category->getCommand(0) == command) category->removeCommand(command); // a double name
        }
        categories.remove(category);
    }
}

void GCommandManager::renameCommand(const char* category, const char* oldName, const char* newName) {
    GCommand* command = findCommand(category, oldName);
    if (!command) return;
    const FString kept(oldName); // oldName may be the command's own text
    command->setName(newName);
    command->setTitle(newName);
    CmLinkedList bindings; // not owning: the bindings go back into the array
    findKeyCommands(category, kept.str(), bindings);
    for (GKeyCommand* binding : elementsOf<GKeyCommand>(bindings)) {
        binding->addRef();
        keyCommands.removePointer(binding);
        binding->setCommandName(newName);
        if (!keyCommands.add(binding)) binding->release();
    }
}

// Key bindings

bool GCommandManager::addKeyCommand(const char* category, const char* name, const UKeyCode& key) {
    if (key.isEmpty()) return true;
    if (findKeyCommandByKey(key)) return false;
    auto* binding = new GKeyCommand(category, name, key);
    if (keyCommands.add(binding)) return true;
    binding->release();
    return false;
}

bool GCommandManager::findKeyCommands(const char* category, const char* name, CmContainer& out) const {
    GKeyCommand probe(category, name, UKeyCode());
    int32 index = keyCommands.search(&probe);
    if (index < 0) return false;
    while (index > 0 && keyCommands.at(index - 1)->compare(&probe) == 0)
        index--; // the first of the run
    for (; index < keyCommands.getCount() && keyCommands.at(index)->compare(&probe) == 0; index++)
        out.add(keyCommands.at(index));
    return true;
}

GKeyCommand* GCommandManager::findKeyCommandByKey(const UKeyCode& key) const {
    const uint32 packed = key.getBindingKey();
    for (GKeyCommand* binding : elementsOf<GKeyCommand>(keyCommands))
        if (binding->getPackedKey() == packed) return binding;
    return nullptr;
}

bool GCommandManager::removeKeyCommandByKey(const UKeyCode& key) {
    GKeyCommand* binding = findKeyCommandByKey(key);
    return binding && keyCommands.removePointer(binding);
}

bool GCommandManager::removeKeyCommands(const char* category, const char* name) {
    CmLinkedList bindings;
    if (!findKeyCommands(category, name, bindings)) return false;
    for (GKeyCommand* binding : elementsOf<GKeyCommand>(bindings))
        keyCommands.removePointer(binding);
    return true;
}

bool GCommandManager::clearKeyCommands() {
    keyCommands.removeAll();
    pendingKeyCommands.removeAll();
    return true;
}

void GCommandManager::resetKeyCommands() {
    clearKeyCommands();
    for (GCommandCategory* category : elementsOf<GCommandCategory>(categories))
        for (GCommand* command : elementsOf<GCommand>(category->getCommands()))
            for (int32 i = 0; i < command->countKeys(); i++)
                addKeyCommand(category->getName().str(), command->getName().str(), command->getKey(i));
}

bool GCommandManager::getKeyText(const char* category, const char* name, FTypes::String& out) const {
    CmLinkedList bindings;
    if (!findKeyCommands(category, name, bindings)) return false;
    out.assign("(");
    bool first = true;
    for (GKeyCommand* binding : elementsOf<GKeyCommand>(bindings)) {
        FString text;
        binding->getKey().toString(text, true);
        if (!first) out.append(", ");
        out.append(text);
        first = false;
    }
    out.append(")");
    return true;
}

// Dispatch

bool GCommandManager::performKey(const UKeyCode& key) {
    if (key.virtualKey == UKeyCode::kShiftKey || key.virtualKey == UKeyCode::kCommandKey ||
        key.virtualKey == UKeyCode::kOptionKey)
        return false;
    GKeyCommand* binding = findKeyCommandByKey(key);
    if (!binding) return false;
    GCommand* command = findCommand(binding->getCategory().str(), binding->getCommandName().str());
    if (!command) return true;
    command->addRef(); // a handler may remove the command while it runs
    const int32 result = command->fire(key.getPackedKey());
    command->release();
    return result != 0;
}

void GCommandManager::addHandler(CmObject* handler) {
    if (handler && !handlers.containsPointer(handler)) handlers.add(handler);
}

void GCommandManager::removeHandler(CmObject* handler) {
    handlers.remove(handler);
}

int32 GCommandManager::interpret(FMessage* message) {
    GEditContext& context = GEditContext::get();
    if (CmObject* modal = context.getFrontModalWindow()) return modal->notify(message);
    for (CmObject* window : {context.getFrontPanel(), context.getFrontDocumentWindow()})
        if (window)
            if (const int32 answer = window->notify(message)) return answer;
    // A handler may remove itself or others, or add one, while it is asked: each is asked only
    // while it is still in the list.
    const CmLinkedList& list = global().handlers;
    for (CmObject* handler : elementsOf<CmObject>(list))
        if (list.containsPointer(handler))
            if (const int32 answer = handler->notify(message)) return answer;
    CmObject* application = context.getApplication();
    return application ? application->notify(message) : 0;
}

int32 GCommandManager::performAction(GAction* action) {
    FMessenger* messenger = FMessenger::instance;
    if (!action || (messenger && messenger->isSuspended())) return -1;
    FMessage message(kInterpret);
    message.setObject(GAction::kActionArgument, action, 0);
    return interpret(&message);
}

bool GCommandManager::canInterpret(GAction* action) {
    if (!action) return false;
    FMessage message(kCanInterpret);
    message.setObject(GAction::kActionArgument, action, 0);
    return interpret(&message) > 0;
}

bool GCommandManager::interpretForEditor(FMessage* message) {
    GAction* action = actionOf(message);
    if (!action) return false;
    const CmLinkedList& list = global().handlers;
    for (CmObject* handler : elementsOf<CmObject>(list)) {
        if (!list.containsPointer(handler)) continue;
        FMessage question(kEditorCanInterpret);
        question.setObject(GAction::kActionArgument, action, 0);
        if (handler->notify(&question) > 0) return handler->notify(message) > 0;
    }
    return false;
}

int32 GCommandManager::notify(FMessage* message) {
    if (!message) return 0;
    const bool interpreting = message->hasName(kInterpret);
    if (interpreting || message->hasName(kCanInterpret)) {
        GAction* action = actionOf(message);
        if (!action || !same(action->getName(), kToggleAlternateKeys)) return 0;
        // No alternate key sets exist yet to switch to.
        return interpreting ? -1 : 1;
    }
    if (message->hasName(kPerformAction)) {
        if (GAction* action = actionOf(message)) {
            performAction(action);
            return 1;
        }
    }
    return 0;
}

// Macro menus

void GCommandManager::setMacrosEnabled(bool state) {
    flags = state ? (flags | kMacrosEnabled) : (flags & ~uint32(kMacrosEnabled));
}

void GCommandManager::addMacroMenu(UMenu* menu) {
    if (menu && !macroMenus.containsPointer(menu)) macroMenus.add(menu);
}

void GCommandManager::removeMacroMenu(UMenu* menu) {
    macroMenus.remove(menu);
}

void GCommandManager::updateMacroMenus() {
    if (!areMacrosEnabled()) return;
    for (UMenu* menu : elementsOf<UMenu>(macroMenus))
        fillMacroMenu(menu);
}

void GCommandManager::fillMacroMenu(UMenu* menu) {
    if (!menu) return;
    menu->removeAll();
    if (!areMacrosEnabled()) return;
    GCommandCategory* macros = findCategory(GMacroCommand::kCategory);
    if (!macros) return;
    int32 tag = 0;
    for (GCommand* macro : elementsOf<GCommand>(macros->getCommands()))
        menu->addCommand(macro->getTitle().str(), tag++, macro);
}
