#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/menus/IKeySelector.h"
#include "framework/ui/views/UView.h"

class CmBitSet;
class UDrawPort;
class UFont;
class UKeySelector;
class UMatrixDef;
class UMatrixView;

// The cell area of a matrix view: keeps the current cell, the anchor of range selections, the
// in-place edit control and nine colours; maps points to cells and draws every row by asking the
// definition for the cells' contents; handles clicks, selection drags, keys, type-ahead, drops
// and context menus.
class UMatrixClient : public UView, public IKeySelector {
    CM_DECLARE_CLASS(UMatrixClient, UView)
public:
    enum : int32 {
        kBackground = 0,
        kDimText = 1,
        kSelectedBackground = 2,
        kSelectedText = 3,
        kText = 4,
        kGrid = 5,
        kGridLight = 6,
        kFocus = 7,
        kOddRows = 8,
        kColorCount = 9
    };
    // Virtual keys the matrix reads.
    enum : uint8 {
        kTabKey = 2,
        kReturnKey = 4,
        kEscKey = 6,
        kEndKey = 9,
        kHomeKey = 10,
        kLeftKey = 11,
        kUpKey = 12,
        kRightKey = 13,
        kDownKey = 14,
        kPageUpKey = 15,
        kPageDownKey = 16,
        kEnterKey = 19
    };

    UMatrixClient(const URect& frame, UMatrixView* matrix, bool typeAhead);
    UMatrixClient(const UMatrixClient&) = delete;
    UMatrixClient& operator=(const UMatrixClient&) = delete;
    ~UMatrixClient() override;
    CmObject* clone() const override { return nullptr; }

    // A point below the rows leaves column and cell as they were (row gets the index under
    // the point); right of the columns they become 0, 0 and an empty cell.
    bool hitTestCell(const UPoint& point, int32& column, int32& row, URect& cell) const;
    void redrawRow(int32 row);
    bool getCellRect(int32 columnPosition, int32 row, URect& out) const;
    void scrollCellIntoView(int32 columnPosition, int32 row);
    // Null ends the edit only.
    void setEditControl(UView* edit, bool takeFocus);
    UView* getEditControl() const { return editControl; }

    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    void drawFocus(bool focused) override;
    void focusGained() override;
    bool frameMoved() override;
    bool attached(UView* parent) override;
    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override { return true; }
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    bool dragEnter(const UPoint& where, UDragPack* pack) override;
    bool dragLeave(const UPoint& where, UDragPack* pack) override { return dragAllowed(); }
    bool dragOver(const UPoint& where, UDragPack* pack) override { return dragAllowed(); }
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;

    // IKeySelector over the rows' texts.
    const char* getFirstItem(int32& index, void* context) override;
    const char* getNextItem(int32& index, void* context) override;
    void selectItem(int32 index, void* context) override;

    int32 getCurrentRow() const { return currentRow; }
    void setCurrentRow(int32 row) { currentRow = row; }
    int32 getCurrentColumn() const { return currentColumn; }
    void setCurrentColumn(int32 column) { currentColumn = column; }
    int32 getAnchorRow() const { return anchorRow; }
    void setAnchorRow(int32 row) { anchorRow = row; }
    bool isEditing() const { return editing != 0; }
    UColor& getColor(int32 index) { return colors[index]; }
    UKeySelector* getKeySelector() const { return keySelector; }

private:
    UMatrixDef* definition() const;
    bool dragAllowed() const;
    // Rows and cells of one row, into rect; visible is the area that needs painting.
    void drawRowCells(UDrawPort& port, UFont& font, const URect& rowRect, int32 row, bool selected,
                      const URect& visible, bool lines);
    void drawVerticalLines(UDrawPort& port, const URect& updateRect);
    void drawRowLine(UDrawPort& port, URect& rowRect);
    // Right edge of the visible column at position p starting at x, honouring the filling last
    // column.
    int32 columnRight(int32 position, int32 x, int32 width) const;
    bool isFillingColumn(int32 position) const;
    int32 visibleRight() const;
    void rowRectOf(int32 row, URect& out) const;
    int32 rowTop(int32 row) const;
    int32 rowAt(int32 y) const;
    // The window's default (tag 1) or cancel (tag -1) action.
    bool windowAction(int32 tag);
    // The row under the pointer when the drag ends.
    int32 selectionDrag(const UPoint& where, int32 row, URect cell, int32 modifiers, bool dragCandidate);
    bool moveEdit(const UKeyCode& key);
    bool moveSelection(const UKeyCode& key);
    bool moveCellFocus(const UKeyCode& key);
    int32 pageRows(int32& top) const;

    UMatrixView* matrix;
    UView* editControl = nullptr;
    UKeySelector* keySelector = nullptr;
    uint8 dropAllowed = 0;
    uint8 editing = 0;
    int32 currentColumn = -1;
    int32 currentRow = -1;
    int32 anchorRow = -1;
    UColor colors[kColorCount];
};
