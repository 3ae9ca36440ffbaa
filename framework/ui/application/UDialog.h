#pragma once

#include "framework/ui/views/UWindow.h"

// A modeless dialog window that lives in the desktop's document plane beside the documents.
class UDialog : public UWindow {
    CM_DECLARE_CLASS(UDialog, UWindow)
public:
    // The window's background is the theme dialog background.
    enum : int32 { kDialogBackground = 0x40000 };

    // Made natively at once and shown in the document plane as its front window.
    UDialog(const URect& frame, int32 style, const char* title);
    // The window part only.
    UDialog() = default;

    // Always the dialog scheme.
    UScheme* getScheme() const override;
    // To the front of the document plane unless it is there, with its focus view; then active.
    bool activate() override;
    // What the window leaves unhandled goes on to its owner window (never the desktop), except
    // "ContextMenu", which walks the views instead.
    int32 notify(FMessage* message) override;
};
