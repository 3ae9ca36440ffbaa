#pragma once

#include "framework/ui/application/UDialogController.h"
#include "framework/ui/values/UValueContainer.h"
#include "framework/ui/views/UMatrixDef.h"

class UCustomSettingsItem;
class UCustomViewSettings;
class UPresetController;

// One of the setup dialog's lists: the settings' items that are not fixed and are shown (or,
// for the hidden list, hidden), in item order.
class UCustomItemsDef : public UMatrixDef {
    CM_DECLARE_CLASS(UCustomItemsDef, UMatrixDef)
    CM_DECLARE_CLONE(UCustomItemsDef)
public:
    // Black titles of disabled items are drawn in standard colour 7 (Gray 50).
    static constexpr int32 kDisabledColor = 7;

    UCustomItemsDef(UCustomViewSettings* owner = nullptr, bool hiddenItems = false)
        : settings(owner), hiddenList(hiddenItems ? 1 : 0) {}

    UCustomSettingsItem* getItemAt(int32 row) const;
    int32 countItems() const;
    // Gives the view the new row count; an unchanged count redraws when asked.
    void refresh(bool redraw);
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;

private:
    UCustomViewSettings* settings;
    int32 hiddenList;
};

// The controller of the "CustomViewSetup" dialog: two lists of the shown and hidden items,
// buttons that move the selected ones between the lists and up or down, and the preset section.
// A dependent of the settings it edits, so presets loaded elsewhere refresh the lists.
class UCustomSettingsDlgController : public UDialogController {
    CM_DECLARE_CLASS(UCustomSettingsDlgController, UDialogController)
public:
    enum : int32 { kShowItems = 100, kHideItems = 101, kMoveUp = 102, kMoveDown = 103 };

    UCustomSettingsDlgController(const char* templateName, UCustomViewSettings* settings);
    UCustomSettingsDlgController(const UCustomSettingsDlgController&) = delete;
    UCustomSettingsDlgController& operator=(const UCustomSettingsDlgController&) = delete;
    ~UCustomSettingsDlgController() override;
    CmObject* clone() const override { return nullptr; }

    CmObject* getValue(const char* name) override;
    IController* getController(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

    UCustomItemsDef* getVisibleList() const { return visibleList; }
    UCustomItemsDef* getHiddenList() const { return hiddenList; }

private:
    void toggleSelected(UCustomItemsDef* list);
    void moveSelected(bool up);

    UValueContainer values;
    UPresetController* presets = nullptr;
    UCustomItemsDef* visibleList = nullptr;
    UCustomItemsDef* hiddenList = nullptr;
    UCustomViewSettings* settings;
};
