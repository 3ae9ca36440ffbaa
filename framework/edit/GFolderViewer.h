#pragma once

#include "framework/edit/GTreeViewerBase.h"
#include "framework/object/CmLinkedList.h"

class GTreeViewer;

// The contents of one folder as a flat list: the sub-entries of a source tree viewer's current
// folder, one row each, with full-row selection, cell focus, columns the informer draws, cell by
// cell keyboard editing, and sub-folders opened by a double click or Return (the source viewer
// selects them and this viewer follows).
class GFolderViewer : public GTreeViewerBase {
    CM_DECLARE_CLASS(GFolderViewer, GTreeViewerBase)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kPreviousCell = 0, kNextCell = 1, kRowAbove = 2, kRowBelow = 3, kPageAbove = 4, kPageBelow = 5 };

    GFolderViewer() = default;
    // Holds a reference on the source viewer and depends on it.
    GFolderViewer(const URect& frame, GTreeViewerBase* source);
    GFolderViewer(const GFolderViewer& other);
    GFolderViewer& operator=(const GFolderViewer&) = delete;
    ~GFolderViewer() override;
    CmObject* clone() const override { return new GFolderViewer(*this); }

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    bool mouseDown(const UPoint& where) override;
    bool draw(const URect& updateRect) override;
    bool sizeChanged(const URect& oldClientRect) override;

    GTreeEntry* getDropTarget() override;
    void getContentSize(URect& out) override;
    GTreeIterator* newRowIterator() override;
    bool getEntryRect(GTreeRow& row, URect& out) override;
    int32 getRowCount() override;
    int32 getRowTop(int32 row) override { return row * kRowHeight; }
    int32 getRowAt(int32 y) override { return y / kRowHeight; }
    bool getSelectionRect(GSelection* selected, URect& out) override;
    bool drawEntry(UDrawPort* port, GTreeEntry* entry, bool eraseRow, bool noHighlight) override;
    void redrawRow(GTreeRow& row, bool eraseRow, bool noWindowUpdate) override;
    void selectEntry(GTreeRow& row, const URect& rect, bool exclusive) override;
    void deselectEntry(GTreeRow& row, const URect& rect) override;
    bool selectParent() override;
    void openAnchor() override;
    void arrowKey(bool left) override;
    void dropStaleEntries() override;

    // The source viewer's current folder.
    GTreeEntry* getFolder() const;
    GTreeViewerBase* getSourceViewer() const { return sourceViewer; }
    GTreeEntry* getShownFolder() const { return shownFolder; }
    // The source viewer selects the entry, which makes it the folder shown here.
    void openFolder(GTreeEntry* entry);
    void moveCellEditor(int32 direction);

private:
    void drawRow(UDrawPort& port, GTreeEntry* entry, int32 row, int32 top, int32 right, bool noHighlight);
    // The column at a visible index, by number; -1 outside.
    int32 columnNumberAt(int32 index) const;
    int32 visibleIndexOf(int32 number) const;
    bool cellRect(int32 row, int32 number, URect& out);
    void followSource();
    void restoreAfterRefill();

    GTreeViewerBase* sourceViewer = nullptr;
    GTreeEntry* shownFolder = nullptr;
    // What a refill of the shown folder keeps of the selection: the informer's memos, and the
    // anchor's memo or row. Each viewer keeps its own.
    CmLinkedList memos;
    bool folderRemembered = false;
    int32 anchorMemo = 0;
    int32 anchorRow = -1;
};
