#pragma once

#include "framework/ui/controls/UControl.h"

// A check box with a title.
class UCheckBox : public UControl {
    CM_DECLARE_CLASS(UCheckBox, UControl)
public:
    UCheckBox(const URect& frame, UValue* value, const char* title) : UControl(frame, value, title) {}
    CmObject* clone() const override { return new UCheckBox(*this); }
};
