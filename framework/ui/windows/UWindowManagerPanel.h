#pragma once

#include <vector>

#include "framework/ui/application/IController.h"
#include "framework/ui/values/UValueContainer.h"
#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UPanel.h"

class ULabel;
class UMatrixView;
class UValue;
class UWindowLayout;

// The floating panel in which the user organises workspaces and layouts: it offers the values
// its skin template binds buttons and options to, and titles the layouts list by the layout list
// in use.
class UWindowManagerPanel : public UPanel, public IController {
    CM_DECLARE_CLASS(UWindowManagerPanel, UPanel)
    CM_DECLARE_CLASS_RECORD()
public:
    // The tags of the panel's values.
    enum : int32 {
        kNewWorkspace = 0,
        kRemoveWorkspace = 1,
        kActivateWorkspace = 2,
        kNewLayout = 3,
        kRemoveLayout = 4,
        kRestoreLayout = 5,
        kUseIds = 6,
        kKeepOpen = 7,
        kProjectLayouts = 8,
        kOk = 9,
        kLayoutToWorkspace = 10,
        kWorkspaceToLayout = 11,
        kAutoInstantiate = 12
    };

    UWindowManagerPanel();
    UWindowManagerPanel(const UWindowManagerPanel&) = delete;
    UWindowManagerPanel& operator=(const UWindowManagerPanel&) = delete;
    // Stores the last "keepOpen" in the defaults; every new panel starts with it on.
    ~UWindowManagerPanel() override;
    // Copies would share the values' controller; not supported.
    CmObject* clone() const override { return nullptr; }
    // The template's root view holds the panel as its controller: closing lets the views go, so
    // that the panel is not kept alive by its own children.
    void close() override;

    // Both counts are the window's one.
    CM_DELEGATE_REFCOUNT(UPanel)
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override { return UPanel::notify(message); }
    UValue* getValue(const char* name) override { return values.getValue(name); }
    // The lists "workspaceList" and "layoutList" of the template.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    // The label "layoutsTitle" is remembered and titled after the layout list in use.
    UView* viewCreated(UView* view, FViewNode* description) override;
    // From the manager: the lists follow; from the values: the buttons and options act.
    void update(CmObject* sender, int32 message) override;
    using UPanel::update;

    // A list of the workspaces or of the layouts in use, its active or current row selected.
    UMatrixView* createListView(const URect& frame, bool workspaces);
    // A changed count resets the rows and the selection; otherwise the list is redrawn.
    void refreshList(UMatrixView* list);

    ULabel* getLayoutsTitle() const { return layoutsTitle; }
    UMatrixView* getWorkspaceList() const { return workspaceList; }
    UMatrixView* getLayoutList() const { return layoutList; }
    UValueContainer& getValues() { return values; }
    // The title of the layouts list for the "projectLayouts" option.
    static const char* layoutsTitleText(bool projectLayouts);

    // Matrix style: header, frame, vertical scroll bar, selection, cell focus, type-ahead.
    static constexpr uint32 kListStyle = 0x484001A;

private:
    // Closes the panel after an action unless "keepOpen" says otherwise.
    void closeUnlessKept();
    // Opens the name editor of the new row d of the list.
    void editNewRow(UMatrixView* list, int32 row);
    void removeSelected(UMatrixView* list, bool workspaces);

    UValueContainer values;
    ULabel* layoutsTitle = nullptr;
    UMatrixView* workspaceList = nullptr;
    UMatrixView* layoutList = nullptr;
};

// The data source of one list of the panel: the workspaces, or the layouts of the list in use.
// Its in-place editors report to it: tags 1000 to 1999 rename row tag - 1000, tags 23000 to
// 23999 set the ID of row tag - 23000.
class UWindowManagerDef : public UMatrixDef {
    CM_DECLARE_CLASS(UWindowManagerDef, UMatrixDef)
    CM_DECLARE_CLONE(UWindowManagerDef)
public:
    enum : int32 { kNameTag = 1000, kIdTag = 23000, kTagRange = 1000 };
    enum : int32 { kNumberColumn = 0, kNameColumn = 1, kLockColumn = 2, kIdColumn = 3 };

    explicit UWindowManagerDef(bool workspaces) : workspaces(workspaces) {}
    UWindowManagerDef(const UWindowManagerDef& other) = default;

    void update(CmObject* sender, int32 message) override;
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    // A double click on the number activates, on the name (or a key) edits it; a click in the
    // lock column toggles every selected row, in the ID column (IDs on) pops up the IDs.
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    // A click in the lock column keeps the selection the click found.
    bool currentCellChanged(int32 row, int32 column, bool byMouse) override;
    // Return and Enter activate the first selected row; Esc closes the panel.
    bool keyDown(const UKeyCode& key) override;
    // The row's name; "" for a row without name, null for no row.
    const char* getRowText(int32 row) override;

    // Opens the in-place editor of the row's name over the cell; false for a row that is not
    // there or without matrix view.
    bool editNameCell(const URect& cell, int32 row);
    // The same for the row's ID ("" for none).
    bool editIDCell(const URect& cell, int32 row);
    // Activates the workspace or restores the layout, then closes or keeps the panel.
    void activateRow(int32 row);
    int32 getRowCount() const { return getRowCount(workspaces); }
    static int32 getRowCount(bool workspaces);
    bool showsWorkspaces() const { return workspaces; }
    void setKeepOpenValue(UValue* value) { keepOpen = value; }

private:
    UWindowLayout* rowLayout(int32 row) const;
    bool editRowCell(const URect& cell, int32 row, const char* text, int32 tag);
    void toggleSelectedLocks();
    void popupIDs(const URect& cell, int32 row);

    bool workspaces;
    UValue* keepOpen = nullptr;
    // The rows selected when a click in the lock column began.
    std::vector<int32> lockRows;
};
