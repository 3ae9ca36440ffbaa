#pragma once

#include "framework/ui/views/UPanel.h"

#include <utility>
#include <vector>

class GTree;
class GTreeEntry;
class GTreeViewer;
class UFrame;
class UPresetListValue;
class UTextDisplay;

// The modal preferences dialog: the folder tree of the preference manager on the left, the page
// of the selected entry on the right (a folder's items stacked by sort key, or a stand-alone
// item's own page), an optional presets area, and Defaults, Apply, OK and Cancel. Edits change
// the items' editor copies; only Apply and OK make them live.
class GPreferenceEditor : public UModalDialog {
    CM_DECLARE_CLASS(GPreferenceEditor, UModalDialog)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 {
        kOkTag = 1,
        kCancelTag = -1,
        kApplyTag = 1000,
        kDefaultsTag = 1001,
        kStoreTag = 1002,
        kRenameTag = 1003,
        kDeleteTag = 1004,
        kStoreMarkedTag = 1005
    };
    static constexpr const char* kDefaultsGroup = "PreferenceEditor";
    static constexpr const char* kFocusEntryKey = "FocusEntry";
    // How much the "Store" column widens the dialog.
    static constexpr int32 kStoreColumnWidth = 35;

    // Made by name: no tree, an empty dialog.
    GPreferenceEditor();
    // focusIndex -1: the entry stored as "FocusEntry".
    GPreferenceEditor(GTree* tree, int32 focusIndex);
    GPreferenceEditor(const GPreferenceEditor&) = delete;
    GPreferenceEditor& operator=(const GPreferenceEditor&) = delete;
    ~GPreferenceEditor() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    // The "Preferences" command of "File" closes the editor.
    int32 notify(FMessage* message) override;
    void applyAll();
    UView* makePage(GTreeEntry* entry, const URect& area);
    void setStoreColumn(bool on);

    GTreeViewer* getViewer() const { return viewer; }
    UFrame* getPageFrame() const { return pageFrame; }
    UView* getCurrentPage() const { return currentPage; }
    UTextDisplay* getTitleDisplay() const { return titleDisplay; }
    UPresetListValue* getPresetValue() const { return presetValue; }

private:
    void showSelection();
    void resetDefaults();
    UView* pageOf(GTreeEntry* entry) const;

    GTree* tree = nullptr;
    GTreeViewer* viewer = nullptr;
    UView* treeView = nullptr;
    UFrame* mainFrame = nullptr;
    UFrame* pageFrame = nullptr;
    UView* currentPage = nullptr;
    UTextDisplay* titleDisplay = nullptr;
    UPresetListValue* presetValue = nullptr;
    // Entry to page, built once per run and held with one reference until the editor goes.
    std::vector<std::pair<GTreeEntry*, UView*>> pageList;
};
