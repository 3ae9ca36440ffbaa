#pragma once

#include "framework/edit/GViewer.h"
#include "framework/ui/menus/IKeySelector.h"

class CmContainer;
class GAction;
class GTree;
class GTreeEntry;
class GTreeEntryMatcher;
class GTreeInformer;
class GTreeIterator;
class GTreeSelection;
class UColumnList;
class UDrawPort;
class UKeySelector;
class UTextEdit;
class UValue;

// One row of a tree or folder viewer; locateRow fills the half that is not known yet.
struct GTreeRow {
    int32 row = -1;
    int32 depth = 0;
    GTreeEntry* entry = nullptr;
};

// Set by the preference editor to end a running click tracking.
extern bool gTreeTrackingStop;

// The view base of the tree and folder viewers: shows the entries of an informer's tree as 16
// pixel rows, keeps the selection of entries, draws icons, texts, highlights and grid lines,
// tracks clicks with range and toggle selection, offers type-ahead, renames in place, answers
// the Edit actions, drags rows out and takes drops. The concrete viewers give the geometry.
// Entries are never cached across a change of the tree: rows are looked up again, and pointers
// kept between a change and its announcement are compared with the tree before they are used.
class GTreeViewerBase : public GViewer, public IKeySelector {
    CM_DECLARE_CLASS(GTreeViewerBase, GViewer)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint32 {
        kTreeShowLeaves = 0x1,
        kTreeHideRoot = 0x2,
        kTreeAllExpanded = 0x8,
        kTreeMultiSelect = 0x10,
        kTreeNoIcons = 0x20,
        kTreeColumnLines = 0x40,
        kTreeRowLines = 0x80,
        kTreeLastColumnEnds = 0x100,
        kTreeRubberBand = 0x200,
        kTreeDialogList = 0x400,
        kTreeTypeAhead = 0x800,
        kTreeSinglePass = 0x1000,
        kTreeWholeRow = 0x2000,
        kTreeTransparent = 0x4000,
        kTreeRollover = 0x8000,
        kTreeDropStays = 0x10000,
        kTreeMovingCellEditor = 0x40000
    };
    // Told to dependents first thing in the destructor, while the viewer's rows and anchor can
    // still be read (the destroyed notice comes when only the view part is left).
    static constexpr int32 kClosing = 0x67766373;
    static constexpr int32 kRowHeight = 16;
    static constexpr int32 kIconWidth = 20;

    GTreeViewerBase() = default;
    // Joins the informer's viewers, depends on its tree and lets it set up columns; without
    // keepFirstColumnFlag column 0 cannot be moved.
    GTreeViewerBase(const URect& frame, GTreeInformer* informer, bool keepFirstColumnFlag);
    // The same informer, flags, margins and columns, each with references and dependencies of its
    // own; no selection, no anchor, no edit.
    GTreeViewerBase(const GTreeViewerBase& other);
    GTreeViewerBase& operator=(const GTreeViewerBase&) = delete;
    ~GTreeViewerBase() override;
    CmObject* clone() const override { return nullptr; }

    // --- UView and GViewer ---
    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    bool redraw(const URect& rect) override;
    bool mouseUp(const UPoint& where) override { return true; }
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    void focusGained() override;
    void focusLost() override;
    bool attached(UView* parent) override;
    bool dragLeave(const UPoint& where, UDragPack* pack) override;
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;
    GSelection* createSelection() override;
    bool getSelectionRect(GSelection* selected, URect& out) override;
    bool canAcceptDrop(const UPoint& where, UDragPack* pack) override;

    // --- the tree viewers' operations, in their fixed order ---
    virtual void showEntry(GTreeEntry* entry, bool collapsePrevious, bool scroll);
    virtual GTreeEntry* getDropTarget() = 0;
    virtual void redrawEntry(GTreeEntry* entry, int32 row, bool eraseRow, bool noHighlight);
    virtual void openAnchor() = 0;
    virtual bool selectParent() = 0;
    const char* getFirstItem(int32& index, void* context) override;
    const char* getNextItem(int32& index, void* context) override;
    void selectItem(int32 index, void* context) override;
    virtual bool drawEntry(UDrawPort* port, GTreeEntry* entry, bool eraseRow, bool noHighlight);
    virtual void selectAll(bool select);
    virtual void getContentSize(URect& out) = 0;
    // The caller deletes it.
    virtual GTreeIterator* newRowIterator() { return nullptr; }
    virtual bool getEntryRect(GTreeRow& row, URect& out) = 0;
    virtual int32 getRowCount() = 0;
    virtual int32 getRowTop(int32 row) = 0;
    virtual int32 getRowAt(int32 y) = 0;
    virtual void selectRow(GTreeRow& row, bool scroll);
    virtual void arrowKey(bool left) {}
    virtual void redrawRow(GTreeRow& row, bool eraseRow, bool noWindowUpdate) = 0;
    virtual void selectEntry(GTreeRow& row, const URect& rect, bool exclusive) = 0;
    virtual void deselectEntry(GTreeRow& row, const URect& rect) = 0;

    // --- plain operations ---
    // ORs the option bits of the keywords found anywhere in the text.
    static void parseStyleKeywords(const char* text, int32& options);
    void setMargins(int32 left, int32 top) {
        leftMargin = left;
        topMargin = top;
    }
    static int32 getRowHeight() { return kRowHeight; }
    GTree* getTree() const;
    GTreeInformer* getInformer() const { return informer; }
    GSelection* peekSelection() const { return selection; }
    GTreeSelection* getTreeSelection();
    void setTypeAhead(bool on);
    bool isRenameEnabled() const;
    void setRenameEnabled(bool state);
    bool isDragEnabled() const;
    void setDragEnabled(bool state);
    uint32 getTreeFlags() const { return treeFlags; }
    void setTreeFlag(uint32 bit, bool state) { treeFlags = state ? (treeFlags | bit) : (treeFlags & ~bit); }
    GTreeEntry* getAnchor() const { return anchor; }
    UColumnList* getColumns() const { return columns; }
    UTextEdit* getEditControl() const { return editControl; }
    int32 getEditColumn() const { return editColumn; }
    int32 getLeftMargin() const { return leftMargin; }
    int32 getTopMargin() const { return topMargin; }

    bool locateRow(GTreeRow& row);
    bool getEntryRectOf(GTreeRow& row, URect& out);
    bool getRowAtPoint(const UPoint& where, GTreeRow& out);
    bool getEntryAtPoint(const UPoint& where, GTreeEntry** entry, int32* row);
    int32 indexOfEntry(GTreeEntry* entry);
    int32 getIconWidth(GTreeEntry* entry);
    bool scrollRowIntoView(int32 row);
    void revealEntry(GTreeEntry* entry, bool withChildren);
    bool selectRowAt(int32 row, bool select);
    void selectEntries(CmContainer* entries, bool reveal);
    bool selectMatching(GTreeEntryMatcher& matcher);
    bool scrollToColumn(int32 index);
    // Retains the new list before the old one goes (they may be the same).
    void setColumns(UColumnList* list);
    virtual void updateSize(bool recompute, bool fitHeight);
    void reportToWindow(int32 tag);
    void sendEntrySelected(GTreeEntry* entry);
    // True when the pressed row changed while the button was held.
    bool trackClick(const UPoint& where);
    // The width used.
    int32 drawEntryContent(UDrawPort* port, const URect& rect, GTreeEntry* entry, bool noHighlight, bool drawFocus);
    void drawIcon(UDrawPort* port, const UPoint& at, GTreeEntry* entry);
    void drawGridLines(UDrawPort* port, const URect& rect);
    // The brush the rows are erased with.
    const UBrush& rowBackground() const;

    // --- renaming, Edit actions, drag and drop ---
    bool beginEditEntry(GTreeEntry* entry);
    bool beginEdit(GTreeEntry* entry, const URect& cell);
    // Closes (committing) the open control and installs the new one.
    void setEditControl(UTextEdit* edit);
    void newFolder(GTreeEntry* parent);
    int32 deleteSelection(GAction* action, bool canInterpret);
    void startDrag();
    // The tag the next edit control gets: -1000 down to -9999, then -1000 again.
    static int32 nextEditTag();
    static void resetEditTag();
    // The rectangle the drag image was made for by the last startDrag (empty without one).
    const URect& getLastDragImageRect() const { return lastDragImageRect; }

    // True when the entry stands in the tree now: pointers only, nothing dereferenced.
    bool isInTree(const GTreeEntry* entry) const;
    // Forgets the anchor, edit entry, drop target and selected entries that left the tree
    // before the tree announced it.
    virtual void dropStaleEntries();

protected:
    // The "Edit" actions; -2: not an action of this viewer.
    int32 interpretEdit(GAction* action, bool canInterpret);
    int32 typeAheadKey(const UKeyCode& key);
    bool commonKeyDown(const UKeyCode& key);
    void collectDragged(UDragPack* pack, CmLinkedList& out);
    void setDropHighlight(GTreeEntry* target);
    void commitRename(UValue* value);
    // The row iterator placed on the first row (past a hidden root).
    GTreeIterator* firstRowIterator();
    // Dropped or pasted objects into the folder row.
    void insertConverted(GTreeEntry* folder, CmLinkedList& converted);
    // The rows the iterator walks; it is deleted.
    static int32 countRows(GTreeIterator* it);

    GTreeInformer* informer = nullptr;
    uint32 treeFlags = 0;
    UColumnList* columns = nullptr;
    GTreeEntry* anchor = nullptr;
    UTextEdit* editControl = nullptr;
    GTreeEntry* editEntry = nullptr;
    int32 editColumn = 0;
    int32 editRow = -1;
    URect* editRect = nullptr;
    int32 editState = -1;
    UKeySelector* keySelector = nullptr;
    int32 leftMargin = 6;
    int32 topMargin = 6;
    // The type-ahead walk's position.
    GTreeIterator* keyIterator = nullptr;
    URect lastDragImageRect;
};
