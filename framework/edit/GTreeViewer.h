#pragma once

#include "framework/edit/GTreeViewerBase.h"
#include "framework/object/FString.h"

// The hierarchical viewer: the expanded part of a tree as indented rows (20 pixels a level) with
// expanders, optional connector lines, icons, texts and columns. It keeps a current folder, the
// folder last selected or opened, which carries the tree's current-folder mark and which a folder
// viewer shows the contents of.
class GTreeViewer : public GTreeViewerBase {
    CM_DECLARE_CLASS(GTreeViewer, GTreeViewerBase)
    CM_DECLARE_CLASS_RECORD()
public:
    // Option bits beyond the viewer flags they set: hide the leaves (clears kTreeShowLeaves) and
    // a header shown by the enclosing view.
    enum : int32 { kOptionHideLeaves = 0x1, kOptionHeader = 0x4 };
    static constexpr int32 kIndent = 20;
    static constexpr int32 kExpanderSize = 9;

    GTreeViewer() = default;
    GTreeViewer(const URect& frame, GTreeInformer* informer, int32 options);
    GTreeViewer(const GTreeViewer& other) : GTreeViewerBase(other) {}
    CmObject* clone() const override { return new GTreeViewer(*this); }

    void update(CmObject* sender, int32 message) override;
    bool draw(const URect& updateRect) override;
    bool mouseDown(const UPoint& where) override;

    GTreeEntry* getDropTarget() override;
    void getContentSize(URect& out) override;
    GTreeIterator* newRowIterator() override;
    bool getEntryRect(GTreeRow& row, URect& out) override;
    int32 getRowCount() override;
    int32 getRowTop(int32 row) override { return row * kRowHeight + topMargin; }
    int32 getRowAt(int32 y) override { return (y - topMargin) / kRowHeight; }
    void redrawRow(GTreeRow& row, bool eraseRow, bool noWindowUpdate) override;
    void selectEntry(GTreeRow& row, const URect& rect, bool exclusive) override;
    void deselectEntry(GTreeRow& row, const URect& rect) override;
    void selectAll(bool select) override;
    void showEntry(GTreeEntry* entry, bool collapsePrevious, bool reveal) override;
    void openAnchor() override;
    bool selectParent() override;
    void arrowKey(bool left) override;
    void dropStaleEntries() override;

    virtual void toggleAnchor();
    void setCurrentFolder(GTreeEntry* entry, bool force);
    void expandAll(bool expand);
    GTreeEntry* getCurrentFolder() const { return currentFolder; }
    // The expander box of a row, in view coordinates; false where none is drawn.
    bool getExpanderBox(const GTreeRow& row, URect& out);
    // A press in the expander box (grown by 2 pixels) toggles the row; true when it did.
    bool toggleExpanderAt(const UPoint& where, GTreeRow& row);
    // The row has rows below it in this viewer.
    bool hasSubRows(GTreeEntry* entry);

private:
    void drawExpander(UDrawPort& port, int32 x, int32 y, bool expanded);
    // Rows from the entry's first listed sub-entry down to its last one.
    int32 connectorRows(GTreeEntry* entry);
    int32 countRowsBelow(GTreeEntry* entry);
    uint32 rowFlags() const;
    void markCurrentFolder(GTreeEntry* folder);
    void expandAncestors(GTreeEntry* entry);
    void collapseAncestors(GTreeEntry* entry);

    GTreeEntry* currentFolder = nullptr;
    // While a row is refilled its sub-entries go: the current folder inside it is kept as the row
    // and the path below it, and found again at the next notice.
    GTreeEntry* refilledRow = nullptr;
    FString rememberedPath;
    bool folderRemembered = false;
};
