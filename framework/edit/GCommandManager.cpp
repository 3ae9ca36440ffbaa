#include "framework/edit/GCommandManager.h"

#include "framework/edit/GCommandEditController.h"
#include "framework/edit/GCommandEditor.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionManager.h"
#include "framework/edit/GAlternateKeySets.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GEditContext.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/files/FArchive.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FNewArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/application/UDialogController.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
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
    actionManager.reset();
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
    UController* controller = UController::instance;
    if (controller && !controller->isMainThread()) {
        // The registry belongs to the main thread, and the command may be gone before the message
        // arrives: only the names travel, and the main thread looks them up.
        if (FMessenger* messenger = FMessenger::instance) {
            auto* message = new FMessage(kPerformCommand);
            message->setString("Category", category ? category : "");
            message->setString("Name", name ? name : "");
            messenger->post(this, message, false);
        }
        return 0;
    }
    GCommand* registered = findCommand(category, name);
    GCommand* command = registered ? registered : new GCommand(category, name, static_cast<const char*>(nullptr));
    if (registered) command->addRef();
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
    setMenuShortcut(command, getMenuShortcut(command));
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
        if (!interpreting) return 1;
        return cycleAlternateSet() ? 1 : -1;
    }
    if (message->hasName(kPerformCommand)) {
        performCommand(message->getString("Category"), message->getString("Name"));
        return 1;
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

bool GCommandManager::setMacrosEnabled(bool state) {
    const bool previous = areMacrosEnabled();
    flags = state ? (flags | kMacrosEnabled) : (flags & ~uint32(kMacrosEnabled));
    return previous;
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
    for (GCommand* macro : elementsOf<GCommand>(macros->getCommands())) {
        UCommandMenuItem* item = menu->addCommand(macro->getTitle().str() ? macro->getTitle().str() : "", -1, macro);
        const UKeyCode shortcut = getMenuShortcut(macro);
        if (item && !shortcut.isZero()) item->setShortcut(shortcut);
    }
}

UMenu* GCommandManager::createMacroMenu() {
    if (!areMacrosEnabled()) return nullptr;
    auto* menu = new UMenu(UTranslator::translate("Macros"), 1024);
    addMacroMenu(menu);
    fillMacroMenu(menu);
    return menu;
}

GMacroCommand* GCommandManager::createMacro(const char* name, const char* title) {
    if (!areMacrosEnabled()) return nullptr;
    if (GCommand* existing = findCommand(GMacroCommand::kCategory, name))
        return existing->isKindOf(GMacroCommand::kClassName) ? static_cast<GMacroCommand*>(existing) : nullptr;
    auto* macro = new GMacroCommand(name, title);
    if (registerCommand(macro)) updateMacroMenus();
    return macro;
}

GCommand* GCommandManager::createMacro(const char* name, const UKeyCode& key) {
    if (!areMacrosEnabled()) return nullptr;
    if (GCommand* existing = findCommand(GMacroCommand::kCategory, name)) {
        if (!key.isZero()) existing->addKey(key);
        addKeyCommand(GMacroCommand::kCategory, name, key);
        return existing;
    }
    auto* macro = new GMacroCommand(name, key);
    if (registerCommand(macro)) addKeyCommand(GMacroCommand::kCategory, name, key);
    updateMacroMenus();
    return macro;
}

// Menus

UKeyCode GCommandManager::getMenuShortcut(GCommand* command) const {
    CmLinkedList bindings;
    if (!command || !findKeyCommands(command->getCategory().str(), command->getName().str(), bindings) ||
        bindings.getCount() == 0)
        return UKeyCode();
    UKeyCode key = static_cast<GKeyCommand*>(bindings.at(bindings.getCount() - 1))->getKey();
    if (key.character >= 'a' && key.character <= 'z') key.character = char(key.character - 'a' + 'A');
    return key;
}

template <class Visit> void GCommandManager::forEachCommandItem(Visit visit) {
    std::vector<UMenuBar*> bars;
    if (UController* controller = UController::instance)
        if (UMenuBar* bar = controller->getMenuBar()) bars.push_back(bar);
    if (UDesktop* desktop = UDesktop::instance) {
        CmLinkedList windows;
        desktop->collectWindows(UWindow::kClassName, &windows);
        for (UWindow* window : elementsOf<UWindow>(windows))
            if (UMenuBar* bar = window->getMenuBar())
                if (std::find(bars.begin(), bars.end(), bar) == bars.end()) bars.push_back(bar);
    }
    std::vector<UMenu*> queue;
    for (UMenuBar* bar : bars)
        for (int32 i = 0; i < bar->countMenus(); i++)
            if (UMenu* menu = bar->getMenu(i)) queue.push_back(menu);
    for (size_t next = 0; next < queue.size(); next++) {
        UMenu* menu = queue[next];
        for (int32 i = 0; i < menu->countItems(); i++) {
            UMenuItem* item = menu->getItem(i);
            if (!item) continue;
            if (UMenu* sub = item->getSubMenu()) {
                queue.push_back(sub);
                continue;
            }
            CmObject* target = item->getTarget();
            if (target && target->isKindOf(GCommand::kClassName)) visit(item, static_cast<GCommand*>(target));
        }
    }
}

void GCommandManager::updateMenuShortcuts() {
    forEachCommandItem([this](UMenuItem* item, GCommand* command) { item->setShortcut(getMenuShortcut(command)); });
}

void GCommandManager::setMenuShortcut(GCommand* command, const UKeyCode& key) {
    if (!command) return;
    UKeyCode shown = key;
    if (shown.character >= 'a' && shown.character <= 'z') shown.character = char(shown.character - 'a' + 'A');
    forEachCommandItem([&](UMenuItem* item, GCommand* target) {
        if (target == command) item->setShortcut(shown);
    });
}

void GCommandManager::invalidateMenus(UWindow* window) {
    UController* controller = UController::instance;
    if (!controller) return;
    if (controller->getMenuBar()) {
        controller->updateMenuLater(nullptr);
        return;
    }
    if (UMenuBar* bar = window ? window->getMenuBar() : nullptr)
        for (int32 i = 0; i < bar->countMenus(); i++)
            controller->updateMenuLater(bar->getMenu(i));
}

int32 GCommandManager::openKeyCommandEditor(bool flag) {
    if (flag) return 0;
    UIWizard* wizard = UIWizard::peekInstance();
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    if (description && description->findTemplate(kKeyCommandsRoot)) {
        auto* editor = new GCommandEditController(this, kKeyCommandsRoot);
        editor->runModal(12289, UTranslator::translate("Key Commands"));
        editor->release();
        return 0;
    }
    auto* dialog = new GCommandEditor(this);
    dialog->setReleasedOnClose(false);
    dialog->runModal();
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
    return 0;
}

int32 GCommandManager::queryInterface(const TUID iid, void** obj) {
    if (obj && IActionManager::iid == iid) {
        if (!actionManager) actionManager = std::make_unique<GActionManager>(*this);
        *obj = static_cast<IActionManager*>(actionManager.get());
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

// Settings form

namespace {

constexpr const char* kCategoriesMember = "Categories";
constexpr const char* kCommandsMember = "Commands";
constexpr const char* kMacrosMember = "Macros";
constexpr const char* kNameMember = "Name";
constexpr const char* kKeyMember = "Key";
constexpr const char* kCategoryMember = "Category";

void storeKeyTexts(FAttributes& entry, const std::vector<UKeyCode>& keys) {
    for (const UKeyCode& key : keys) {
        FString text;
        key.toString(text, false);
        if (keys.size() == 1)
            entry.setString(kKeyMember, text, true);
        else
            entry.queueString(kKeyMember, text.str() ? text.str() : "", true);
    }
}

} // namespace

bool GCommandManager::storeAttributes(FAttributes& attributes) {
    storeKeyCommands(attributes);
    if (areMacrosEnabled()) storeMacros(attributes);
    return true;
}

void GCommandManager::storeCommand(GCommand* command, FAttributes& attributes) {
    if (!command) return;
    attributes.setString(kNameMember, command->getName(), true);
    CmLinkedList bindings;
    findKeyCommands(command->getCategory().str(), command->getName().str(), bindings);
    std::vector<UKeyCode> keys;
    for (GKeyCommand* binding : elementsOf<GKeyCommand>(bindings))
        keys.push_back(binding->getKey());
    storeKeyTexts(attributes, keys);
}

void GCommandManager::storeKeyCommands(FAttributes& attributes) {
    // Keys read for commands that were not registered in this run are written back too, so that
    // a component's keys survive a run without the component.
    struct PendingCommand {
        FString category;
        FString name;
        std::vector<UKeyCode> keys;
    };
    std::vector<PendingCommand> pending;
    for (GKeyCommand* binding : elementsOf<GKeyCommand>(pendingKeyCommands)) {
        if (findCommand(binding->getCategory().str(), binding->getCommandName().str())) continue;
        auto same_command = [binding](const PendingCommand& each) {
            return same(each.category, binding->getCategory().str() ? binding->getCategory().str() : "") &&
                   same(each.name, binding->getCommandName().str() ? binding->getCommandName().str() : "");
        };
        auto found = std::find_if(pending.begin(), pending.end(), same_command);
        if (found == pending.end())
            found = pending.insert(pending.end(), {binding->getCategory(), binding->getCommandName(), {}});
        found->keys.push_back(binding->getKey());
    }
    auto storePending = [&pending](FAttributes& categoryEntry, const FString& category) {
        for (PendingCommand& each : pending) {
            if (each.keys.empty() || !same(each.category, category.str() ? category.str() : "")) continue;
            auto* entry = new FAttributes;
            entry->setString(kNameMember, each.name, true);
            storeKeyTexts(*entry, each.keys);
            categoryEntry.queueAttributes(kCommandsMember, entry);
            each.keys.clear();
        }
    };
    for (GCommandCategory* category : elementsOf<GCommandCategory>(categories)) {
        auto* categoryEntry = new FAttributes;
        categoryEntry->setString(kNameMember, category->getName(), true);
        for (GCommand* command : elementsOf<GCommand>(category->getCommands())) {
            auto* entry = new FAttributes;
            storeCommand(command, *entry);
            categoryEntry->queueAttributes(kCommandsMember, entry);
        }
        storePending(*categoryEntry, category->getName());
        attributes.queueAttributes(kCategoriesMember, categoryEntry);
    }
    for (PendingCommand& each : pending) {
        if (each.keys.empty()) continue;
        auto* categoryEntry = new FAttributes;
        categoryEntry->setString(kNameMember, each.category, true);
        const FString category(each.category);
        storePending(*categoryEntry, category);
        attributes.queueAttributes(kCategoriesMember, categoryEntry);
    }
}

void GCommandManager::storeMacros(FAttributes& attributes) {
    if (!areMacrosEnabled()) return;
    if (GCommandCategory* macros = findCategory(GMacroCommand::kCategory))
        storeMacroList(attributes, macros->getCommands());
}

void GCommandManager::storeMacroList(FAttributes& attributes, const CmContainer& commands) {
    if (!areMacrosEnabled()) return;
    for (int32 i = 0; i < commands.getCount(); i++) {
        CmObject* object = commands.at(i);
        if (!object || !object->isKindOf(GMacroCommand::kClassName)) continue;
        auto* macro = static_cast<GMacroCommand*>(object);
        if (macro->getName().isEmpty()) continue;
        auto* entry = new FAttributes;
        entry->setString(kNameMember, macro->getName(), true);
        for (int32 step = 0; step < macro->countSteps(); step++) {
            GCommand* command = macro->getStep(step);
            if (!command) continue;
            auto* stepEntry = new FAttributes;
            stepEntry->setString(kCategoryMember, command->getCategory(), true);
            stepEntry->setString(kNameMember, command->getName(), true);
            entry->queueAttributes(kCommandsMember, stepEntry);
        }
        attributes.queueAttributes(kMacrosMember, entry);
    }
}

bool GCommandManager::loadAttributes(FAttributes& attributes) {
    loadMacros(attributes);
    loadKeyCommands(attributes);
    updateMacroMenus();
    updateMenuShortcuts();
    deferChanged(kChanged);
    return true;
}

bool GCommandManager::loadKeyCommands(FAttributes& attributes) {
    const bool collectPending = pendingKeyCommands.getCount() == 0;
    attributes.rewindList(kCategoriesMember);
    bool complete = true;
    while (FAttributes* categoryEntry = attributes.unqueueAttributes(kCategoriesMember)) {
        FString category;
        if (!categoryEntry->getString(kNameMember, category)) {
            categoryEntry->release();
            complete = false;
            break;
        }
        if (same(category, GMacroCommand::kCategory) && !areMacrosEnabled()) {
            categoryEntry->release();
            continue;
        }
        categoryEntry->rewindList(kCommandsMember);
        while (FAttributes* entry = categoryEntry->unqueueAttributes(kCommandsMember)) {
            FString name;
            if (!entry->getString(kNameMember, name)) {
                entry->release();
                complete = false;
                break;
            }
            const bool registered = findCommand(category.str(), name.str()) != nullptr;
            if (registered) removeKeyCommands(category.str(), name.str());
            std::vector<FString> texts;
            FString single;
            if (entry->getString(kKeyMember, single)) {
                texts.push_back(single);
            } else {
                entry->rewindList(kKeyMember);
                FString text;
                while (entry->unqueueString(kKeyMember, text))
                    texts.push_back(text);
            }
            for (const FString& text : texts) {
                UKeyCode key;
                key.fromString(text.str(), false);
                if (key.isEmpty()) continue;
                removeKeyCommandByKey(key);
                if (registered)
                    addKeyCommand(category.str(), name.str(), key);
                else if (collectPending)
                    pendingKeyCommands.add(new GKeyCommand(category.str(), name.str(), key));
            }
            entry->release();
        }
        categoryEntry->release();
        if (!complete) break;
    }
    attributes.rewindLists();
    return complete;
}

bool GCommandManager::loadMacros(FAttributes& attributes) {
    if (!areMacrosEnabled()) return true;
    struct Loaded {
        GMacroCommand* macro;
        FAttributes* entry;
    };
    std::vector<Loaded> loaded;
    attributes.rewindList(kMacrosMember);
    while (FAttributes* entry = attributes.unqueueAttributes(kMacrosMember)) {
        FString name;
        if (!entry->getString(kNameMember, name)) {
            entry->release();
            continue;
        }
        loaded.push_back({new GMacroCommand(name.str(), static_cast<const char*>(nullptr)), entry});
    }
    if (!loaded.empty()) {
        if (!findCategory(GMacroCommand::kCategory)) addCategory(GMacroCommand::kCategory);
        for (const Loaded& each : loaded)
            while (GCommand* old = findCommand(GMacroCommand::kCategory, each.macro->getName().str()))
                removeCommand(GMacroCommand::kCategory, old->getName().str());
        for (const Loaded& each : loaded)
            registerCommand(each.macro);
    }
    for (const Loaded& each : loaded) {
        each.entry->rewindList(kCommandsMember);
        while (FAttributes* step = each.entry->unqueueAttributes(kCommandsMember)) {
            FString category, name;
            if (step->getString(kCategoryMember, category) && step->getString(kNameMember, name) &&
                isAllowedInMacro(category.str(), name.str()))
                if (GCommand* command = findCommand(category.str(), name.str())) each.macro->appendStep(command);
            step->release();
        }
        each.entry->release();
    }
    attributes.rewindLists();
    return true;
}

// Binary list

bool GCommandManager::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    std::vector<GKeyCommand*> records;
    std::vector<GKeyCommand*> cleared;
    for (GKeyCommand* binding : elementsOf<GKeyCommand>(keyCommands))
        if (findCommand(binding->getCategory().str(), binding->getCommandName().str())) records.push_back(binding);
    for (GCommandCategory* category : elementsOf<GCommandCategory>(categories))
        for (GCommand* command : elementsOf<GCommand>(category->getCommands())) {
            CmLinkedList bindings;
            if (!findKeyCommands(category->getName().str(), command->getName().str(), bindings))
                cleared.push_back(new GKeyCommand(category->getName().str(), command->getName().str(), UKeyCode()));
        }
    bool ok = stream->writeInt32(int32(records.size() + cleared.size()));
    for (GKeyCommand* record : records)
        ok = ok && record->write(archive);
    for (GKeyCommand* record : cleared) {
        ok = ok && record->write(archive);
        record->release();
    }
    return archive.finishMembers(ok);
}

bool GCommandManager::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    int32 count = 0;
    if (!stream || !stream->readInt32(&count)) return false;
    if (count <= 0) return true;
    for (int32 i = 0; i < count; i++) {
        auto* record = new GKeyCommand;
        if (!record->read(archive)) {
            record->release();
            UAlert::inform(UTranslator::translate("Could not read keycommands"));
            return false;
        }
        const char* category = record->getCategory().str();
        const char* name = record->getCommandName().str();
        const bool zero = record->getKey().isEmpty();
        if (findCommand(category, name)) {
            if (zero) {
                removeKeyCommands(category, name);
                record->release();
                continue;
            }
            removeKeyCommandByKey(record->getKey());
            if (!keyCommands.add(record)) record->release();
        } else if (!zero) {
            pendingKeyCommands.add(record);
        } else {
            record->release();
        }
    }
    const int32 bound = keyCommands.getCount();
    for (int32 i = 0; i < bound; i++) {
        auto* binding = static_cast<GKeyCommand*>(keyCommands.at(i));
        auto* next = static_cast<GKeyCommand*>(keyCommands.at(i + 1));
        if (next && next->compare(binding) == 0) continue;
        setMenuShortcut(findCommand(binding->getCategory().str(), binding->getCommandName().str()), binding->getKey());
    }
    return archive.getStatus() == FArchive::kStatusOk;
}

// The settings file, read after the defaults store has been loaded and written before it is saved.

bool saveKeyCommandsFile(GCommandManager& manager) {
    return saveObjectToXmlFile(GCommandManager::kKeyCommandsFile, GCommandManager::kKeyCommandsRoot, &manager, false);
}

void loadKeyCommandsHook() {
    GCommandManager& manager = GCommandManager::global();
    if (!(manager.getFlags() & GCommandManager::kStoreBindings)) return;
    if (loadObjectFromXmlFile(GCommandManager::kKeyCommandsFile, GCommandManager::kKeyCommandsRoot, &manager)) return;
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!fileSystem) return;
    // The list belongs to the installation: an unreadable one is left alone.
    FNPath path(GCommandManager::kKeyCommandsBinFile, FNPath::kContentsFolder, FPath::kFile, nullptr, false);
    if (FStream* stream = fileSystem->openRead(&path, FFileSystem::kModeRead, nullptr)) {
        {
            FNewArchive archive(stream, false);
            manager.read(archive);
        }
        fileSystem->closeStream(stream);
    }
}

void saveKeyCommandsHook() {
    GCommandManager& manager = GCommandManager::global();
    if (manager.getFlags() & GCommandManager::kStoreBindings) saveKeyCommandsFile(manager);
}

namespace {
struct HookRegistration {
    HookRegistration() {
        FDefaultPool::addAfterLoadHook(loadKeyCommandsHook);
        FDefaultPool::addBeforeSaveHook(saveKeyCommandsHook);
    }
} hookRegistration;
} // namespace
