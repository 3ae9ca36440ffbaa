#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"
#include "framework/ui/views/UMatrixDef.h"

class UColumnList;
class UMatrixView;

// The controller of the choose-columns dialog: the user shows, hides, orders and sizes the
// columns of a list through its buttons and table. Edited in place, a copy serves Cancel; else
// the user edits a copy that OK writes back. The object side is the dependent of the edited list
// and the controller of its values.
class UColumnsController : public UValueContainer, public CmObject {
    CM_DECLARE_CLASS(UColumnsController, CmObject)
public:
    enum : int32 { kUp = 100, kDown = 101, kShow = 102, kHide = 103, kOk = 1, kCancel = -1, kWidth = 104 };
    static constexpr const char* kTemplateName = "chooseColumnsDlg";
    // The dialog's skin template, carried as text.
    static const char* const kTemplateText;

    UColumnsController(UColumnList* list, bool editInPlace);
    UColumnsController(const UColumnsController&) = delete;
    UColumnsController& operator=(const UColumnsController&) = delete;
    ~UColumnsController() override;

    // Adds the template to the skin builder's description and runs it modally; the loop's result.
    static int32 runDialog(UColumnsController* controller);

    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override { return CmObject::notify(message); }
    // The table "columns", once.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

    void updateButtons(int32 row);
    void toggleColumn(int32 row);
    int32 getSelectedRow() const;
    UColumnList* getEditedList() const { return edited; }
    UMatrixView* getTable() const { return table; }

private:
    // Moves the selected column one row up or down.
    void step(int32 direction);
    void closeDialog();

    bool editInPlace;
    UColumnList* edited = nullptr;
    UColumnList* other = nullptr;
    UMatrixView* table = nullptr;
};

// The table of the choose-columns dialog: a check-box column and the titles of the edited list.
class UColumnsDef : public UMatrixDef {
    CM_DECLARE_CLASS(UColumnsDef, UMatrixDef)
    CM_DECLARE_CLONE(UColumnsDef)
public:
    explicit UColumnsDef(UColumnsController* owner) : controller(owner) {}
    static constexpr int32 kBoxSize = 13;
    static constexpr int32 kHideableCrossColor = 13, kFixedCrossColor = 21;

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    bool selectRow(int32 row) override;

private:
    UColumnsController* controller;
};
