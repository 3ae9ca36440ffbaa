#pragma once

#include "framework/ui/menus/UTextEdit.h"

class UStringListValue;
class UStringValue;

// A text field with a list of choices; the chosen or typed text is its text value's.
class UComboBox : public UTextEdit {
    CM_DECLARE_CLASS(UComboBox, UTextEdit)
public:
    UComboBox(const URect& frame, int32 style, UStringValue* value, UStringListValue* choices, const char* title,
              int32 titleWidth);
    UComboBox(const UComboBox& other);
    UComboBox& operator=(const UComboBox&) = delete;
    ~UComboBox() override;
    CmObject* clone() const override { return new UComboBox(*this); }

    UStringListValue* getChoices() const { return choices; }

private:
    UStringListValue* choices;
};
