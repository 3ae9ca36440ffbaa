#pragma once

#include "framework/ui/controls/UDialogControl.h"

// A progress bar of the platform, its value the progress. It keeps its style; the native control
// comes with the preset menus and plug-in views.
class UNativeProgressBar : public UDialogControl {
    CM_DECLARE_CLASS(UNativeProgressBar, UDialogControl)
public:
    UNativeProgressBar(const URect& frame, int32 style) : UDialogControl(frame, nullptr, nullptr), style(style) {}
    UNativeProgressBar(const UNativeProgressBar& other) : UDialogControl(other), style(other.style) {}
    CmObject* clone() const override { return new UNativeProgressBar(*this); }
    int32 getStyle() const { return style; }
    bool attached(UView* parent) override { return UControl::attached(parent); }
    bool removed(UView* parent) override { return UControl::removed(parent); }

private:
    int32 style;
};
