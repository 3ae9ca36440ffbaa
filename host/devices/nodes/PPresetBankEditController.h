/*
 * Keeps the state of a two-part editing unit: a tree informer for the banks, and a pane with at
 * most one preset editor in it. The edit switch is a value held by this object, and the private
 * code reads it through isEditing, so the switch has one source. The informer, pane, editor,
 * button and menu pointers start out null, and the getters hand them out as they are, so callers
 * have to allow for null.
 */
#pragma once

#include "framework/edit/GEditUnitController.h"
#include "framework/ui/values/UValue.h"

class GEditFrame;
class GTreeEntry;
class GTreeView;
class PDeviceBankInformer;
class PPresetEditController;
class UFrame;
class UMenu;
class UOptionMenu;
class UTransparentButton;

// The "Patch Bank Editor" unit: the banks of a device node as a tree beside a pane that shows
// the editor of the selected preset. Nothing is changed while "Enable Edit" is off.
class PPresetBankEditController : public GEditUnitController {
    CM_DECLARE_CLASS(PPresetBankEditController, GEditUnitController)
public:
    // The numbers have a gap at 3001; keep the existing ones fixed when adding a command.
    enum : int32 { kCreateBank = 3000, kNewFolder = 3002, kNewPreset = 3003, kAddMultiplePresets = 3004 };
    static constexpr int32 kHeaderHeight = 24;

    explicit PPresetBankEditController(CmObject* root);
    PPresetBankEditController(const PPresetBankEditController& other);
    PPresetBankEditController& operator=(const PPresetBankEditController&) = delete;
    ~PPresetBankEditController() override;
    // The copy comes from new, so its first reference belongs to the caller.
    CmObject* clone() const override { return new PPresetBankEditController(*this); }

    bool getTitle(FString& out);
    bool getWindowTitle(FString& out) override { return getTitle(out); }
    GEditFrame* createEditFrame(const URect& rect);
    UView* createUnitView(const URect& rect) override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

    PDeviceBankInformer* getInformer() const { return informer; }
    UValue& getEnableEditValue() { return enableEdit; }
    UMenu* getCommandsMenu() const;
    UOptionMenu* getCommandsControl() const { return commandsMenu; }
    UTransparentButton* getUndoButton() const { return undoButton; }
    UFrame* getPresetPane() const { return presetPane; }
    PPresetEditController* getPresetEditor() const { return presetEditor; }
    // The one selected row, null for none or several.
    GTreeEntry* getSingleSelection();
    void rebuildCommandsMenu();

private:
    // Any value other than zero counts as on.
    bool isEditing() const { return enableEdit.getValue() != 0; }
    void closePresetEditor();
    void refreshPane();
    void refillRow(CmObject* object);

    PDeviceBankInformer* informer = nullptr;
    CmObject* rootObject = nullptr;
    UFrame* presetPane = nullptr;
    PPresetEditController* presetEditor = nullptr;
    // Held by value, so it lives exactly as long as the controller; a pointer taken from
    // getEnableEditValue must not outlive it.
    UValue enableEdit;
    UValue* undoValue = nullptr;
    UTransparentButton* undoButton = nullptr;
    UOptionMenu* commandsMenu = nullptr;
};
