/*
 * Runs the dialog in which key commands are assigned and macros are put together. It builds the
 * two trees, the lists and the key field, and its buttons are values whose changes arrive in
 * update(), which picks the operation by tag. Operations change the command manager at once and
 * then bring the views up to date through commandsChanged() or rebuildTrees(). The modified flag
 * collects the need to renew the menus, which the destructor does. prepareOpen() and beforeClose()
 * frame the dialog's life: the first selects the last command, the second records the selected
 * one.
 */
#include "framework/edit/GCommandEditController.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GAlternateKeySets.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandInformer.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GKeyCommandFile.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/edit/GMacroCommandInformer.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/edit/UKeyCodeEdit.h"
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmRegularExpression.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UWindow.h"

#include <string>
#include <vector>

namespace {

constexpr int32 kTreeFlags = 6;
constexpr int32 kTreeStyle = 19;
constexpr int32 kTreeHeader = 16;
// The storage column starts hidden; setStorageFilter() shows it by clearing this flag, and
// storeState() reads the same flag.
constexpr int32 kCommandInformerOptions = 3 | GCommandInformer::kHideStoreColumn;
constexpr int32 kMacroInformerOptions = 2;
constexpr int32 kListStyle = 0xC0012;
constexpr uint32 kFilterViewerBits = 0xC0;

const char* tr(const char* text) {
    return UTranslator::translate(text);
}

// Null for a null object as well as for one of another class, so results of lookups can be passed
// in unchecked.
template <class T> T* as(CmObject* object) {
    return object && object->isKindOf(T::kClassName) ? static_cast<T*>(object) : nullptr;
}

GTreeViewer* viewerOf(GTreeView* view) {
    return view ? view->getTreeViewer() : nullptr;
}
GTree* treeOf(GTreeInformer* informer) {
    return informer ? informer->getTree() : nullptr;
}

// Before rows are refilled: the viewer holds no row that is about to go.
void letGoOfRows(GTreeView* view) {
    // Without this the selection and the anchor could still point to rows that the refill deletes.
    // Call it before refresh() or updateEntry(), and read whatever is needed from the selected row
    // beforehand.
    if (GTreeViewer* viewer = viewerOf(view)) {
        viewer->selectAll(false);
        viewer->showEntry(nullptr, false, false);
    }
}

struct Values {
    const char* name;
    int32 tag;
};
// Each row ties a name to the tag that update() switches on. A new button needs a row here and a
// case there; the two text values are added separately in the constructor.
constexpr Values kPlainValues[] = {
    {"ok", GCommandEditController::kOk},
    {"resetAll", GCommandEditController::kResetAll},
    {"resetCurrent", GCommandEditController::kResetCurrent},
    {"showMacros", GCommandEditController::kShowMacros},
    {"newMacro", GCommandEditController::kNewMacro},
    {"deleteMacro", GCommandEditController::kDeleteMacro},
    {"addToMacro", GCommandEditController::kAddToMacro},
    {"expandAll", GCommandEditController::kExpandAll},
    {"collapseAll", GCommandEditController::kCollapseAll},
    {"removeKeyCommand", GCommandEditController::kRemoveKeyCommand},
    {"assignKeyCommand", GCommandEditController::kAssignKeyCommand},
    {"findCommandFromKey", GCommandEditController::kFindCommandFromKey},
    {"search", GCommandEditController::kSearch},
    {"storageFilter", GCommandEditController::kStorageFilter},
    {"importKeyFile", GCommandEditController::kImportKeyFile},
    {"storeAlternateSet", GCommandEditController::kStoreAlternateSet},
    {"deleteAlternateSet", GCommandEditController::kDeleteAlternateSet},
    {"loadAlternateSet", GCommandEditController::kLoadAlternateSet},
};

} // namespace

GCommandEditController::GCommandEditController(GCommandManager* manager, const char* templateName)
    : UDialogController(templateName), commandManager(manager) {
    for (const Values& each : kPlainValues)
        values.addBoolValue(this, each.tag, each.name);
    values.addStringValue(this, kSearchText, "searchText");
    values.addStringValue(this, kAssignedCommand, "assignedCommand");
}

GCommandEditController::~GCommandEditController() {
    // The menus are renewed once, when the dialog goes, and not after each change.
    if (modified && commandManager) {
        commandManager->updateMenuShortcuts();
        commandManager->updateMacroMenus();
    }
    // Hidden macro controls have no parent to delete them, so they are released here. When
    // beforeClose() has already run, it has cleared both the flag and the pointer, and nothing is
    // released twice.
    if (macroControlsOwned && macroControls) macroControls->release();
    if (presetController) presetController->release();
}

CmObject* GCommandEditController::getValue(const char* name) {
    return values.getValue(name);
}

CmObject* GCommandEditController::findValue(const char* name, int32) {
    return values.getValue(name);
}

bool GCommandEditController::checkCondition(const char* name) {
    // The null test comes first because a std::string must not be built from a null pointer. A
    // condition of another name is answered with false.
    return name && std::string(name) == "macroCommands" && commandManager && commandManager->areMacrosEnabled();
}

int32 GCommandEditController::margin() const {
    return UScheme::getApplicationOrSystemScheme()->getMetric(0);
}

// --- views ---

UView* GCommandEditController::createView(FViewNode* description, UIDescription*) {
    // Without a manager no view is built. The code further down relies on this: where a command
    // can be selected in the tree, there is a manager.
    if (!description || !commandManager) return nullptr;
    const std::string name = description->getName().str();
    const URect frame = description->getRect();
    if (name == "commandTree") {
        auto* tree = new GTree(nullptr, commandManager, GTree::kTreeSortEntries);
        auto* informer = new GCommandInformer(tree, commandManager, kCommandInformerOptions);
        commandTree = new GTreeView(frame, informer, kTreeFlags, kTreeStyle, kTreeHeader);
        commandInformer = informer;
        // The view holds the informer and the informer holds the tree, so the creator's references
        // are given up here. commandInformer stays a plain pointer that is good for as long as the
        // view lives.
        informer->release();
        tree->release();
        // Selection changes are reported by the content view and not by the tree view itself. The
        // pointer is kept so that update() can recognise the sender and stopListening() can leave
        // it.
        commandTreeContent = commandTree->getContentView();
        if (commandTreeContent) commandTreeContent->addDependent(this);
        return commandTree;
    }
    if (name == "keyList") {
        keyList = new UStringList(frame, kListStyle, 0, tr("Keys"));
        keyList->setController(this, kKeyListTag);
        return keyList;
    }
    if (name == "keyInput") {
        keyInput = new UKeyCodeEdit(frame, 1);
        keyInput->addDependent(this);
        return keyInput;
    }
    if (name == "macroView") {
        // Not sorted, unlike the command tree: the rows below a macro must follow its steps,
        // because addCommandToMacro() takes a row's position as the index of the step.
        auto* tree = new GTree(nullptr, commandManager, 0);
        auto* informer = new GMacroCommandInformer(tree, commandManager, this, kMacroInformerOptions);
        macroTree = new GTreeView(frame, informer, kTreeFlags, kTreeStyle, kTreeHeader);
        macroTree->setName(tr("Macros"));
        macroInformer = informer;
        informer->release();
        tree->release();
        return macroTree;
    }
    if (name == "altKeySetList") {
        alternateSetList = new UStringList(frame, kListStyle, 0, tr("Alternative Key Sets"));
        return alternateSetList;
    }
    return nullptr;
}

UView* GCommandEditController::viewCreated(UView* view, FViewNode* description) {
    if (!view || !description) return view;
    const std::string name = description->getName().str();
    if (name == "showMacros")
        showMacrosControl = view;
    else if (name == "macroControls")
        macroControls = view;
    return view;
}

void GCommandEditController::templateCreated(UView*, FViewNode*) {
    if (!macroControls) return;
    // The parent is remembered while the controls are still attached; once they are taken out,
    // getParent() no longer leads to it. The dialog then starts with the controls hidden.
    macroControlsParent = macroControls->getParent();
    showMacroControls(false);
}

bool GCommandEditController::areMacroControlsShown() const {
    // Being attached is the only record of being shown, so there is no separate flag to keep in
    // step.
    return macroControls && macroControls->getParent() != nullptr;
}

void GCommandEditController::showMacroControls(bool show) {
    if (!macroControls || !macroControlsParent || show == areMacroControlsShown()) return;
    const URect own = macroControls->getFrame();
    // Example: controls from 100 to 150 and a margin of 10 give a shift of 60. Hiding them moves a
    // sibling from 160 up to 100; showing them finds it at 100, their own top, and moves it back
    // to 160. This works because the controls keep their frame while detached.
    const int32 shift = own.getHeight() + margin();
    // The siblings below the controls make room for them or close the gap they leave.
    for (int32 i = 0; i < macroControlsParent->countChildren(); ++i) {
        UView* sibling = macroControlsParent->getChild(i);
        if (sibling == macroControls) continue;
        URect frame = sibling->getFrame();
        // Shown, they sit below the controls; hidden, in their place.
        if (frame.top < (show ? own.top : own.bottom)) continue;
        frame.offsetBy(0, show ? shift : -shift);
        sibling->setFrame(frame, true);
    }
    // Ownership changes with the parent: attached, the controls belong to the parent view;
    // detached, this controller has to release them. The flag must be set together with addView()
    // and removeView().
    if (show) {
        macroControlsParent->addView(macroControls);
        macroControlsOwned = false;
    } else {
        macroControlsParent->removeView(macroControls);
        macroControlsOwned = true;
    }
    if (showMacrosControl) showMacrosControl->setName(tr(show ? "Hide Macros" : "Show Macros"));
}

IController* GCommandEditController::getController(const char* name) {
    if (!name || std::string(name) != "Preset") return nullptr;
    UPresetController* presets = getPresetController();
    return presets ? static_cast<IController*>(presets) : nullptr;
}

UPresetController* GCommandEditController::getPresetController() {
    // Created on the first request and kept until the destructor. Without a manager or a preset
    // list the answer is null, and the next request tries again.
    if (presetController || !commandManager) return presetController;
    FPresetList* list = FPresetPool::getGlobal().getPresetList(kPresetFolder, FPresetList::kFolder, nullptr);
    if (!list) return nullptr;
    auto* value = new UPresetListValue(commandManager, list, this);
    // The reference obtained from the pool is given back once the value has been made with the
    // list.
    list->releaseFromPool();
    presetController = new UPresetController(value);
    return presetController;
}

// --- presets ---

bool GCommandEditController::storeState(FAttributes& attributes) {
    if (!commandManager) return false;
    GTree* tree = treeOf(commandInformer);
    // With the storage column hidden everything is stored. With it shown, only the commands marked
    // in that column are, so the column changes what is saved and not just what is seen.
    if (!tree || !tree->root || (commandInformer->flags & GCommandInformer::kHideStoreColumn))
        return commandManager->storeAttributes(attributes);
    FAttributes* categoryEntry = nullptr;
    FString categoryName;
    CmLinkedList macros;
    bool any = false;
    for (GTreeEntry* entry = tree->root; entry; entry = entry->nextInBranch(tree->root)) {
        auto* command = as<GCommand>(entry->dataObject);
        if (!command || !(entry->flags & GCommandInformer::kStoreMark)) continue;
        any = true;
        // Opens a new category entry whenever the category differs from that of the previous
        // marked command. Marked rows "File"/"Open", "File"/"Save" and "Edit"/"Copy" thus give a
        // "File" entry with two commands and an "Edit" entry with one. This counts on the commands
        // of a category standing next to each other in the tree.
        if (!categoryEntry || categoryName.compare(command->getCategory().str(), 0) != 0) {
            if (categoryEntry) attributes.queueAttributes("Categories", categoryEntry);
            categoryEntry = new FAttributes;
            categoryName.assign(command->getCategory());
            categoryEntry->setString("Name", categoryName, true);
        }
        auto* commandEntry = new FAttributes;
        commandManager->storeCommand(command, *commandEntry);
        categoryEntry->queueAttributes("Commands", commandEntry);
        if (as<GMacroCommand>(command)) macros.add(command);
    }
    // With no mark set nothing has been queued, and the caller gets false instead of an empty
    // preset.
    if (!any) return false;
    // The loop queues a category only when the next one begins, so the last one is still open
    // here.
    attributes.queueAttributes("Categories", categoryEntry);
    if (commandManager->areMacrosEnabled()) commandManager->storeMacroList(attributes, macros);
    return true;
}

CmObject* GCommandEditController::savePreset(CmObject*) {
    auto* attributes = new FAttributes;
    if (storeState(*attributes)) return attributes;
    // Nothing was stored, so the unused attributes are released here; on success the object goes
    // to the caller.
    attributes->release();
    return nullptr;
}

bool GCommandEditController::loadPreset(CmObject*, CmObject* object) {
    auto* attributes = as<FAttributes>(object);
    if (!attributes || !commandManager) return false;
    commandManager->loadAttributes(*attributes);
    // The loaded attributes may bring other commands as well as other keys, so the trees are
    // rebuilt too.
    commandsChanged(true);
    return false;
}

// --- tree and key list ---

GCommand* GCommandEditController::getSelectedCommand() const {
    GTreeViewer* viewer = viewerOf(commandTree);
    GTreeEntry* row = viewer ? viewer->getAnchor() : nullptr;
    // A category row gives null, because its data object is not a command.
    return row ? as<GCommand>(row->dataObject) : nullptr;
}

void GCommandEditController::updateKeyList() {
    if (!keyList) return;
    // Emptied even when no command is selected, so that the keys of the previous one do not stay
    // in view.
    keyList->removeAll();
    GCommand* command = getSelectedCommand();
    if (command && commandManager) {
        CmLinkedList bindings;
        commandManager->findKeyCommands(command->getCategory().str(), command->getName().str(), bindings);
        for (int32 i = 0; i < bindings.getCount(); ++i)
            if (auto* binding = as<GKeyCommand>(bindings.at(i))) {
                FString text;
                // The list holds the keys as text only. typedKey() uses the same form of
                // toString(), which lets assignKey() compare texts, and removeSelectedKey() turns
                // a row back into a key with fromString(). The three calls must keep the same
                // second argument.
                binding->getKey().toString(text, true);
                keyList->addString(text.str());
            }
    }
    keyList->setSelection(0);
}

void GCommandEditController::redrawCommandTree() {
    if (GTreeViewer* viewer = viewerOf(commandTree)) viewer->redrawVisible();
}

void GCommandEditController::commandsChanged(bool resetTrees) {
    // The trees come first: rebuilding restores the selected command, and updateKeyList() then
    // reads the selection. Changes to keys alone pass false and only redraw the rows.
    if (resetTrees) rebuildTrees();
    modified = true;
    redrawCommandTree();
    updateKeyList();
    // The key in the input field may have a new holder or none, so the command shown for it is
    // looked up again.
    if (keyInput) keyTyped();
}

void GCommandEditController::rebuildTrees() {
    modified = true;
    UWindow* window = commandTree ? commandTree->getWindow() : nullptr;
    // The earlier state is put back at the end instead of plain false, so a caller that has
    // already suspended drawing keeps it suspended.
    const bool suspended = window && window->isDrawingSuspended();
    if (window) window->setDrawingSuspended(true);
    // The refilled rows replace the current ones: the viewers let go of theirs first, and the
    // selected command is selected again afterwards.
    FString category, name;
    // The names are copied, not the pointer: the rows are let go next, and the command may no
    // longer be the same object, or may be gone, after the refill.
    if (GCommand* selected = getSelectedCommand()) {
        category.assign(selected->getCategory());
        name.assign(selected->getName());
    }
    for (GTreeView* view : {commandTree, macroTree})
        letGoOfRows(view);
    if (GTree* tree = treeOf(macroInformer); tree && tree->root) {
        tree->refresh(tree->root);
        tree->fillAll();
    }
    if (GTree* tree = treeOf(commandInformer); tree && tree->root) {
        GCommandCategory* macros = commandManager ? commandManager->findCategory(GMacroCommand::kCategory) : nullptr;
        GTreeEntry* entry = macros ? tree->findEntry(macros) : nullptr;
        // Only the macro category is refreshed where it has a row, which spares the other
        // categories; without one the whole tree is refreshed from its root.
        tree->refresh(entry ? entry : tree->root);
        tree->fillAll();
    }
    for (GTreeView* view : {commandTree, macroTree})
        if (view) view->invalidateAll();
    // The name is empty when no command was selected before; in that case none is selected now.
    if (!name.isEmpty()) selectCommand(category.str(), name.str());
    if (window) {
        window->setDrawingSuspended(suspended);
        window->update(true);
    }
}

void GCommandEditController::selectCommand(const char* category, const char* name) {
    GCommand* command = commandManager ? commandManager->findCommand(category, name) : nullptr;
    GTree* tree = treeOf(commandInformer);
    GTreeViewer* viewer = viewerOf(commandTree);
    if (!command || !tree || !viewer) return;
    // The rows are filled before the search, so that a command in a category not opened yet can be
    // found as well. For a command without a row the selection stays as it is.
    tree->fillAll();
    GTreeEntry* entry = tree->findEntryEqual(command);
    if (!entry) return;
    viewer->revealEntry(entry, false);
    viewer->showEntry(entry, false, true);
}

void GCommandEditController::prepareOpen() {
    fillAlternateSets();
    // The tree is filled and the last command selected before the key list is read, because that
    // list shows the keys of the selected command.
    if (GTree* tree = treeOf(commandInformer)) tree->fillAll();
    const GCommand& last = GCommand::lastCommand();
    selectCommand(last.getCategory().str(), last.getName().str());
    updateKeyList();
}

// --- keys ---

bool GCommandEditController::typedKey(UKeyCode& key, FString& text) const {
    if (!keyInput) return false;
    // The key is handed out even when the answer is false; callers may use it only after true,
    // which means that it has a readable text.
    key = keyInput->keyCode;
    key.toString(text, true);
    return !text.isEmpty();
}

void GCommandEditController::setAssignedCommand(const char* text) {
    if (auto* value = as<UStringValue>(values.getValue("assignedCommand"))) value->setText(text);
}

void GCommandEditController::keyTyped() {
    UKeyCode key;
    FString text;
    // Two lookups are needed: the key leads to a binding, which holds only names, and the names
    // lead to the command. If either fails, the field is emptied and no stale command remains in
    // it.
    GKeyCommand* holder = typedKey(key, text) && commandManager ? commandManager->findKeyCommandByKey(key) : nullptr;
    GCommand* command =
        holder ? commandManager->findCommand(holder->getCategory().str(), holder->getCommandName().str()) : nullptr;
    if (!command) {
        setAssignedCommand("");
        return;
    }
    const std::string shown = std::string(tr(command->getCategory().str())) + " - " + command->getTitle().str();
    setAssignedCommand(shown.c_str());
}

void GCommandEditController::assignKey() {
    GCommand* command = getSelectedCommand();
    UKeyCode key;
    FString text;
    if (!keyList || !command || !typedKey(key, text)) return;
    // A key the command already has is left alone, without a question.
    for (int32 i = 0; i < keyList->getCount(); ++i)
        if (keyList->getString(i).compare(text.str(), 0) == 0) return;
    // A key belongs to one command at a time, so the old binding is removed before the new one is
    // added. The user is asked only if the command of the old binding still exists; otherwise the
    // binding is replaced silently.
    if (GKeyCommand* holder = commandManager->findKeyCommandByKey(key)) {
        GCommand* owner = commandManager->findCommand(holder->getCategory().str(), holder->getCommandName().str());
        if (owner) {
            // Formatted into a string: names of any length fit.
            std::string question = tr("\"%s\" is already used as key command by \"%s->%s\".\nDo you want to "
                                      "reassign this existing key command?");
            const std::string parts[] = {text.str(), tr(owner->getCategory().str()), owner->getTitle().str()};
            // Each part replaces the first "%s" that is left: the key, then the category, then the
            // title. A translated question must keep the placeholders in that order.
            for (const std::string& part : parts)
                if (const size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, part);
            if (UAlert::inform(question.c_str(), tr("Assign"), tr("Cancel")) != 1) return;
        }
        commandManager->removeKeyCommandByKey(key);
    }
    commandManager->addKeyCommand(command->getCategory().str(), command->getName().str(), key);
    commandsChanged(false);
}

void GCommandEditController::removeSelectedKey() {
    if (!keyList || !commandManager) return;
    const int32 row = keyList->getSelection();
    // The range test also covers the empty list, where updateKeyList() has selected row 0 although
    // there are 0 rows.
    if (row < 0 || row >= keyList->getCount()) return;
    const std::string text = keyList->getString(row).str();
    std::string question = tr("Do you want to remove this key command\n\"%s\" ?");
    if (const size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, text);
    if (UAlert::ask(question.c_str(), tr("Remove"), tr("Cancel")) != 1) return;
    UKeyCode key;
    key.fromString(text.c_str(), true);
    // If the manager has no such key, the list stays unchanged and the dialog is not marked as
    // modified.
    if (!commandManager->removeKeyCommandByKey(key)) return;
    keyList->removeString(row);
    modified = true;
    redrawCommandTree();
    if (keyInput) {
        FTypes::String shown;
        keyInput->getText(shown);
        // The removed key may be the one shown in the input field. The field is then cleared, and
        // changed() reports it to update(), where keyTyped() empties the name of the assigned
        // command.
        if (shown.compare(text.c_str(), 0) == 0) {
            keyInput->keyCode = UKeyCode();
            keyInput->setText("");
            keyInput->changed(kChanged);
        }
    }
}

void GCommandEditController::resetSelectedCommand() {
    GCommand* command = getSelectedCommand();
    if (!command || !commandManager) return;
    // The current keys go first, then the command's default keys are bound again. A default key
    // that another command has taken meanwhile is taken back without a question. A command without
    // default keys ends up with none.
    commandManager->removeKeyCommands(command->getCategory().str(), command->getName().str());
    for (int32 i = 0; i < command->countKeys(); ++i) {
        const UKeyCode key = command->getKey(i);
        commandManager->removeKeyCommandByKey(key);
        commandManager->addKeyCommand(command->getCategory().str(), command->getName().str(), key);
    }
    commandsChanged(false);
}

void GCommandEditController::resetAll() {
    if (!commandManager) return;
    if (UAlert::ask(tr("Do you want to reset all key commands?"), tr("Reset All"), tr("Cancel")) != 1) return;
    commandManager->resetKeyCommands();
    // The question comes before anything is touched; after the reset both trees and the key list
    // are renewed.
    commandsChanged(true);
}

void GCommandEditController::expandAll(bool expand) {
    GTree* tree = treeOf(commandInformer);
    if (!tree || !viewerOf(commandTree)) return;
    tree->expandAll(expand);
}

void GCommandEditController::findCommandFromKey() {
    UKeyCode key;
    FString text;
    if (!typedKey(key, text) || !commandManager) return;
    if (GKeyCommand* holder = commandManager->findKeyCommandByKey(key))
        selectCommand(holder->getCategory().str(), holder->getCommandName().str());
}

void GCommandEditController::searchNext() {
    auto* search = as<UStringValue>(values.getValue("searchText"));
    GTree* tree = treeOf(commandInformer);
    GTreeViewer* viewer = viewerOf(commandTree);
    if (!search || search->getText().isEmpty() || !tree || !viewer) return;
    // The text as a pattern that matches it anywhere in a name.
    const char* text = search->getText().str();
    // The pattern gets a star at each end unless one is there: "save" becomes "*save*", "*as"
    // becomes "*as*", and a lone "*" stays as it is. The text is known not to be empty at this
    // point, so text[0] and back() are valid.
    std::string pattern = text[0] == '*' ? text : std::string("*").append(text);
    if (pattern.back() != '*') pattern.push_back('*');
    const CmRegularExpression expression(pattern.c_str(), false);
    tree->fillAll();
    GCommand* selected = getSelectedCommand();
    // The search starts behind the selected command. Until that row has gone by, commands are
    // skipped, the selected one included; with no selection the search starts at the top.
    bool passed = selected == nullptr;
    std::string lastCategory;
    // The first round runs from the selection to the end, the second from the top through all
    // rows, so the search wraps around and may come back to the selected command itself. With
    // Open, Save and Save As in the tree, "save" leads from Save to Save As and on the next call
    // back to Save.
    for (int32 round = 0; round < 2; ++round) {
        for (GTreeEntry* entry = tree->root; entry; entry = entry->nextInBranch(tree->root)) {
            auto* command = as<GCommand>(entry->dataObject);
            if (!command) continue;
            if (!passed) {
                passed = command == selected;
                continue;
            }
            bool matches = expression.matches(command->getTitle().str());
            const std::string category = command->getCategory().str();
            // A matching category name counts for the first command looked at in that category;
            // lastCategory keeps the others from testing it again. As it starts empty on each
            // call, repeated searches for a category's name step through its commands one by one.
            if (!matches && category != lastCategory) {
                lastCategory = category;
                matches = expression.matches(tr(category.c_str()));
            }
            if (matches) {
                viewer->revealEntry(entry, false);
                viewer->showEntry(entry, false, true);
                return;
            }
        }
        // Without a selection the first round has already covered the whole tree, so a second one
        // would find nothing new.
        if (!selected) return;
        passed = true;
    }
}

void GCommandEditController::setStorageFilter(bool on) {
    if (!commandInformer || !commandTree) return;
    UWindow* window = commandTree->getWindow();
    const bool suspended = window && window->isDrawingSuspended();
    if (window) window->setDrawingSuspended(true);
    if (on)
        commandInformer->flags &= ~GCommandInformer::kHideStoreColumn;
    else
        commandInformer->flags |= GCommandInformer::kHideStoreColumn;
    // The columns are set up after the flag has changed, so that the informer builds them for the
    // new state. The local reference is released once the tree view has been given the list.
    auto* columns = new UColumnList(3);
    commandInformer->setupColumns(nullptr, columns, false);
    if (GTreeViewer* viewer = viewerOf(commandTree)) {
        viewer->setTreeFlag(kFilterViewerBits, on);
        commandTree->setColumns(columns);
    }
    columns->release();
    if (window) {
        window->setDrawingSuspended(suspended);
        window->update(true);
    }
}

// --- macros ---

void GCommandEditController::createMacro() {
    if (!commandManager) return;
    // While a macro without steps exists no other is made, so repeated presses do not pile up
    // empty macros.
    if (GCommandCategory* macros = commandManager->findCategory(GMacroCommand::kCategory))
        for (int32 i = 0; i < macros->countCommands(); ++i)
            if (auto* macro = as<GMacroCommand>(macros->getCommand(i)); macro && macro->countSteps() == 0) return;
    GMacroCommand* macro = commandManager->createMacro("New Command", "New Command");
    if (!macro) return;
    // The new macro has no row until the trees are rebuilt, and the row is needed to select it and
    // to start editing its name.
    rebuildTrees();
    GTree* tree = treeOf(macroInformer);
    GTreeViewer* viewer = viewerOf(macroTree);
    GTreeEntry* entry = tree ? tree->findEntry(macro) : nullptr;
    if (viewer && entry) {
        viewer->showEntry(entry, false, true);
        // Editing needs a window around the viewer; without one the macro is only selected.
        if (viewer->getWindow()) viewer->beginEditEntry(entry);
    }
}

void GCommandEditController::addCommandToMacro() {
    GTreeViewer* viewer = viewerOf(macroTree);
    GTreeEntry* row = viewer ? viewer->getAnchor() : nullptr;
    if (!row) return;
    GMacroCommand* macro = as<GMacroCommand>(row->dataObject);
    int32 insertAt = -1;
    GTreeEntry* macroRow = row;
    GTreeEntry* parent = row->getParentEntry();
    // Only a macro directly below the manager's row is taken as the target. A macro that appears
    // as a step of another is treated like any other step, so the command goes into the outer
    // macro and not into the nested one.
    if (macro && parent && parent->dataObject != commandManager) macro = nullptr; // a nested macro
    if (!macro && parent) {
        macro = as<GMacroCommand>(parent->dataObject);
        if (!macro) return;
        macroRow = parent;
        insertAt = 0;
        // Counts the rows before the selected one. With steps A, B and C and B selected the count
        // is 1, and adding 1 gives 2: the command is inserted between B and C. When the macro
        // itself is selected, insertAt stays -1 and the command is appended.
        for (GTreeEntry* sibling = parent->firstSubEntry(); sibling && sibling != row; sibling = sibling->nextSibling())
            ++insertAt;
        insertAt += 1;
    }
    GCommand* command = getSelectedCommand();
    // Adding a macro directly to itself is ignored without a message.
    if (!macro || !command || command == macro) return;
    if (!canAddToMacro(macro, command)) {
        UAlert::inform(tr("This command is not allowed to be used in a macro!"));
        return;
    }
    modified = true;
    if (insertAt < 0 || insertAt > macro->countSteps())
        macro->appendStep(command);
    else
        macro->insertStep(command, insertAt);
    letGoOfRows(macroTree);
    // The macro's own row is updated and its sub-rows are refilled, so from here on only macroRow
    // is used: the row selected before may have been replaced.
    macroInformer->updateEntry(macroRow, true, true);
    GTree* tree = treeOf(macroInformer);
    // After appending, the macro stays selected and is expanded to show its steps. After
    // inserting, the new step is selected, so the next command added follows it and the order of
    // adding is kept.
    if (insertAt < 0) {
        if (tree && !(macroRow->flags & GTreeEntry::kEntryExpanded)) tree->setExpanded(macroRow, true);
        viewer->showEntry(macroRow, false, false);
        macroTree->invalidateAll();
    } else if (GTreeEntry* inserted = macroRow->subEntryAt(insertAt)) {
        viewer->showEntry(inserted, false, true);
    }
}

void GCommandEditController::removeMacroEntry() {
    GTreeViewer* viewer = viewerOf(macroTree);
    GTreeEntry* row = viewer ? viewer->getAnchor() : nullptr;
    GTreeEntry* parent = row ? row->getParentEntry() : nullptr;
    if (!row || !row->dataObject || !parent || !commandManager) return;
    // The row to select afterwards is the previous sibling, else the next one, else the parent.
    // Its data object is remembered and not the row itself, since the rows are about to be
    // refilled.
    CmObject* next = row->previousSibling() ? row->previousSibling()->dataObject
                     : row->nextSibling()   ? row->nextSibling()->dataObject
                                            : parent->dataObject;
    // The extra reference keeps the object alive through the removal and is released at the end of
    // the method.
    if (next) next->addRef();
    // A row below a macro is one of its steps, and only that step is removed. A macro elsewhere is
    // deleted as a whole.
    if (auto* owner = as<GMacroCommand>(parent->dataObject)) {
        owner->removeStep(as<GCommand>(row->dataObject));
        letGoOfRows(macroTree);
        macroInformer->updateEntry(parent, true, true);
        modified = true;
    } else if (auto* macro = as<GMacroCommand>(row->dataObject)) {
        // Through the manager: its keys go, and the macros that list it drop it.
        const FString name(macro->getName());
        commandManager->removeCommand(GMacroCommand::kCategory, name.str());
        rebuildTrees();
    }
    if (next) {
        if (GTree* tree = treeOf(macroInformer))
            if (GTreeEntry* entry = tree->findEntry(next)) viewer->showEntry(entry, false, true);
        next->release();
    }
}

// --- alternate sets and files ---

void GCommandEditController::fillAlternateSets() {
    if (!alternateSetList) return;
    // The rows follow the order of listAlternateSets(). Deleting and loading pass the selected row
    // on as an index, so the list has to be refilled after each change to the sets.
    alternateSetList->removeAll();
    for (const FString& name : listAlternateSets())
        alternateSetList->addString(name.str());
}

void GCommandEditController::storeAlternateSet() {
    // The set is written through storeState(), so the storage column limits it to the marked
    // commands just as it does for presets. The list is refilled only if a set was written.
    if (writeAlternateSet([this](FAttributes& attributes) { return storeState(attributes); })) fillAlternateSets();
}

void GCommandEditController::deleteAlternateSet() {
    if (!alternateSetList) return;
    if (removeAlternateSet(alternateSetList->getSelection())) fillAlternateSets();
}

void GCommandEditController::loadAlternateSet() {
    if (!alternateSetList) return;
    // A set that was not applied leaves the dialog unmodified and the trees as they are.
    if (applyAlternateSet(alternateSetList->getSelection())) commandsChanged(true);
}

void GCommandEditController::importKeyFile() {
    if (commandManager && importKeyCommands(*commandManager)) commandsChanged(true);
}

// --- messages ---

void GCommandEditController::windowSized(FMessage* message) {
    // Hidden controls have no parent that could resize them along with the window, so their
    // attachments are applied by hand here. Shown ones are left to their parent.
    if (!macroControls || areMacroControlsShown() || !macroControlsParent) return;
    auto* window = as<UWindow>(message->getObject("Window"));
    auto* old = as<URect>(message->getObject("OldSize"));
    if (!window || !old) return;
    const URect now = window->getFrame();
    const int32 dx = now.getWidth() - old->getWidth(), dy = now.getHeight() - old->getHeight();
    const uint32 attach = macroControls->getAttachment();
    URect frame = macroControls->getFrame();
    const URect before = frame;
    // Example: the window grows from 400 to 450 wide. Attached only on the right, the controls
    // move by 50; attached on both sides, they keep their left edge and become 50 wider. Height
    // works the same way with bottom and top.
    if (attach & UView::kAttachRight) {
        frame.right += dx;
        if (!(attach & UView::kAttachLeft)) frame.left += dx;
    }
    if (attach & UView::kAttachBottom) {
        frame.bottom += dy;
        if (!(attach & UView::kAttachTop)) frame.top += dy;
    }
    if (frame != before) macroControls->setFrame(frame, false);
}

void GCommandEditController::stopListening() {
    if (commandTreeContent) commandTreeContent->removeDependent(this);
    // Cleared so that update() no longer takes a sender for the tree's content view and a second
    // call does not leave it again.
    commandTreeContent = nullptr;
    if (keyInput) keyInput->removeDependent(this);
}

void GCommandEditController::beforeClose() {
    // Read while the tree still exists. prepareOpen() selects this command the next time a dialog
    // opens.
    if (GCommand* command = getSelectedCommand()) GCommand::lastCommand() = *command;
    stopListening();
    if (macroControlsOwned && macroControls) macroControls->release();
    // Flag and pointer are cleared with the release, otherwise the destructor would release the
    // controls a second time.
    macroControlsOwned = false;
    macroControls = nullptr;
}

int32 GCommandEditController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("Before Open")) {
        prepareOpen();
        return 0;
    }
    if (message->hasName("Before Close")) {
        beforeClose();
        return 1;
    }
    if (message->hasName("MsgWindowSized")) {
        windowSized(message);
        return 1;
    }
    if (message->hasName("Interpret")) {
        auto* action = as<GAction>(message->getObject(GAction::kActionArgument));
        // The command that belongs to this dialog, arriving while it is open, closes it and counts
        // as handled, so it goes no further.
        if (action && action->getCategory().compare("File", 0) == 0 &&
            action->getName().compare("Key Commands", 0) == 0) {
            closeDialog();
            return 1;
        }
    }
    return 0;
}

void GCommandEditController::update(CmObject* sender, int32 message) {
    // Values are told apart by their tag, other senders by identity or class: the tree's content
    // view, the key field and macros that have changed, whose rows are then updated.
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) {
        if (sender && sender == commandTreeContent)
            updateKeyList();
        else if (sender && sender == keyInput)
            keyTyped();
        else if (auto* macro = as<GMacroCommand>(sender); macro && commandInformer)
            commandInformer->updateEntry(macro, true, false);
        return;
    }
    // Buttons also report their return to 0, which most cases ignore so that one press acts once.
    // Showing the macros acts on either change, a new search text searches at once, and the
    // storage filter follows its value both ways.
    const bool pressed = value->getValue() != 0;
    switch (value->getTag()) {
    case kOk:
        if (!pressed) return;
        closeDialog();
        // This writes the key commands file. The manager received the changes as they were made,
        // so closing the dialog another way does not take them back.
        if (commandManager) saveKeyCommandsFile(*commandManager);
        return;
    case kResetAll:
        if (pressed) resetAll();
        return;
    case kShowMacros:
        showMacroControls(!areMacroControlsShown());
        return;
    case kExpandAll:
        if (pressed) expandAll(true);
        return;
    case kCollapseAll:
        if (pressed) expandAll(false);
        return;
    case kFindCommandFromKey:
        if (pressed) findCommandFromKey();
        return;
    case kRemoveKeyCommand:
        if (pressed) removeSelectedKey();
        return;
    case kAssignKeyCommand:
        if (pressed) assignKey();
        return;
    case kResetCurrent:
        if (pressed) resetSelectedCommand();
        return;
    case kSearchText:
        searchNext();
        return;
    case kSearch:
        if (pressed) searchNext();
        return;
    case kStorageFilter:
        setStorageFilter(value->getValue() > 0);
        return;
    case kImportKeyFile:
        if (pressed) importKeyFile();
        return;
    case kStoreAlternateSet:
        if (pressed) storeAlternateSet();
        return;
    case kDeleteAlternateSet:
        if (pressed) deleteAlternateSet();
        return;
    case kLoadAlternateSet:
        if (pressed) loadAlternateSet();
        return;
    case kNewMacro:
        if (pressed) createMacro();
        return;
    case kDeleteMacro:
        if (pressed) removeMacroEntry();
        return;
    case kAddToMacro:
        if (pressed) addCommandToMacro();
        return;
    default:
        return;
    }
}
