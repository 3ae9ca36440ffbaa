#pragma once

#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UMatrixView.h"

class CmIterator;
class CmLinkedList;
class UColumnList;
class UKeyCode;

namespace FTypes {
class String;
}

// The table of the key-command dialogs: one GKeyCommand per row, in three columns (key,
// category, command). The list is not owned. During a drawing pass the rows are read through an
// iterator, so that no row walks the list from its start.
class PKeyWindowDef : public UMatrixDef {
    CM_DECLARE_CLASS(PKeyWindowDef, UMatrixDef)
public:
    explicit PKeyWindowDef(CmLinkedList* keyCommands) : keyCommands(keyCommands) {}
    // The copy shares the list and runs no iteration.
    PKeyWindowDef(const PKeyWindowDef& other) : UMatrixDef(other), keyCommands(other.keyCommands) {}
    PKeyWindowDef& operator=(const PKeyWindowDef&) = delete;
    ~PKeyWindowDef() override;
    CmObject* clone() const override { return new PKeyWindowDef(*this); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    const char* getRowText(int32 row) override;
    void beginItemIteration() override;
    void nextItem() override;
    void endItemIteration() override;

    CmLinkedList* getKeyCommands() const { return keyCommands; }

private:
    CmLinkedList* keyCommands = nullptr;
    CmIterator* items = nullptr;
};

// A key-command table in which pressing a bound key selects that key's row.
class UMatrixKeyView : public UMatrixView {
    CM_DECLARE_CLASS(UMatrixKeyView, UMatrixView)
public:
    UMatrixKeyView(const URect& frame, uint32 style, UMatrixDef* definition, UColumnList* columns)
        : UMatrixView(frame, style, definition, columns, 16, 0) {}

    bool keyDown(const UKeyCode& key) override;

    // The list searched on a key press; not owned.
    void setKeyCommands(CmLinkedList* list) { keyCommands = list; }
    CmLinkedList* getKeyCommands() const { return keyCommands; }

private:
    CmLinkedList* keyCommands = nullptr;
};

// One key command as a line: with listForm 'category --> command --> "key"' for a list shown to
// the user, else the data line of the key-command text form ending in a carriage return. The
// names are padded to 13 and 20 characters.
void formatKeyCommandLine(const char* category, const char* command, const UKeyCode* key, FTypes::String& out,
                          bool listForm);

// The key dialogs' column layout (key, category, command), stored by the list dialog under
// "ListKeyDialog"/"Columns"; a new copy of the stored one, else of the default.
UColumnList* newKeyDialogColumns();
