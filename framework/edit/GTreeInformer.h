#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/drawing/UColor.h"

class CmContainer;
class GSelection;
class GTree;
class GTreeEntry;
class GViewer;
class UBitmap;
class UBrush;
class UColumnList;
class UDrawPort;
class UFont;
class UScheme;
class URect;
class UValue;

// How the rows of an informer's viewers look: colours, background brush, font, the default
// folder icons and the scheme they come from. Brush and font are owned; icons and scheme are not.
class GTreeAppearance {
public:
    // The colours from the current scheme.
    GTreeAppearance();
    // Copies of the own brush and font.
    GTreeAppearance(const GTreeAppearance& other);
    GTreeAppearance& operator=(const GTreeAppearance&) = delete;
    ~GTreeAppearance();

    // The own brush, else the scheme's list background (brush 28); null without either.
    const UBrush* getBrush() const;
    void setBrush(const UBrush& brush);
    void setBrush(int standardColor);
    void setFont(const UFont& font);
    void setIcons(UBitmap* folder, UBitmap* openFolder);
    // Drops own brush, font and icons and reloads the colours from the stored scheme.
    void reset();

    UColor focusColor;
    UColor selectBackColor;
    UColor expanderBoxColor;
    UColor dropColor;
    UColor folderGlyphColor;
    UColor lineColor;
    UColor lineHighColor;
    UColor columnLineColor;
    UColor selectTextColor;
    UBitmap* folderIcon = nullptr;
    UBitmap* openFolderIcon = nullptr;
    UBrush* brush = nullptr;
    UFont* font = nullptr;
    UScheme* scheme = nullptr;
};

// The adapter between a GTree and the viewers that show it: everything about a data object that
// the tree does not store is asked of it (text and icon, folder and children, filtering and
// sorting, cells, renaming, drag and drop, moves and deletes). The base answers for GModel
// objects and otherwise gives neutral defaults; concrete informers override what they need.
// It holds one reference on its tree and is the tree's informer when the tree had none; the
// viewers attach themselves and hold a reference on it.
class GTreeInformer : public CmObject {
    CM_DECLARE_CLASS(GTreeInformer, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 {
        kInformerNoRename = 0x1,    // no in-place editing of a row's name
        kInformerNoMove = 0x2,      // rows cannot be moved by dragging them inside the tree
        kInformerNoCellClick = 0x4, // cell clicks, keyboard cell steps and "Open" are not passed on
        kInformerClipboard = 0x8,   // the viewers offer the clipboard commands for rows
        kInformerCrossSelect = 0x10 // rows of different parents may be selected together
    };
    // Bits of the message updateEntry sends the viewers with the row.
    enum : int32 { kUpdateRedraw = 0x100, kUpdateRefilled = 0x200 };

    // Set by the viewers while they draw a selected row; getFont reads it.
    static bool selectedRowDrawing;

    GTreeInformer() : GTreeInformer(nullptr, 0) {}
    GTreeInformer(GTree* tree, int32 flags);
    // The same tree (with a reference of its own, not linked as its informer), flags and
    // appearance; no viewers.
    GTreeInformer(const GTreeInformer& other);
    GTreeInformer& operator=(const GTreeInformer&) = delete;
    // Unlinks itself from the tree when it is the tree's informer, and releases the tree.
    ~GTreeInformer() override;
    CmObject* clone() const override { return new GTreeInformer(*this); }

    // --- the informer's operations, in their fixed order ---
    // A GModel's name ("" when empty); null otherwise.
    virtual const char* getText(CmObject* object);
    // True when the informer gave the data object the new name.
    virtual bool rename(GTreeEntry* entry, const char* newName) { return false; }
    // 1 with an icon in *out, 0 to ask getEntryIcon, anything else: no icon and no icon space.
    virtual int32 getIcon(CmObject* object, bool open, UBitmap** out);
    virtual bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap** out);
    // True in the name column: the informer drew the cell. Column -1: a viewer without columns.
    virtual bool drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) { return false; }
    // False: the viewer has no column list.
    virtual bool setupColumns(CmObject* object, UColumnList* columns, bool forFolder) { return false; }
    // Kind 0 click, 1 double click, 2 keyboard step, 4 "Open".
    virtual bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) {
        return false;
    }
    virtual bool cellEdited(GTreeEntry* entry, int32 column, UValue* edited, URect* cell) { return false; }
    // False clears the new row's kEntryFolder.
    virtual bool isFolder(CmObject* object, GTreeEntry* parent) { return false; }
    // The row filter of the walks that ask for it.
    virtual bool accept(GTreeEntry* entry) { return true; }
    // Options bit 1 inverts the tree's default sorting, bit 2 keeps the given order.
    virtual bool getChildren(CmObject* object, CmContainer* out, int32* options) { return false; }
    virtual bool getSubEntries(GTreeEntry* entry, CmContainer* out, int32* options) { return false; }
    // -1 no answer (the tree fills the row and counts), else 0 or 1.
    virtual int32 hasChildren(CmObject* object, bool foldersOnly) { return -1; }
    virtual bool insertObjects(CmContainer* objects, GTreeEntry* parent) { return false; }
    virtual bool removeObjects(CmContainer* objects, CmObject* parent) { return true; }
    virtual bool moveObjects(CmContainer* objects, CmObject* from, CmObject* to) { return true; }
    // 0 the viewer deletes them, 1 the informer did, anything else nothing more to do.
    virtual int32 deleteEntries(CmContainer* entries) { return 0; }
    // True when the informer moved the entries itself.
    virtual bool moveEntries(CmContainer* entries, GTreeEntry* target) { return false; }
    // Appends every dropped object to out.
    virtual bool convertDropped(CmContainer* dropped, CmContainer* out);
    virtual bool canDrop(CmObject* dragged, CmObject* target) { return true; }
    virtual bool canDrag(CmObject* object, bool nested) { return true; }
    virtual bool canRename(CmObject* object) { return true; }
    virtual int32 getNameColumn() { return 0; }
    virtual bool expanderClicked(GTreeEntry* entry) { return false; }
    // Folders first, then the texts compared ignoring the case of ASCII letters.
    virtual int32 compareEntries(GTreeEntry* a, GTreeEntry* b);
    virtual void saveSelection(GSelection* selection, CmContainer* memo) {}
    virtual int32 getEntryMemo(GTreeEntry* entry) { return 0; }
    virtual GTreeEntry* findEntryByMemo(GTreeEntry* folder, int32 memo) { return nullptr; }
    virtual void restoreSelection(GTreeEntry* folder, GSelection* selection, CmContainer* memo) {}
    // (null, -1, -1) when the mouse left the viewer.
    virtual void rollover(GTreeEntry* entry, int32 row, int32 column) {}
    virtual CmObject* getSelectionObject(CmObject* object) { return object; }
    virtual GTree* getTree() { return tree; }
    virtual void selectionChanged(GViewer* viewer) {}

    // The attached viewer at index, or null.
    CmObject* getViewer(int32 index) const { return viewers.at(index); }
    // The viewers attach and detach themselves; neither counts.
    bool addViewer(CmObject* viewer);
    bool removeViewer(CmObject* viewer);
    // The row font, copied into one font shared by the whole process and valid until the next
    // call; coloured for selected rows while selectedRowDrawing is set.
    UFont* getFont();
    // Refreshes one row (the entry, or the first row of the object) in every attached viewer,
    // refilling an informer-filled row with refill.
    void updateEntry(CmObject* objectOrEntry, bool redraw, bool refill);
    // Appends what the viewers (or only the one given) have selected: their data objects, or
    // with objects false the rows; each pointer once. True when anything was added.
    bool collectSelection(CmContainer* out, bool objects, GViewer* only);
    // From the entry up through its parent rows, the first data object of that class.
    CmObject* findOwnerOfClass(GTreeEntry* entry, const char* className);
    // The same from the parent row of the first row whose data object equals the object.
    CmObject* findOwnerOfClass(CmObject* object, const char* className);

    GTree* tree = nullptr;
    // The row highlighted as drop target during a drag, shared by all viewers.
    GTreeEntry* dropTarget = nullptr;
    int32 flags = 0;
    CmLinkedList viewers;
    GTreeAppearance appearance;

private:
    // Tells each attached viewer update(row, message); viewers that detach meanwhile are skipped.
    void tellViewers(GTreeEntry* row, int32 message);
};
