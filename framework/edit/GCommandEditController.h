#pragma once

#include "framework/object/FString.h"
#include "framework/ui/application/UDialogController.h"
#include "framework/ui/values/IPresetStorage.h"
#include "framework/ui/values/UValueContainer.h"

class FAttributes;
class GCommand;
class GCommandInformer;
class GCommandManager;
class GMacroCommandInformer;
class GTreeView;
class UKeyCode;
class UKeyCodeEdit;
class UPresetController;
class UStringList;
class UView;

// Drives the skin-built key-command editor (the "KeyCommands" template): the command tree with
// the selected command's keys, the key-entry field, assign, remove and reset, search, the storage
// filter for presets and alternate sets, and the macro tree. Every edit goes to the manager at
// once; only OK writes the "Key Commands" settings file.
class GCommandEditController : public UDialogController, public IPresetStorage {
    CM_DECLARE_CLASS(GCommandEditController, UDialogController)
public:
    enum : int32 {
        kOk = 1,
        kResetAll = 10000,
        kShowMacros = 10001,
        kExpandAll = 10002,
        kCollapseAll = 10003,
        kAssignedCommand = 10004,
        kFindCommandFromKey = 10005,
        kRemoveKeyCommand = 10006,
        kAssignKeyCommand = 10007,
        kResetCurrent = 10008,
        kSearchText = 10009,
        kSearch = 10010,
        kStorageFilter = 10011,
        kImportKeyFile = 10012,
        kStoreAlternateSet = 10013,
        kDeleteAlternateSet = 10014,
        kLoadAlternateSet = 10015,
        kNewMacro = 5000,
        kDeleteMacro = 5001,
        kAddToMacro = 5002,
        kKeyListTag = 1002
    };
    static constexpr const char* kTemplateName = "KeyCommands";
    static constexpr const char* kPresetFolder = "KeyCommands";

    GCommandEditController(GCommandManager* manager, const char* templateName);
    GCommandEditController(const GCommandEditController&) = delete;
    GCommandEditController& operator=(const GCommandEditController&) = delete;
    // When anything was edited, the menus show the new shortcuts and macros.
    ~GCommandEditController() override;
    CmObject* clone() const override { return nullptr; }

    CmObject* getValue(const char* name) override;
    CmObject* findValue(const char* name, int32 tag) override;
    int32 notify(FMessage* message) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    UView* viewCreated(UView* view, FViewNode* description) override;
    void templateCreated(UView* root, FViewNode* description) override;
    IController* getController(const char* name) override;
    bool checkCondition(const char* name) override;
    CmObject* savePreset(CmObject* context) override;
    bool loadPreset(CmObject* context, CmObject* object) override;
    void update(CmObject* sender, int32 message) override;

    // The state a preset or an alternate set keeps: the whole manager, or with the storage
    // filter on only the checked commands. False when nothing is checked.
    bool storeState(FAttributes& attributes);
    void commandsChanged(bool resetTrees);
    void rebuildTrees();
    void updateKeyList();
    void selectCommand(const char* category, const char* name);
    GCommand* getSelectedCommand() const;
    void searchNext();
    void setStorageFilter(bool on);
    void showMacroControls(bool show);
    // The "Before Open" work: the set list, every row filled, the last command selected.
    void prepareOpen();

    GTreeView* getCommandTree() const { return commandTree; }
    GTreeView* getMacroTree() const { return macroTree; }
    GCommandInformer* getCommandInformer() const { return commandInformer; }
    GMacroCommandInformer* getMacroInformer() const { return macroInformer; }
    UStringList* getKeyList() const { return keyList; }
    UStringList* getAlternateSetList() const { return alternateSetList; }
    UKeyCodeEdit* getKeyInput() const { return keyInput; }
    UView* getMacroControls() const { return macroControls; }
    UView* getShowMacrosControl() const { return showMacrosControl; }
    UPresetController* getPresetController();
    bool isModified() const { return modified; }
    bool areMacroControlsShown() const;

private:
    void keyTyped();
    void assignKey();
    void removeSelectedKey();
    void resetSelectedCommand();
    void resetAll();
    void expandAll(bool expand);
    void findCommandFromKey();
    void createMacro();
    void addCommandToMacro();
    void removeMacroEntry();
    void storeAlternateSet();
    void deleteAlternateSet();
    void loadAlternateSet();
    void fillAlternateSets();
    void importKeyFile();
    void windowSized(FMessage* message);
    void beforeClose();
    void stopListening();
    void redrawCommandTree();
    // The typed key and its text (translated names); false without the field or a key.
    bool typedKey(UKeyCode& key, FString& text) const;
    void setAssignedCommand(const char* text);
    int32 margin() const;

    UPresetController* presetController = nullptr;
    UView* showMacrosControl = nullptr;
    UView* macroControls = nullptr;
    UView* macroControlsParent = nullptr;
    UStringList* keyList = nullptr;
    UStringList* alternateSetList = nullptr;
    UKeyCodeEdit* keyInput = nullptr;
    UValueContainer values;
    GMacroCommandInformer* macroInformer = nullptr;
    GCommandManager* commandManager = nullptr;
    GCommandInformer* commandInformer = nullptr;
    GTreeView* commandTree = nullptr;
    GTreeView* macroTree = nullptr;
    UView* commandTreeContent = nullptr;
    bool macroControlsOwned = false;
    bool modified = false;
};
