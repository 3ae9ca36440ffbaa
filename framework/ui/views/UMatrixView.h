#pragma once

#include "framework/object/CmBitSet.h"
#include "framework/ui/views/UScrollView.h"

class UColumnList;
class UDIBitmap;
class UMatrixClient;
class UMatrixDef;
class UScale;

// The table and list view: rows of one height (a row scale) and the columns of a column list,
// inside a scroll view. The view keeps the row count and the selection; everything about the
// data is asked of its definition. The cells are drawn and operated by a UMatrixClient.
class UMatrixView : public UScrollView {
    CM_DECLARE_CLASS(UMatrixView, UScrollView)
public:
    // Style bits above the scroll view's.
    enum : uint32 {
        kVLines = 0x10000,
        kHLines = 0x20000,
        kSelect = 0x40000,
        kExclusive = 0x80000,
        kSelectAlways = 0x100000,
        kDefinitionSelection = 0x200000,
        kImmediateSelect = 0x400000,
        kCellFocus = 0x800000,
        kDragAndDrop = 0x1000000,
        kClose = 0x2000000,
        kTypeAhead = 0x4000000,
        kDragSource = 0x8000000,
        kRelief = 0x10000000,
        kFocusAlways = 0x20000000,
        kLinesToBottom = 0x40000000,
        kExtendLastColumn = 0x80000000
    };
    // Draw options.
    enum : int32 { kFillFocus = 1, kShadeOddRows = 2, kDimUnsorted = 4, kBoldFirstColumn = 8 };
    static constexpr int32 kMaxDragRows = 20;

    // A null column list gets one column of width 100. The definition is taken over.
    UMatrixView(const URect& frame, uint32 style, UMatrixDef* definition, UColumnList* columns, int32 headerHeight,
                int32 drawOptions);
    UMatrixView(const UMatrixView&) = delete;
    UMatrixView& operator=(const UMatrixView&) = delete;
    ~UMatrixView() override;
    CmObject* clone() const override { return nullptr; }

    int16 getColumnCount() const;
    // Negative or unchanged counts are ignored.
    virtual void setRowCount(int32 rows);
    int32 getRowCount() const { return rowCount; }
    void setRowHeight(int32 height);
    int32 getRowHeight() const;
    bool isRowSelected(int32 row) const;
    virtual void selectRow(int32 row);
    virtual void deselectRow(int32 row);
    void selectAll();
    virtual void deselectAll();
    void scrollCellIntoView(int32 columnPosition, int32 row);
    // -1 redraws every visible row.
    void redrawRow(int32 row);
    // Column 0 of up to 20 selected rows; the caller owns the bitmap; null without selection.
    UDIBitmap* createDragImage();
    UScale* getRowScale() const { return rowScale; }
    void setRowScale(UScale* scale);
    void setMatrixDef(UMatrixDef* definition);
    UMatrixDef* getMatrixDef() const { return definition; }
    // The client's frame: as wide as the columns (at least the visible width) and never shorter
    // than the visible area less one row.
    URect& getContentRect(URect& out) const;

    void update(CmObject* sender, int32 message) override;
    void setName(const char* text) override;
    bool sizeChanged(const URect& oldClientRect) override;

    int32 getFirstSelectedRow() const;
    int32 getLastSelectedRow() const;
    void setEditControl(UView* edit, bool takeFocus);
    UView* getEditControl() const;
    int32 getCurrentRow() const;
    void setCurrentRow(int32 row);
    int32 getCurrentColumn() const;
    void setCurrentColumn(int32 column);
    void setSelectColumn(int32 column) { selectColumn = column; }
    int32 getSelectColumn() const { return selectColumn; }
    int32 getVisibleWidth() const;
    bool lastColumnFillsWidth() const;
    // Adopts the caller's reference.
    void setColumnList(UColumnList* list);
    UColumnList* getColumnList() const { return columns; }
    void updateContentSize();
    // An in-place text edit of a cell, reporting to (controller, tag).
    void beginTextEdit(const URect& cell, const char* text, CmObject* controller, int32 tag);
    bool getCellRect(int32 columnPosition, int32 row, URect& out) const;
    // The point in the view's own coordinates.
    bool getCellAt(const UPoint& point, int32& column, int32& row) const;

    UMatrixClient* getClient() const { return client; }
    CmBitSet& getSelection() { return selection; }
    const CmBitSet& getSelection() const { return selection; }
    int32 getDrawOptions() const { return drawOptions; }
    void setDrawOptions(int32 options) { drawOptions = options; }
    bool isTracking() const { return tracking != 0; }
    void setTracking(bool state) { tracking = state ? 1 : 0; }
    bool hasStyle(uint32 bits) const { return (style & bits) != 0; }
    bool keepsSelectionInDefinition() const { return (style & kDefinitionSelection) && definition; }

private:
    int32 visibleColumnsWidth() const;
    void fitClient();

    UScale* rowScale = nullptr;
    int32 rowCount = 0;
    uint8 tracking = 0;
    int32 selectColumn = -1;
    UMatrixDef* definition = nullptr;
    UColumnList* columns = nullptr;
    CmBitSet selection;
    int32 drawOptions = 0;
    UMatrixClient* client = nullptr;
};
