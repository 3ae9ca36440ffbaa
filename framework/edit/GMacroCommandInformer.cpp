/*
 * Feeds a tree with the command manager as root, the macros below it and their steps below them.
 * The tree hands in plain objects, and each method tells the level by comparing with the manager
 * or by testing the class. Since a macro can also be a step of another macro, the object alone
 * does not settle its level; isFolder() therefore looks at the parent entry too. A rename runs
 * through the manager where it can and then notifies the edit controller and the manager's
 * dependents.
 */
#include "framework/edit/GMacroCommandInformer.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"

#include <string>

CM_IMPLEMENT_CLASS(GMacroCommandInformer, GTreeInformer, 0)

namespace {

// Set in the options of getChildren(), since the order of the steps is the order in which they
// fire.
constexpr int32 kKeepGivenOrder = 2;

// Null for a null object as well as for one of another class, so callers need only one test.
template <class T> T* as(CmObject* object) {
    return object && object->isKindOf(T::kClassName) ? static_cast<T*>(object) : nullptr;
}

} // namespace

GMacroCommandInformer::GMacroCommandInformer(GTree* tree, GCommandManager* manager, CmObject* editController,
                                             int32 flags)
    : GTreeInformer(tree, flags), commandManager(manager), editController(editController) {}

const char* GMacroCommandInformer::getText(CmObject* object) {
    // Static, because the returned pointer must outlive the call; the next step text overwrites
    // it.
    static std::string composed;
    if (object && object == commandManager) return UTranslator::translate("Macros");
    // Tested before GCommand, because a macro is a GCommand too and would otherwise get the
    // category prefix.
    if (auto* macro = as<GMacroCommand>(object)) return macro->getTitle().str();
    auto* command = as<GCommand>(object);
    if (!command) return nullptr;
    GCommandCategory* category = commandManager ? commandManager->findCategory(command->getCategory().str()) : nullptr;
    composed.clear();
    // A command "Copy" in a category titled "Edit" reads "Edit - Copy".
    if (category) composed.append(category->getTitle().str()).append(" - ");
    composed.append(command->getTitle().str());
    return composed.c_str();
}

bool GMacroCommandInformer::rename(GTreeEntry* entry, const char* newName) {
    auto* macro = entry ? as<GMacroCommand>(entry->dataObject) : nullptr;
    if (!macro || !newName || !*newName || !commandManager) return false;
    // Another macro of that name would make both unreachable by name.
    GCommand* holder = commandManager->findCommand(GMacroCommand::kCategory, newName);
    // Finding the macro itself is no clash: it already has that name.
    if (holder && holder != macro) return false;
    // A copy, as the macro's own name changes during the rename while the old one is still needed
    // for the lookup.
    const FString oldName(macro->getName());
    // Through the manager: the key bindings, kept by category and name, follow the macro.
    if (commandManager->findCommand(GMacroCommand::kCategory, oldName.str()) == macro)
        commandManager->renameCommand(GMacroCommand::kCategory, oldName.str(), newName);
    else {
        // The manager does not find this macro under its name, so there is no registered entry to
        // move and the object is changed directly.
        macro->setName(newName);
        macro->setTitle(newName);
    }
    if (editController) editController->update(macro, 0);
    commandManager->deferChanged(0);
    return true;
}

int32 GMacroCommandInformer::getIcon(CmObject*, bool, UBitmap** out) {
    // No icon: the out pointer is cleared so that the caller does not read an old value.
    if (out) *out = nullptr;
    return -1;
}

bool GMacroCommandInformer::setupColumns(CmObject*, UColumnList* columns, bool forFolder) {
    if (forFolder || !columns) return false;
    columns->removeAll();
    columns->addColumn(150, "Macros");
    return true;
}

bool GMacroCommandInformer::isFolder(CmObject* object, GTreeEntry* parent) {
    if (object && object == commandManager) return true;
    if (!as<GMacroCommand>(object)) return false;
    // Macro B under the root is a folder, but the same B as a step of macro A has A as its parent
    // and is a leaf. This also ends the tree for macros that contain each other.
    return !parent || parent->dataObject == commandManager;
}

bool GMacroCommandInformer::getChildren(CmObject* object, CmContainer* out, int32* options) {
    if (!out) return false;
    // Or-ed in, so options already set by the caller stay.
    if (options) *options |= kKeepGivenOrder;
    if (object && object == commandManager) {
        if (GCommandCategory* macros = commandManager->findCategory(GMacroCommand::kCategory))
            for (int32 i = 0; i < macros->countCommands(); ++i)
                if (GCommand* macro = as<GMacroCommand>(macros->getCommand(i))) out->add(macro);
        return true;
    }
    if (auto* macro = as<GMacroCommand>(object)) {
        for (int32 i = 0; i < macro->countSteps(); ++i)
            out->add(macro->getStep(i));
        return true;
    }
    return false;
}

bool GMacroCommandInformer::canRename(CmObject* object) {
    return as<GMacroCommand>(object) != nullptr;
}
