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
// closes; Escape closes it, Return and Enter press the default button.
class UModalDialog : public UWindow {
    CM_DECLARE_CLASS(UModalDialog, UWindow)
public:
    UModalDialog(const URect& frame, int32 style, const char* name) : UWindow(frame, style, name) {}
    ~UModalDialog() override;
    // The dialog scheme, else the view's.
    UScheme* getScheme() const override;
    // Holds a reference to the button; null clears it.
    void setDefaultButton(UView* button);
    UView* getDefaultButton() const { return defaultButton; }
    // "OK" (the default button) and, unless cancelTag is -2, "Cancel" at the bottom right, bound
    // to the controller's "ok" and "cancel" values when it has them, else reporting to the dialog
    // with the tags. A given area gets the left and top of the row's left end.
    void addOkCancelButtons(int32 okTag, int32 cancelTag, URect* buttonArea = nullptr);
    // A help button for the topic at the bottom left.
    void addHelpButton(const char* helpTopic);
    // Passed on to the object of the dialog's controller, when it has one.
    void update(CmObject* sender, int32 message) override;
    using UWindow::update;
    // Creates the native window and runs the loop; 1.
    virtual int32 runModal();
    // The modal loop is its own: it may always close.
    bool canClose() override { return true; }
    // Ends the loop; the dialog is released as any closed window.
    void close() override;
    bool keyDown(const UKeyCode& key) override;

private:
    UView* defaultButton = nullptr;
};
