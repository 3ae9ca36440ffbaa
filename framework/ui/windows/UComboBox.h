#pragma once

#include "framework/ui/controls/UControl.h"

class UFont;
class UUpDownBox;

// A text field with a drop-down list of proposals: an edit child shows the text value, the arrow
// button at the right edge pops up the list value's entries (a string list, or the menu of a menu
// value), and the chosen entry's text goes into the text value.
class UComboBox : public UControl {
    CM_DECLARE_CLASS(UComboBox, UControl)
public:
    // The chosen entry is written with the text value's controller told.
    enum : uint32 { kTellTextController = 0x1 };
    static constexpr int32 kButtonWidth = 13, kButtonTag = 100, kListHeight = 100;
    static constexpr uint32 kListStyle = 0x41C0012, kMenuPopupTag = 0xFA0A1F01;

    // Makes its own text edit over the text value; the list value is held with a reference.
    UComboBox(const URect& frame, int32 style, UValue* textValue, UValue* listValue, const char* name,
              int32 titleWidth);
    // Takes over the caller's reference to the edit view.
    UComboBox(const URect& frame, UValue* textValue, UValue* listValue, UView* editView);
    UComboBox& operator=(const UComboBox&) = delete;
    ~UComboBox() override;
    // The edit child and the list value cannot be shared by two boxes: views are not copied.
    CmObject* clone() const override { return nullptr; }

    void setEditView(UView* view);
    UView* getEditView() const { return editView; }
    void setListValue(UValue* list);
    UValue* getListValue() const { return listValue; }
    UUpDownBox* getButton() const { return button; }
    uint32 getFlags() const { return flags; }
    void setFlags(uint32 bits) { flags = bits; }
    int32 getListHeight() const { return listHeight; }

    // --- the operations the box adds ---
    virtual void setFont(const UFont& font);
    // The text edit's justification bits.
    void setJustification(int32 bits);
    // The chosen index or row; -1 when nothing was chosen or there is no list value.
    int32 openList();
    // The entries as a value menu; kept for callers that want a menu over a plain list.
    int32 popupMenuList();

    // The arrow button's value going non-zero opens the list.
    void update(CmObject* sender, int32 message) override;
    // Down Arrow, whatever the modifiers, opens the list.
    bool keyDown(const UKeyCode& key) override;
    void focusGained() override;

private:
    UComboBox(const URect& frame, UValue* textValue, UValue* listValue);
    int32 popupStringList();
    int32 popupMenu();
    void focusEdit();
    UPoint bottomLeft() const;
    void writeText(const char* text);

    UValue* listValue = nullptr;
    UView* editView = nullptr;
    UUpDownBox* button = nullptr;
    int32 listHeight = kListHeight;
    uint32 flags = 0;
};
