#pragma once

#include "framework/ui/controls/UTextView.h"

// A one-line text that takes no input.
class ULabel : public UTextView {
    CM_DECLARE_CLASS(ULabel, UTextView)
public:
    ULabel(const URect& frame, const char* text, int32 style) : UTextView(frame, text, style & ~kMultiLine, 0) {}
    CmObject* clone() const override { return new ULabel(*this); }
};
