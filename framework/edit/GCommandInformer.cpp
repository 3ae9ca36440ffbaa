#include "framework/edit/GCommandInformer.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GViewer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"

#include <vector>

CM_IMPLEMENT_CLASS(GCommandInformer, GTreeInformer, 0)

namespace {

constexpr int32 kCellIndent = 3;
constexpr int32 kAlignLeft = 1;
constexpr int32 kCrossColor = 10;
constexpr int32 kCrossWidth = 30, kCrossHeight = 8;
constexpr int32 kKeepGivenOrder = 2;

template <class T> T* as(CmObject* object) {
    return object && object->isKindOf(T::kClassName) ? static_cast<T*>(object) : nullptr;
}

void setMark(GTreeEntry* entry, bool on) {
    entry->flags =
        on ? uint16(entry->flags | GCommandInformer::kStoreMark) : uint16(entry->flags & ~GCommandInformer::kStoreMark);
}

} // namespace

GCommandInformer::GCommandInformer(GTree* tree, GCommandManager* manager, int32 flags)
    : GTreeInformer(tree, flags), commandManager(manager) {}

const char* GCommandInformer::getText(CmObject* object) {
    if (auto* category = as<GCommandCategory>(object))
        return category->getTitle().str() ? category->getTitle().str() : "";
    if (auto* command = as<GCommand>(object)) return command->getTitle().str() ? command->getTitle().str() : "";
    return nullptr;
}

void GCommandInformer::keysText(GCommandManager* manager, GCommand* command, FString& out) {
    out.assign("");
    if (!manager || !command) return;
    CmLinkedList bindings;
    manager->findKeyCommands(command->getCategory().str(), command->getName().str(), bindings);
    for (int32 i = 0; i < bindings.getCount(); ++i) {
        auto* binding = as<GKeyCommand>(bindings.at(i));
        if (!binding) continue;
        FString key;
        binding->getKey().toString(key, true);
        if (!out.isEmpty()) out.append("; ");
        out.append(key.str() ? key.str() : "");
    }
}

bool GCommandInformer::drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) {
    if (!entry || !port || !cell) return false;
    if (column == 1) {
        auto* command = as<GCommand>(entry->dataObject);
        if (!command) return true;
        FString keys;
        keysText(commandManager, command, keys);
        if (UFont* font = getFont()) port->setFont(*font);
        URect text(*cell);
        text.left += kCellIndent;
        port->drawStringInRect(keys.str() ? keys.str() : "", text, kAlignLeft, 0);
        return true;
    }
    if (column == 2) {
        if (entry->flags & kStoreMark) {
            const int32 top = cell->top + (cell->getHeight() - kCrossHeight) / 2;
            URect box(cell->left, top, cell->left + kCrossWidth, top + kCrossHeight);
            UScheme::getApplicationOrSystemScheme()->drawCross(*port, box, UColor(kCrossColor));
        }
        return true;
    }
    return false;
}

bool GCommandInformer::setupColumns(CmObject*, UColumnList* columns, bool forFolder) {
    if (forFolder || !columns) return false;
    columns->removeAll();
    columns->setFlags(columns->getFlags() & ~UColumnList::kMove);
    columns->addColumn(150, "Commands", 50);
    columns->addColumn(120, "Keys", 50);
    if (!(flags & kHideStoreColumn)) columns->addColumn(-1, "Store", 20);
    return true;
}

bool GCommandInformer::cellClicked(GTreeEntry* entry, URect*, int32 column, GViewer* viewer, int32 kind) {
    if (column != 2 || !entry || kind != 0) return false;
    const bool on = !(entry->flags & kStoreMark);
    setMark(entry, on);
    UController* app = UController::getController();
    const bool everyRow = app && app->getModifiers() != 0;
    GTreeEntry* top = everyRow && tree && tree->root ? tree->root : entry;
    if (everyRow) setMark(top, on);
    for (GTreeEntry* below = top->nextInBranch(top); below; below = below->nextInBranch(top))
        setMark(below, on);
    if (viewer) viewer->redrawVisible();
    return true;
}

bool GCommandInformer::isFolder(CmObject* object, GTreeEntry*) {
    return (object && object == commandManager) || as<GCommandCategory>(object) != nullptr;
}

bool GCommandInformer::getChildren(CmObject* object, CmContainer* out, int32* options) {
    if (!out) return false;
    if (options) *options |= kKeepGivenOrder;
    if (object && object == commandManager) {
        for (int32 i = 0; i < commandManager->countCategories(); ++i)
            out->add(commandManager->getCategory(i));
        return true;
    }
    if (auto* category = as<GCommandCategory>(object)) {
        for (int32 i = 0; i < category->countCommands(); ++i)
            out->add(category->getCommand(i));
        return true;
    }
    return false;
}

bool macroReaches(GCommand* step, const GMacroCommand* target) {
    std::vector<GMacroCommand*> pending, seen;
    if (auto* macro = as<GMacroCommand>(step)) pending.push_back(macro);
    while (!pending.empty()) {
        GMacroCommand* macro = pending.back();
        pending.pop_back();
        if (macro == target) return true;
        bool visited = false;
        for (GMacroCommand* known : seen)
            visited = visited || known == macro;
        if (visited) continue;
        seen.push_back(macro);
        for (int32 i = 0; i < macro->countSteps(); ++i)
            if (auto* nested = as<GMacroCommand>(macro->getStep(i))) pending.push_back(nested);
    }
    return false;
}

bool canAddToMacro(GMacroCommand* macro, GCommand* step) {
    if (!macro || !step) return false;
    if (!isAllowedInMacro(step->getCategory().str(), step->getName().str())) return false;
    return !macroReaches(step, macro);
}
