#pragma once

#include "framework/ui/views/UMatrixDef.h"

class GCommandCategory;
class GMacroCommand;

// The macro list of the classic key-command dialog: one row per macro of the "Macro" category,
// renamed in place (through the manager, so their keys follow). A dependent of the manager while
// it lives.
class GMacroCommandListDef : public UMatrixDef {
    CM_DECLARE_CLASS(GMacroCommandListDef, UMatrixDef)
public:
    enum : int32 { kRenameTag = 1000 };
    // The target view is told (update with the "Macro" category) after a rename; not owned.
    explicit GMacroCommandListDef(CmObject* targetView);
    GMacroCommandListDef(const GMacroCommandListDef&) = delete;
    GMacroCommandListDef& operator=(const GMacroCommandListDef&) = delete;
    ~GMacroCommandListDef() override;
    CmObject* clone() const override { return nullptr; }

    // A rename typed into the cell's edit control.
    void update(CmObject* sender, int32 message) override;
    bool updateRows() override;
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;

    // Renames the macro of that row; an empty name or one another macro has is refused.
    bool renameRow(int32 row, const char* text);
    GMacroCommand* macroAt(int32 row) const;
    GMacroCommand* getSelectedMacro() const;
    GCommandCategory* getMacroCategory();

private:
    CmObject* targetView = nullptr;
    GCommandCategory* macroCategory = nullptr;
};

// The steps of the macro selected in the macro list, drawn as "category - command".
class GMacroCommandDef : public UMatrixDef {
public:
    explicit GMacroCommandDef(GMacroCommandListDef* macroList);
    GMacroCommandDef(const GMacroCommandDef&) = delete;
    GMacroCommandDef& operator=(const GMacroCommandDef&) = delete;
    ~GMacroCommandDef() override;
    CmObject* clone() const override { return nullptr; }

    // The macro list's selection changed: the rows follow and row 0 is selected.
    void update(CmObject* sender, int32 message) override;
    bool updateRows() override;
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;

private:
    GMacroCommandListDef* macroList = nullptr;
    UMatrixView* listView = nullptr;
};
