#pragma once

#include "framework/object/FString.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixDef.h"

#include <vector>

class UBitmap;

// The table definition a matrix value hands its views: the cell definition of each column (its
// value name, style, justification and bitmap). Drawing the cells comes with the preset menus
// and plug-in views.
class UPlugMatrixDef : public UMatrixDef {
    CM_DECLARE_CLASS(UPlugMatrixDef, UMatrixDef)
public:
    struct CellDef {
        FString name;
        int32 style;
        int32 justification;
        // The description's; not counted.
        UBitmap* bitmap;
    };
    UPlugMatrixDef() = default;
    UPlugMatrixDef(const UPlugMatrixDef& other) = default;
    CmObject* clone() const override { return new UPlugMatrixDef(*this); }
    void addColumn(const char* name, int32 style, int32 justification, UBitmap* bitmap) {
        cells.push_back({FString(name), style, justification, bitmap});
    }
    int32 countColumns() const { return int32(cells.size()); }
    const CellDef& getColumn(int32 index) const { return cells[size_t(index)]; }

private:
    std::vector<CellDef> cells;
};

// A value standing for a table: its table definition, whose columns a skin's "matrix" adds. The
// rows come with the preset menus and plug-in views.
class UMatrixValue : public UValue {
    CM_DECLARE_CLASS(UMatrixValue, UValue)
public:
    UMatrixValue() : definition(new UPlugMatrixDef) {}
    UMatrixValue(const UMatrixValue&) = delete;
    UMatrixValue& operator=(const UMatrixValue&) = delete;
    ~UMatrixValue() override { definition->release(); }
    CmObject* clone() const override { return nullptr; }
    UPlugMatrixDef* getTableDefinition() const { return definition; }

private:
    UPlugMatrixDef* definition;
};
