#pragma once

#include "framework/object/FString.h"
#include "framework/ui/values/UNativeProgressBar.h"

// The skin's progress bar: a native progress bar that draws a text of its own over the bar.
class UProgressBar : public UNativeProgressBar {
    CM_DECLARE_CLASS(UProgressBar, UNativeProgressBar)
public:
    UProgressBar(const URect& frame, int32 style) : UNativeProgressBar(frame, style) {}
    UProgressBar(const UProgressBar& other) : UNativeProgressBar(other), text(other.text) {}
    CmObject* clone() const override { return new UProgressBar(*this); }
    // Null stores the empty text; an attached bar is redrawn.
    void setText(const char* value);
    const FString& getText() const { return text; }

private:
    FString text;
};
