#pragma once

#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UView.h"

class GCommand;
class GCommandManager;
class GMacroCommandListDef;
class UFrame;
class UKeyCodeEdit;
class ULabel;
class UMatrixView;
class UStringList;
class UStringListWithTranslation;
class UKeyCode;

// The classic key-command view: categories, their enabled commands, the selected command's keys,
// the key-entry field and the buttons that assign, remove, reset, import, export and list keys.
// The command's last bound key is the one its menu item shows.
class GCommandEditorView : public UView {
    CM_DECLARE_CLASS(GCommandEditorView, UView)
public:
    enum : int32 {
        kCommandListTag = 1000,
        kCategoryListTag = 1001,
        kKeyListTag = 1002,
        kAssignTag = 1003,
        kRemoveTag = 1004,
        kResetTag = 1005,
        kImportTag = 1006,
        kExportTag = 1007,
        kShowListTag = 1008
    };
    GCommandEditorView(const URect& frame, GCommandManager* manager);
    GCommandEditorView(const GCommandEditorView&) = delete;
    GCommandEditorView& operator=(const GCommandEditorView&) = delete;
    ~GCommandEditorView() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    // "SelectCommand" with "Category" and "Title" selects those rows.
    int32 notify(FMessage* message) override;
    void selectRows(const char* category, const char* title);
    // Asks first when ask is set; then every command's default keys come back.
    void resetAllKeys(bool ask);

    void showCommandKeys();
    void assignTypedKey();
    void removeSelectedKey();
    void resetCommand();
    void showKeyList();
    // Asks before taking a key another command holds; a stale holder goes without a question.
    bool confirmKeyTakeover(const UKeyCode& key);

    GCommand* getCurrentCommand() const { return currentCommand; }
    UStringListWithTranslation* getCategoryList() const { return categoryList; }
    UStringListWithTranslation* getCommandList() const { return commandList; }
    UStringList* getKeyList() const { return keyList; }
    UKeyCodeEdit* getKeyInput() const { return keyInput; }
    ULabel* getAssignedLabel() const { return assignedLabel; }
    int32 getCategoryRow() const { return categoryRow; }
    int32 getCommandRow() const { return commandRow; }

private:
    void fillCategories();
    void fillCommands();
    void managerChanged();
    void keyTyped();
    void clearEntry();
    const char* categoryName(int32 row);

    GCommandManager* commandManager = nullptr;
    int32 categoryRow = 0;
    int32 commandRow = -1;
    GCommand* currentCommand = nullptr;
    UStringListWithTranslation* categoryList = nullptr;
    UStringListWithTranslation* commandList = nullptr;
    UStringList* keyList = nullptr;
    int32 keyRow = -1;
    UKeyCodeEdit* keyInput = nullptr;
    ULabel* assignedLabel = nullptr;
};

// The macro pane of the classic dialog: the macros, the selected macro's commands, and the
// buttons that make and delete macros and add and remove their commands. A dependent of the
// manager while it lives.
class GMacroCommandView : public UView {
    CM_DECLARE_CLASS(GMacroCommandView, UView)
public:
    enum : int32 { kNewMacroTag = 5000, kDeleteMacroTag = 5001, kAddCommandTag = 5002, kRemoveCommandTag = 5003 };
    GMacroCommandView(const URect& frame, GCommandEditorView* target);
    GMacroCommandView(const GMacroCommandView&) = delete;
    GMacroCommandView& operator=(const GMacroCommandView&) = delete;
    ~GMacroCommandView() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    UMatrixView* getMacroList() const { return macroList; }
    UMatrixView* getCommandList() const { return commandList; }
    GMacroCommandListDef* getMacroListDef() const;

private:
    void newMacro();
    void deleteMacro();
    void addCommand();
    void removeCommand();
    void macrosChanged();

    GCommandEditorView* target = nullptr;
    UMatrixView* macroList = nullptr;
    UMatrixView* commandList = nullptr;
};

// The code-built "Key Commands" dialog, opened when the skin has no "KeyCommands" template.
// Edits go to the manager at once; only OK writes the settings file.
class GCommandEditor : public UModalDialog {
    CM_DECLARE_CLASS(GCommandEditor, UModalDialog)
public:
    enum : int32 { kOkTag = 1, kResetAllTag = 10000, kShowMacrosTag = 10001, kSearchTag = 10002 };
    explicit GCommandEditor(GCommandManager* manager);
    GCommandEditor(const GCommandEditor&) = delete;
    GCommandEditor& operator=(const GCommandEditor&) = delete;
    ~GCommandEditor() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    // Keeps the selected command for the next opening.
    void close() override;
    void showMacroPane(bool show);
    bool isMacroPaneShown() const;

    GCommandEditorView* getEditorView() const { return editorView; }
    UFrame* getMacroPane() const { return macroPane; }
    UView* getShowMacrosButton() const { return showMacrosButton; }
    UFrame* getKeyFrame() const { return keyFrame; }

private:
    void search();

    GCommandManager* commandManager = nullptr;
    GCommandEditorView* editorView = nullptr;
    UFrame* keyFrame = nullptr;
    UFrame* macroPane = nullptr;
    UView* showMacrosButton = nullptr;
};
