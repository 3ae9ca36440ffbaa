#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/views/UView.h"

class CmBitSet;
class UColor;
class UDragPack;
class UDrawPort;
class UKeyCode;
class UMatrixView;

// The data source and behaviour of a matrix view: everything that depends on the rows' data.
// Every answer has a harmless default, so a table overrides only what it uses. Owned by its view.
class UMatrixDef : public CmObject {
    CM_DECLARE_CLASS(UMatrixDef, CmObject)
    CM_DECLARE_CLONE(UMatrixDef)
public:
    UMatrixDef() = default;
    UMatrixDef(const UMatrixDef& other) = default;

    // Sets the view's row count from the data.
    virtual bool updateRows() { return true; }
    // The port is clipped to the cell and its font carries the row's text colour; column is the
    // column's number.
    virtual bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) { return true; }
    // True when the definition painted the selected row's background itself.
    virtual bool drawSelectedRow(UDrawPort* port, URect& rowRect, int32 row) { return false; }
    // Starts an in-place edit; row -1 for a click below the rows.
    virtual bool editCell(URect& cell, int32 column, int32 row, bool byKey) { return false; }
    virtual bool canFocusCell(int32 column, int32 row) { return true; }
    virtual bool currentCellChanged(int32 row, int32 column, bool byMouse) { return true; }
    virtual void attached() {}
    // A notice in bit-set mode; the request itself when the definition keeps the selection.
    virtual bool selectRow(int32 row) { return true; }
    virtual bool deselectRow(int32 row) { return true; }
    virtual bool isRowSelected(int32 row) { return true; }
    virtual void rowWillBeSelected(int32 row) {}
    // Column and row -1: off the cells.
    virtual bool canDropOnCell(UDragPack* pack, int32 column, int32 row) { return false; }
    virtual bool dropOnCell(UDragPack* pack, int32 column, int32 row) { return false; }
    virtual bool keyDown(const UKeyCode& key) { return false; }
    virtual bool cellMouseMoved(int32 column, int32 row) { return false; }
    // The text type-ahead searches; null without row.
    virtual const char* getRowText(int32 row) { return nullptr; }
    // A draw pass visits rows in order from 0 between these, nextItem after every row.
    virtual void beginItemIteration() {}
    virtual void nextItem() {}
    virtual void endItemIteration() {}
    virtual void setMatrixView(UMatrixView* view) { matrix = view; }

    UMatrixView* getMatrixView() const { return matrix; }
    // The client's colours 0..8; a definition without view answers a shared black.
    UColor& getColor(int32 index);
    void setColor(int32 index, const UColor& color);
    // Looked up among the scheme's colours; an unknown name changes nothing.
    void setColorByName(int32 index, const char* name);

protected:
    UMatrixView* matrix = nullptr;
};

// Adds "Select All" and "Select None" to a matrix's context menu; covers the matrix and draws
// nothing. With an external bit set the commands change that set instead of the selection.
class USelectAllNoneView : public UView {
    CM_DECLARE_CLASS(USelectAllNoneView, UView)
    CM_DECLARE_CLONE(USelectAllNoneView)
public:
    enum : int32 { kSelectAll = 0, kSelectNone = 1 };

    USelectAllNoneView(UMatrixView* matrix, CmBitSet* external);
    USelectAllNoneView(const USelectAllNoneView& other) = default;

    int32 notify(FMessage* message) override;
    bool mouseDown(const UPoint& where) override { return false; }
    bool hitTest(const UPoint& where) const override { return false; }

private:
    UMatrixView* matrix;
    CmBitSet* external;
};
