#pragma once

#include "framework/object/FString.h"
#include "framework/ui/values/UProgressHook.h"

class UProgressDialog;

// A progress reporter shown in a progress dialog: the outermost begin opens the dialog, the last
// end closes it; text, position and the cancel flag go to the dialog while it is open. The
// dialog's bar value is the hook's progress value while the dialog exists.
class UDialogHook : public UProgressHook {
public:
    // Makes the dialog at once and shows the text in it when one is given.
    UDialogHook(const char* title, const char* text, int32 style);
    // Closes a dialog that is still open.
    ~UDialogHook() override;

    // The first begin makes the dialog when there is none and shows it.
    void beginProgress() override;
    // The last end keeps the dialog's cancel state, closes the dialog and lets go of its value.
    void endProgress() override;
    void setText(const char* text) override;
    // The open dialog's Abort button sets the flag from now on.
    void setCancelFlag(bool* flag) override;
    void setPosition(int32 position) override;
    void advance(int32 delta) override;
    // Also marks the dialog's bar (style bit 16) while set.
    void setCancelled(bool state) override;

    // A new dialog with the title and style, whose bar value becomes the hook's progress value.
    virtual UProgressDialog* createDialog();

    UProgressDialog* getDialog() const { return dialog; }
    // Whether the user cancelled: the open dialog's state, else the state it had when it closed.
    bool wasCancelled() const;

    static constexpr int32 kCancelledBarStyle = 16;

private:
    void closeDialog();

    UProgressDialog* dialog = nullptr;
    FString title;
    int32 style;
    bool savedCancel = false;
};
