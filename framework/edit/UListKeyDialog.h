#pragma once

#include "framework/ui/views/UPanel.h"

class CmLinkedList;
class UMatrixKeyView;

// A modal list of key commands (key, category, command); pressing a key selects its row. The
// list is not owned. The column layout is kept in the defaults store when the dialog goes.
class UListKeyDialog : public UModalDialog {
    CM_DECLARE_CLASS(UListKeyDialog, UModalDialog)
public:
    UListKeyDialog(const URect& frame, int32 style, const char* title, CmLinkedList* keyCommands);
    UListKeyDialog(const UListKeyDialog&) = delete;
    UListKeyDialog& operator=(const UListKeyDialog&) = delete;
    ~UListKeyDialog() override;
    CmObject* clone() const override { return nullptr; }

    // The "ok" value (tag 0) closes the dialog.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    // Null when no column layout was available.
    UMatrixKeyView* getListView() const { return listView; }

private:
    UMatrixKeyView* listView = nullptr;
};
