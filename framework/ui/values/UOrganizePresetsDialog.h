#pragma once

#include "framework/ui/views/UPanel.h"

class FPresetList;
class UStringList;

// Renames and deletes the presets of an in-memory list on a copy of it; OK copies the result into
// the list, Cancel leaves the list as it was.
class UOrganizePresetsDialog : public UModalDialog {
    CM_DECLARE_CLASS(UOrganizePresetsDialog, UModalDialog)
public:
    enum : int32 { kOkTag = 96547, kCancelTag = 96548, kRenameTag = 96549, kDeleteTag = 96550 };
    static constexpr int32 kWidth = 180, kHeight = 250, kStyle = 0x2000;

    // The list is not retained; it must outlive the dialog. No title: "Organize Presets".
    UOrganizePresetsDialog(FPresetList* list, const char* title = nullptr);
    UOrganizePresetsDialog(const UOrganizePresetsDialog&) = delete;
    UOrganizePresetsDialog& operator=(const UOrganizePresetsDialog&) = delete;
    ~UOrganizePresetsDialog() override;
    // The working copy is the dialog's own: copies are refused.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    UStringList* getList() const { return list; }
    FPresetList* getWorkingCopy() const { return workingCopy; }

private:
    void renameSelected();
    void deleteSelected();

    FPresetList* organisedList;
    FPresetList* workingCopy;
    UStringList* list = nullptr;
};
