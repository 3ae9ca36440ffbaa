#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/FString.h"
#include "framework/ui/values/IMatrix.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixDef.h"

class UBitmap;
class UMatrixValue;

// What a skin says about one column of a component's matrix: its name, cell type and flags,
// justification and, for bitmap cells, the bitmap.
class UPlugColDef : public CmObject {
    CM_DECLARE_CLASS(UPlugColDef, CmObject)
public:
    // The low 16 bits of the style are the cell type.
    enum : int32 { kText = 1, kCounter = 2, kCheckBox = 4, kCheckMark = 8, kBitmap = 16, kTypeMask = 0xFFFF };
    enum : int32 { kEditable = 0x10000, kDoubleClick = 0x20000 };

    // Takes a reference to the bitmap.
    UPlugColDef(const char* name, int32 style, int32 justification, UBitmap* bitmap);
    UPlugColDef(const UPlugColDef& other);
    UPlugColDef& operator=(const UPlugColDef&) = delete;
    ~UPlugColDef() override;
    CmObject* clone() const override { return new UPlugColDef(*this); }

    FString name;
    int32 style;
    int32 justification;
    UBitmap* bitmap;
};

// The data source a matrix view of a component's matrix value uses: every cell is drawn and
// edited by asking the component's cell source for that row and column name.
class UPlugMatrixDef : public UMatrixDef {
    CM_DECLARE_CLASS(UPlugMatrixDef, UMatrixDef)
public:
    // The owner is not counted; it detaches itself when it goes.
    explicit UPlugMatrixDef(UMatrixValue* owner = nullptr);
    UPlugMatrixDef(const UPlugMatrixDef& other);
    UPlugMatrixDef& operator=(const UPlugMatrixDef&) = delete;
    ~UPlugMatrixDef() override;
    CmObject* clone() const override { return new UPlugMatrixDef(*this); }

    void addColumn(const char* name, int32 style, int32 justification, UBitmap* bitmap);
    void removeAllColumns() { columns.removeAll(); }
    int32 countColumns() const { return columns.getCount(); }
    // Null outside 0 .. count - 1.
    UPlugColDef* getColumn(int32 index) const;
    // -1 when none.
    int32 findColumn(const char* name) const;
    // Keeps the source with a reference.
    void setCells(FUnknown* cells);
    IMatrixCells* getCells() const { return cells; }
    void setRowCount(int32 rows);
    int32 getRowCount() const;
    void detachOwner() { owner = nullptr; }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    // Tells the owner's controller; true.
    bool selectRow(int32 row) override;
    // A view's row count becomes the stored one.
    void setMatrixView(UMatrixView* view) override;
    // The text of an in-place edit goes to the current cell.
    void update(CmObject* sender, int32 message) override;

private:
    IMatrixCells* cells = nullptr;
    UMatrixValue* owner;
    CmArray columns{0, 10};
    int32 rowCount = 0;
};

// A table for a component: its number is the selected row; its IMatrix part takes the
// component's cell source, row count and selection requests. Made through the host classes.
class UMatrixValue : public UValue, public IMatrix {
    CM_DECLARE_CLASS(UMatrixValue, UValue)
public:
    static constexpr FUID kClassId{0x41D044E8, 0x3C8641ED, 0x8C35949E, 0xA64E65FF};

    UMatrixValue();
    UMatrixValue(const UMatrixValue& other);
    UMatrixValue& operator=(const UMatrixValue&) = delete;
    // The definition forgets its owner: views that outlive the value no longer reach it.
    ~UMatrixValue() override;
    CmObject* clone() const override { return new UMatrixValue(*this); }
    CM_DELEGATE_REFCOUNT(UValue)
    int32 queryInterface(const TUID iid, void** obj) override;

    // The view's first selected row; 0 without a view.
    int32 getValue() const override;
    void setValue(int32 row) override;
    int32 getMin() const override { return 0; }
    int32 getMax() const override;

    void setMatrixCells(FUnknown* cells) override;
    void setRowCount(int32 rows) override;
    void invalidateRow(int32 row) override;
    void selectRow(int32 row) override;
    void deselectRow(int32 row) override;
    int32 getRowCount() override;
    bool isRowSelected(int32 row) override;
    int32 getFirstSelectedRow() override;
    void showCell(const char* column, int32 row) override;

    UPlugMatrixDef* getTableDefinition() const { return definition; }

private:
    UMatrixView* view() const { return definition->getMatrixView(); }

    UPlugMatrixDef* definition;
};
