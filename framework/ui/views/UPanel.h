#pragma once

#include "framework/ui/views/UWindow.h"

// A floating window of the panel plane.
class UPanel : public UWindow {
    CM_DECLARE_CLASS(UPanel, UWindow)
public:
    UPanel(const URect& frame, int32 style, const char* title) : UWindow(frame, style, title) {}
};

// A pop-up window of the pop-up plane; always willing to close.
class UPopupWindow : public UWindow {
    CM_DECLARE_CLASS(UPopupWindow, UWindow)
public:
    UPopupWindow(const URect& frame, int32 style, const char* name) : UWindow(frame, style, name) {}
    // A floating window when resizable, else a simple one.
    bool createNativeWindow() override;
    bool canClose() override { return true; }
};

// A movable-modal dialog: runModal runs the platform controller's modal loop until the dialog
// closes; Escape closes it.
class UModalDialog : public UWindow {
    CM_DECLARE_CLASS(UModalDialog, UWindow)
public:
    UModalDialog(const URect& frame, int32 style, const char* name) : UWindow(frame, style, name) {}
    // Creates the native window and runs the loop; 1.
    virtual int32 runModal();
    // The modal loop is its own: it may always close.
    bool canClose() override { return true; }
    // Ends the loop; the dialog is released as any closed window.
    void close() override;
    bool keyDown(const UKeyCode& key) override;
};
