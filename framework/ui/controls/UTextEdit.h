#pragma once

#include "framework/ui/controls/UControl.h"
#include "framework/ui/values/UStringValue.h"

#include <string>

// A one-line text field bound to a text value, with a title in front of it.
class UTextEdit : public UControl {
    CM_DECLARE_CLASS(UTextEdit, UControl)
public:
    UTextEdit(const URect& frame, int32 style, UStringValue* value, const char* title, int32 titleWidth)
        : UControl(frame, value, title), style(style), titleWidth(titleWidth) {}
    CmObject* clone() const override { return new UTextEdit(*this); }

    int32 getStyle() const { return style; }
    int32 getTitleWidth() const { return titleWidth; }
    void setEditMode(bool state) { editMode = state; }
    bool isInEditMode() const { return editMode; }
    // The text as the user typed it.
    UStringValue* getTextValue() const { return static_cast<UStringValue*>(getValue()); }
    void setText(const char* text) {
        if (UStringValue* value = getTextValue()) value->setText(text);
    }
    const char* getText() const { return getTextValue() ? getTextValue()->getText().str() : ""; }

private:
    int32 style;
    int32 titleWidth;
    bool editMode = false;
};

// A text field that shows bullets for what is typed.
class UPasswordDisplay : public UTextEdit {
    CM_DECLARE_CLASS(UPasswordDisplay, UTextEdit)
public:
    using UTextEdit::UTextEdit;
    CmObject* clone() const override { return new UPasswordDisplay(*this); }
};
