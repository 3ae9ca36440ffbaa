#pragma once

#include "framework/ui/views/UPanel.h"

class UTextEdit;
class UWindowLayout;

// The small modal dialog in which the user names a new layout or workspace: OK puts the name
// field's text into the layout, Cancel leaves it as it was.
class UNewLayoutDialog : public UModalDialog {
    CM_DECLARE_CLASS(UNewLayoutDialog, UModalDialog)
public:
    // The layout is not owned and must outlive the dialog.
    UNewLayoutDialog(UWindowLayout* layout, const char* title);
    UNewLayoutDialog(const UNewLayoutDialog&) = delete;
    UNewLayoutDialog& operator=(const UNewLayoutDialog&) = delete;
    // Copies would share the name field; not supported.
    CmObject* clone() const override { return nullptr; }

    // From the buttons: tag 1 accepts and renames, -1 cancels; other tags do nothing.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    bool isAccepted() const { return accepted; }
    UWindowLayout* getLayout() const { return layout; }
    UTextEdit* getNameField() const { return nameField; }

private:
    bool accepted = false;
    UWindowLayout* layout;
    UTextEdit* nameField = nullptr;
};
