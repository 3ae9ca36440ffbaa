#pragma once

#include "framework/ui/skin/FViewNode.h"

// "listbox": a list box whose style word holds the scroll-view and list bits; a "style" adds its
// bits to those held.
class FListBoxNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FListBoxNode, FViewNode, kListBox)

    uint32 style = 0;
};

// "matrix": a table view over a matrix value, with the columns of its first "columns" child.
class FMatrixViewNode : public FListBoxNode {
public:
    F_SKIN_NODE_ROW(FMatrixViewNode, FListBoxNode, kMatrix)
};

// "columns": the flags of a matrix's column list.
class FColumnListNode : public FTagNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FColumnListNode, FTagNode, kColumns)

    uint32 style = 0;
};

// "column": a header column and its cell definition: the name identifies the cell's data, the
// data names a bitmap column's bitmap; the type in the low 16 style bits, options above.
class FColumnNode : public FTagNode {
public:
    enum : uint32 { kTypeMask = 0xFFFF, kBitmapType = 0x10 };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FColumnNode, FTagNode, kColumn)

    FString title;
    int32 width = 0;
    int32 minWidth = 0;
    uint32 style = 0;
    int32 justification = 0;
};
