#pragma once

#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/views/UWindow.h"

// A floating tool window of the panel plane: it stays above the documents, has a collapse box
// and hides while the application is in the background. Unnamed panels are titled "Panel".
class UPanel : public UWindow {
    CM_DECLARE_CLASS(UPanel, UWindow)
public:
    UPanel(const URect& frame, int32 style, const char* title);
    // To the front of the panel plane with its focus, unless it is the front panel, then active;
    // the application's active document window stays what it was.
    bool activate() override;
    bool deactivate() override;
};

class UControl;
class IController;

// A movable-modal dialog in the controller's modal loop, with the dialog scheme current while it
// exists, a default button pushed by Return and Enter, and Esc, Command-"." and Command-"w" as
// cancel keys. Closing ends the loop and drops the window's own reference, as any window; a
// dialog its runner owns (one on the stack) is marked with setReleasedOnClose(false).
class UModalDialog : public UWindow {
    CM_DECLARE_CLASS(UModalDialog, UWindow)
public:
    enum : int32 { kDialogStyle = 0x400F2, kFrameless = 0x10000000, kSkinStyle = 0x10008200 };
    // Style -2 is the bare dialog (0x40040); a frameless dialog keeps no frame bits.
    UModalDialog(const URect& frame, int32 style, const char* name);
    ~UModalDialog() override;
    // The dialog scheme, else the view's.
    UScheme* getScheme() const override;
    // Holds a reference to the button and marks it as the default; the old one is unmarked; null
    // clears it.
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
    // Creates the native window, restores the stored state (centred on the main screen when
    // none was stored) and runs the loop; the loop's result.
    virtual int32 runModal();
    // The modal loop is its own: it may always close.
    bool canClose() override { return true; }
    // Ends the loop, then closes as any window.
    void close() override;
    bool keyDown(const UKeyCode& key) override;

protected:
    // A button from the scheme: bound to the controller's value of that name, else to a value of
    // its own reporting to the dialog with the tag. Null when the scheme makes no control.
    UControl* makeButton(const URect& rect, const char* valueName, const char* text, int32 tag);

private:
    static int32 normalizedStyle(int32 style);

    UView* defaultButton = nullptr;
    UScheme* savedScheme = nullptr;
    bool schemeSaved = false;
};

// Wraps a view in a modal dialog with OK, Cancel and an optional help button; accepted once
// OK was pushed (and the controller did not refuse "modal apply").
class UStandardDialog : public UModalDialog {
    CM_DECLARE_CLASS(UStandardDialog, UModalDialog)
public:
    // The content (handed over) gives the title when none is given.
    UStandardDialog(UView* content, int32 style, bool withCancel, const char* title, const char* helpTopic,
                    IController* controller);
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    // "modal ok" accepts the dialog; "modal cancel" is taken and leaves it cancelled.
    int32 notify(FMessage* message) override;
    bool isCancelled() const { return cancelled; }

private:
    bool cancelled = true;
};

class UIWizard;

// Runs a standard dialog around the content (handed over); false when it has a Cancel button
// and was not accepted.
bool runStandardDialog(UView* content, int32 style, bool withCancel, const char* title);
// Builds the named template of the skin (the application's builder when none is given) with the
// controller, while the scheme (the dialog scheme when none) is current, and runs it in a
// standard dialog; the template gives the buttons, help topic, a missing title or style and the
// size limits. False when no view is built, or when the dialog has a Cancel button and was not
// accepted.
bool runModalDialog(const char* templateName, IController* controller, int32 style = 0, const char* title = nullptr,
                    UIWizard* wizard = nullptr, const char* storageName = nullptr, UScheme* scheme = nullptr);
// Depth first, the first control with the tag below root.
UView* findControlByTag(UView* root, int32 tag);
