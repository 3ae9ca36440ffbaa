#pragma once

#include "framework/ui/controls/UControl.h"

// A number field with a label, bound to an integer or float value.
class UValueBox : public UControl {
    CM_DECLARE_CLASS(UValueBox, UControl)
public:
    UValueBox(const URect& frame, UValue* value, const char* label, int32 labelWidth)
        : UControl(frame, value, label), labelWidth(labelWidth) {}
    CmObject* clone() const override { return new UValueBox(*this); }
    int32 getLabelWidth() const { return labelWidth; }

private:
    int32 labelWidth;
};
