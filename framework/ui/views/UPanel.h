#pragma once

#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/views/UWindow.h"

// A floating tool window of the panel plane: it stays above the documents, has a collapse box
// and hides while the application is in the background. Unnamed panels are titled "Panel".
class UPanel : public UWindow {
    CM_DECLARE_CLASS(UPanel, UWindow)
public:
    UPanel(const URect& frame, int32 style, const char* title);
    int32 getNativeKind() const override;
};

class UControl;
class IController;

// A movable-modal dialog in the controller's modal loop, with the dialog scheme while it
// exists, a default button pushed by Return and Enter, and Esc, Command-"." and Command-"w" as
// cancel keys. Closing ends the loop without releasing the dialog: whoever ran it destroys it,
// so it may live on the stack.
class UModalDialog : public UWindow {
    CM_DECLARE_CLASS(UModalDialog, UWindow)
public:
    enum : int32 { kDialogStyle = 0x400F2, kFrameless = 0x10000000, kSkinStyle = 0x10008200 };
    UModalDialog() = default;
    // Style -2 is the bare dialog (0x40040); a frameless dialog keeps no frame bits.
    UModalDialog(const URect& frame, int32 style, const char* name);
    ~UModalDialog() override;
    int32 getNativeKind() const override;
    UScheme* getScheme() const override;
    // Creates the native window and runs the loop; the loop's result.
    virtual int32 runModal();
    // Ends the loop.
    void close() override;
    bool canClose() override { return true; }
    bool keyDown(const UKeyCode& key) override;
    // The controller's object hears the dependency updates.
    void update(CmObject* sender, int32 message) override;

    UControl* getDefaultButton() const { return defaultButton; }
    // A reference is held; the old one is told it is no longer the default.
    void setDefaultButton(UControl* button);
    // OK at the bottom right and, unless cancelTag is -2, Cancel left of it; buttonArea gets
    // the row's left top.
    void addOkCancelButtons(int32 okTag, int32 cancelTag, URect* buttonArea);
    // A help button at the bottom left, when the online help exists.
    void addHelpButton(const char* helpTopic);

private:
    static int32 normalizedStyle(int32 style);
    UControl* makeButton(const URect& rect, const char* valueName, const char* text, int32 tag);

    UControl* defaultButton = nullptr;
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
    // "modal ok" and "modal cancel" accept the dialog.
    int32 notify(FMessage* message) override;
    bool isCancelled() const { return cancelled; }
    const FString& getStorageName() const { return storageName; }
    void setStorageName(const char* text) { storageName = text ? text : ""; }

private:
    bool cancelled = true;
    FString storageName;
};

// Runs a standard dialog around the content (handed over); false when it has a Cancel button
// and was not accepted.
bool runStandardDialog(UView* content, int32 style, bool withCancel, const char* title);
// Depth first, the first control with the tag below root.
UView* findControlByTag(UView* root, int32 tag);
