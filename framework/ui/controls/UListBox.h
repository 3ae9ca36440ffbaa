#pragma once

#include "framework/object/FString.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/views/UMatrixDef.h"

class UListBox;
class UMatrixView;

// The rows of a list box: one per value of its integer value, showing the value's texts.
class UListBoxDef : public UMatrixDef {
public:
    explicit UListBoxDef(UListBox* box) : box(box) {}
    UListBoxDef(const UListBoxDef& other) = default;
    CmObject* clone() const override { return new UListBoxDef(*this); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    // A selected row becomes the value.
    bool selectRow(int32 row) override;
    const char* getRowText(int32 row) override;

private:
    UListBox* box;
    FString text;
};

// A control that lists every value of its integer value (or every string of a string-list
// value), the current one selected; a click on a row sets the value.
class UListBox : public UControl {
    CM_DECLARE_CLASS(UListBox, UControl)
public:
    // Without a value an integer value 0..100 is made.
    UListBox(const URect& frame, int32 style, const char* title, UValue* value);
    UListBox(const UListBox&) = delete;
    UListBox& operator=(const UListBox&) = delete;
    ~UListBox() override;
    CmObject* clone() const override { return nullptr; }

    void updateList();
    void update(CmObject* sender, int32 message) override;
    UMatrixView* getMatrix() const { return matrix; }

private:
    friend class UListBoxDef;
    UMatrixView* matrix = nullptr;
    uint8 selfChange = 0;
};
