#pragma once

#include "framework/ui/views/UPanel.h"

class UStringList;

// The "Open Document Options" dialog a program may start with: the recent documents, and
// "Open Selection", "Open Other...", "New Project" and "Quit" (or "Cancel"). The choice reaches
// the application as a "StartupAction" message.
class GOpenDocumentOptions : public UModalDialog {
    CM_DECLARE_CLASS(GOpenDocumentOptions, UModalDialog)
public:
    enum : int32 { kOpenSelectionTag = 1, kNewProjectTag = 100, kOpenOtherTag = 101, kQuitTag = -1 };
    enum : int32 { kWidth = 400, kHeight = 200 };

    GOpenDocumentOptions();
    // Unless the dialog ended with "Quit", the application is told to show it again while no
    // document is open.
    ~GOpenDocumentOptions() override;
    CmObject* clone() const override { return nullptr; }

    bool show() override;
    // Command+"q" quits in controller mode 1.
    bool keyDown(const UKeyCode& key) override;
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    UStringList* getRecentList() const { return recentList; }
    // Two recent files share a name: the list shows full paths.
    bool showsFullPaths() const { return fullPaths; }

private:
    void choose(int32 type, bool withPath);

    UStringList* recentList = nullptr;
    bool fullPaths = false;
    bool quitting = false;
};
