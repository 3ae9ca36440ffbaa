#pragma once

#include "framework/ui/views/UPanel.h"

#include <string>

class UTextView;

// The about and splash window: in its start-up mode it shows the progress of the start-up on
// its status line.
class UAboutDialog : public UModalDialog {
    CM_DECLARE_CLASS(UAboutDialog, UModalDialog)
public:
    UAboutDialog(const URect& frame, const char* title, bool startupMode);
    CmObject* clone() const override { return new UAboutDialog(getFrame(), getName().str(), startupMode); }

    bool isStartupMode() const { return startupMode; }
    void setStartupMode(bool state) { startupMode = state; }
    // Sets the status line's text and updates the window.
    void setStatusText(const char* text);
    std::string getStatusText() const;

private:
    bool startupMode;
    UTextView* status = nullptr;
};
