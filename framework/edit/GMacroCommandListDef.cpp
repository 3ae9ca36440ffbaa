/*
 * Supplies two connected matrix lists: the macros, and the steps of the one selected. The macro
 * list caches the "Macro" category and fetches it again when the manager reports a change; its
 * rows are indexes into that category. Typed names come back through update() and end in
 * renameRow(). The step list stores no macro of its own: it listens to the macro list's view and
 * asks for the selected macro whenever it draws or counts rows.
 */
#include "framework/edit/GMacroCommandListDef.h"

#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"

#include <string>

namespace {

constexpr int32 kCellIndent = 3;
constexpr int32 kAlignLeft = 1;

GCommandManager& manager() {
    return GCommandManager::global();
}

} // namespace

GMacroCommandListDef::GMacroCommandListDef(CmObject* targetView) : targetView(targetView) {
    // Matched by removeDependent in the destructor, so the manager does not keep a pointer to a
    // destroyed list.
    manager().addDependent(this);
    getMacroCategory();
}

GMacroCommandListDef::~GMacroCommandListDef() {
    manager().removeDependent(this);
}

GCommandCategory* GMacroCommandListDef::getMacroCategory() {
    // Looked up anew and stored, even when the answer is null; macroAt() then finds no macro for
    // any row.
    macroCategory = manager().findCategory(GMacroCommand::kCategory);
    return macroCategory;
}

GMacroCommand* GMacroCommandListDef::macroAt(int32 row) const {
    CmObject* command = macroCategory && row >= 0 ? macroCategory->getCommand(row) : nullptr;
    return command && command->isKindOf(GMacroCommand::kClassName) ? static_cast<GMacroCommand*>(command) : nullptr;
}

GMacroCommand* GMacroCommandListDef::getSelectedMacro() const {
    UMatrixView* view = getMatrixView();
    return view ? macroAt(view->getFirstSelectedRow()) : nullptr;
}

bool GMacroCommandListDef::updateRows() {
    getMacroCategory();
    if (UMatrixView* view = getMatrixView(); view && macroCategory) view->setRowCount(macroCategory->countCommands());
    return true;
}

bool GMacroCommandListDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    GMacroCommand* macro = macroAt(row);
    if (!macro || !port) return false;
    // Drawn in a copy, so the caller's cell keeps its size: a cell starting at 10 has its text at
    // 13.
    URect text(cell);
    text.left += kCellIndent;
    port->drawStringInRect(macro->getTitle().str(), text, kAlignLeft, 0);
    return true;
}

bool GMacroCommandListDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    GMacroCommand* macro = macroAt(row);
    UMatrixView* view = getMatrixView();
    if (column != 0 || !macro || !view) return false;
    UController* app = UController::getController();
    // A key starts the edit at once, while a mouse click must be a double click, leaving single
    // clicks for selecting.
    if (!byKey && !(app && app->isDoubleClick())) return false;
    // This object is passed along as the receiver; the typed text arrives in update() as a
    // UStringValue.
    view->beginTextEdit(cell, macro->getTitle().str(), this, kRenameTag);
    return true;
}

bool GMacroCommandListDef::renameRow(int32 row, const char* text) {
    GMacroCommand* macro = macroAt(row);
    if (!macro || !text || !*text) return false;
    GCommand* holder = manager().findCommand(GMacroCommand::kCategory, text);
    // A name held by the same macro passes, so confirming an unchanged text is not refused.
    if (holder && holder != macro) return false;
    const FString oldName(macro->getName());
    // Through the manager: the key bindings, kept by category and name, follow the macro.
    manager().renameCommand(GMacroCommand::kCategory, oldName.str(), text);
    // Told only after the rename, so that the target and the macro menus read the new name.
    if (targetView) targetView->update(macroCategory, kChanged);
    manager().updateMacroMenus();
    return true;
}

void GMacroCommandListDef::update(CmObject* sender, int32 message) {
    // The manager's message only renews the cached category; it must not be taken for a typed
    // name.
    if (sender == &manager()) {
        getMacroCategory();
        return;
    }
    auto* value = dynamic_cast<UStringValue*>(sender);
    UMatrixView* view = getMatrixView();
    if (!value || !view || !getMacroCategory()) return;
    // The current row goes first; with current row -1 and row 2 selected, row 2 is renamed.
    renameRow(view->getCurrentRow() >= 0 ? view->getCurrentRow() : view->getFirstSelectedRow(), value->getText().str());
}

GMacroCommandDef::GMacroCommandDef(GMacroCommandListDef* macroList) : macroList(macroList) {
    // The view is taken once, here, so the macro list must already have its matrix view; without
    // one this list never follows the selection.
    listView = macroList ? macroList->getMatrixView() : nullptr;
    if (listView) {
        // The reference keeps the view alive until the destructor has removed this dependent from
        // it.
        listView->addRef();
        listView->addDependent(this);
    }
}

GMacroCommandDef::~GMacroCommandDef() {
    if (listView) {
        listView->removeDependent(this);
        listView->release();
    }
}

void GMacroCommandDef::update(CmObject* sender, int32 message) {
    UMatrixView* view = getMatrixView();
    // Past this test macroList is not null, since listView is only set from an existing macro
    // list.
    if (!view || !listView || sender != listView) return;
    GMacroCommand* macro = macroList->getSelectedMacro();
    const int32 count = macro ? macro->countSteps() : 0;
    // Going from one macro with 3 steps to another with 3 leaves the count equal but the texts
    // different, so a redraw is needed in place of a new count.
    if (count == view->getRowCount())
        view->redrawRow(-1);
    else
        view->setRowCount(count);
    // The old selection belonged to the former macro's steps, so it is dropped before row 0 is
    // chosen.
    view->deselectAll();
    if (count > 0) view->selectRow(0);
}

bool GMacroCommandDef::updateRows() {
    UMatrixView* view = getMatrixView();
    GMacroCommand* macro = macroList ? macroList->getSelectedMacro() : nullptr;
    if (view && macro) view->setRowCount(macro->countSteps());
    return true;
}

bool GMacroCommandDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    GMacroCommand* macro = macroList ? macroList->getSelectedMacro() : nullptr;
    // The range is checked against the macro selected now, which may have fewer steps than the
    // view has rows.
    GCommand* step = macro && row >= 0 && row < macro->countSteps() ? macro->getStep(row) : nullptr;
    if (!step || !port) return false;
    // Category and name are translated separately and then joined.
    const std::string text = std::string(UTranslator::translate(step->getCategory().str())) + " - " +
                             UTranslator::translate(step->getName().str());
    URect inset(cell);
    inset.left += kCellIndent;
    port->drawStringInRect(text.c_str(), inset, kAlignLeft, 0);
    return true;
}
