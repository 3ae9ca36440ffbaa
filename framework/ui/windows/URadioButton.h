#pragma once

#include "framework/ui/controls/UControl.h"

// A radio button with a title.
class URadioButton : public UControl {
    CM_DECLARE_CLASS(URadioButton, UControl)
public:
    URadioButton(const URect& frame, UValue* value, const char* title) : UControl(frame, value, title) {}
    CmObject* clone() const override { return new URadioButton(*this); }
};
