#pragma once

#include "framework/ui/controls/UCheckBox.h"

// The standard radio button: a theme radio button as wide as its title when it is made.
class URadioButton : public UCustomRadioButton {
    CM_DECLARE_CLASS(URadioButton, UCustomRadioButton)
public:
    URadioButton(const URect& frame, UValue* value, const char* title) : UCustomRadioButton(frame, value, title) {
        sizeToFit();
    }
    // Shares the value, with a reference of its own.
    URadioButton(const URadioButton& other) = default;
    CmObject* clone() const override { return new URadioButton(*this); }
};
