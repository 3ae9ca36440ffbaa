#pragma once

#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/values/UStringValue.h"

#include <string>

// A one-line text field bound to a text value, with a title in front of it.
class UTextEdit : public UControl {
    CM_DECLARE_CLASS(UTextEdit, UControl)
public:
    UTextEdit(const URect& frame, int32 style, UStringValue* value, const char* title, int32 titleWidth)
        : UControl(frame, value, title), style(style), titleWidth(titleWidth) {
        if (!value) {
            auto* own = new UStringValue(nullptr);
            setValue(own);
            own->release();
        }
    }
    UTextEdit(const UTextEdit& other)
        : UControl(other), style(other.style), titleWidth(other.titleWidth), editMode(other.editMode), font(other.font),
          brush(other.brush) {}
    CmObject* clone() const override { return new UTextEdit(*this); }

    // A change of the text is the edit's own change, for whoever watches the field.
    void update(CmObject* sender, int32 message) override {
        if (sender && sender == getValue()) changed(message);
        UControl::update(sender, message);
    }

    int32 getStyle() const { return style; }
    int32 getTitleWidth() const { return titleWidth; }
    void setEditMode(bool state) { editMode = state; }
    void setFont(const UFont& value) { font = value; }
    const UFont& getFont() const { return font; }
    void setBrush(const UBrush& value) { brush = value; }
    const UBrush& getBrush() const { return brush; }
    bool isInEditMode() const { return editMode; }
    // The text as the user typed it.
    UStringValue* getTextValue() const {
        return getValue()->isKindOf(UStringValue::kClassName) ? static_cast<UStringValue*>(getValue()) : nullptr;
    }
    void setText(const char* text) {
        if (UStringValue* value = getTextValue()) value->setText(text);
    }
    const char* getText() const { return getTextValue() ? getTextValue()->getText().str() : ""; }

private:
    int32 style;
    int32 titleWidth;
    bool editMode = false;
    UFont font;
    UBrush brush;
};

// A text field that shows bullets for what is typed.
class UPasswordDisplay : public UTextEdit {
    CM_DECLARE_CLASS(UPasswordDisplay, UTextEdit)
public:
    using UTextEdit::UTextEdit;
    CmObject* clone() const override { return new UPasswordDisplay(*this); }
};
