#pragma once

#include "framework/edit/GTreeInformer.h"
#include "framework/object/FString.h"

class GCommand;
class GCommandManager;
class GMacroCommand;

// The command tree of the key-command editor: the manager's categories with their commands,
// each command's bound keys and, while the storage filter shows it, a "Store" check column whose
// marks choose what a preset or an alternate set keeps.
class GCommandInformer : public GTreeInformer {
    CM_DECLARE_CLASS(GCommandInformer, GTreeInformer)
    CM_DECLARE_CLASS_RECORD()
public:
    // Informer option that hides the "Store" column.
    enum : int32 { kHideStoreColumn = 0x4 };
    // The check mark of a row in the "Store" column.
    static constexpr uint16 kStoreMark = 0x0004;

    GCommandInformer() : GCommandInformer(nullptr, nullptr, 0) {}
    GCommandInformer(GTree* tree, GCommandManager* manager, int32 flags);
    GCommandInformer(const GCommandInformer& other) : GTreeInformer(other), commandManager(other.commandManager) {}
    CmObject* clone() const override { return new GCommandInformer(*this); }

    const char* getText(CmObject* object) override;
    // Column 1 the keys joined by "; ", column 2 the check mark; column 0 is the base's.
    bool drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) override;
    // "Commands", "Keys" and, unless hidden, "Store".
    bool setupColumns(CmObject* object, UColumnList* columns, bool forFolder) override;
    // A click in "Store" toggles the row and copies its mark to the rows below it, or with a
    // modifier held to every row.
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override;
    bool isFolder(CmObject* object, GTreeEntry* parent) override;
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;
    bool canRename(CmObject* object) override { return false; }

    // The bound keys of the command as one text, joined by "; ".
    static void keysText(GCommandManager* manager, GCommand* command, FString& out);
    GCommandManager* getCommandManager() const { return commandManager; }

private:
    GCommandManager* commandManager = nullptr;
};

// Whether the step may go into the macro: not "Edit"/"Undo" or "Edit"/"Redo", not the macro
// itself and not a macro that reaches it through its steps (it would never run).
bool canAddToMacro(GMacroCommand* macro, GCommand* step);
// Whether a step of a macro reaches the target macro, directly or through nested macros.
bool macroReaches(GCommand* step, const GMacroCommand* target);
