#pragma once

#include "framework/foundation/FUnknown.h"

// What a component's matrix value offers it: its cell source, rows, selection and redraws. The
// operation order is the contract with separately built components.
class IMatrix : public FUnknown {
public:
    // The component's IMatrixCells, or null.
    virtual void setMatrixCells(FUnknown* cells) = 0;
    virtual void setRowCount(int32 rows) = 0;
    // -1 redraws the whole view.
    virtual void invalidateRow(int32 row) = 0;
    // -1 selects every row.
    virtual void selectRow(int32 row) = 0;
    // -1 deselects every row.
    virtual void deselectRow(int32 row) = 0;
    virtual int32 getRowCount() = 0;
    virtual bool isRowSelected(int32 row) = 0;
    // -1 when none.
    virtual int32 getFirstSelectedRow() = 0;
    // Scrolls the cell of the named column into view.
    virtual void showCell(const char* column, int32 row) = 0;
    static constexpr FUID iid{0x27394E7F, 0x5D124630, 0x9A0A04BB, 0xC58F9AAF};

protected:
    ~IMatrix() = default;
};

// The component's cells, by row and column name; each answers 0 on success.
class IMatrixCells : public FUnknown {
public:
    virtual int32 getCellText(int32 row, const char* column, const char** text) = 0;
    virtual int32 setCellText(int32 row, const char* column, const char* text) = 0;
    virtual int32 getCellFlag(int32 row, const char* column, bool* flag) = 0;
    virtual int32 setCellFlag(int32 row, const char* column, bool flag) = 0;

protected:
    ~IMatrixCells() = default;
};
