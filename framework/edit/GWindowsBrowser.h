#pragma once

#include "framework/edit/GTreeInformer.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UView.h"

#include <vector>

class UDesktop;
class UStringListValue;
class UWindow;

// The application's windows as a tree: the desktop, its windows and the windows each of them
// owns, fully expanded, without icons; rebuilt whenever the desktop reports a change. It follows
// the desktop that was current when it was made, until that desktop or the informer goes.
class GWindowsInformer : public GTreeInformer {
    CM_DECLARE_CLASS(GWindowsInformer, GTreeInformer)
    CM_DECLARE_CLASS_RECORD()
public:
    GWindowsInformer();
    GWindowsInformer(const GWindowsInformer& other) : GTreeInformer(other) {}
    ~GWindowsInformer() override;
    CmObject* clone() const override { return new GWindowsInformer(*this); }

    void update(CmObject* sender, int32 message) override;
    const char* getText(CmObject* object) override;
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override { return -1; }
    // A double click fronts the row's window and gives the focus back to the list.
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override;
    bool isFolder(CmObject* object, GTreeEntry* parent) override;
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;

    // The selected windows, or with all every listed window but the desktop, in row order; each
    // with a reference for the caller.
    std::vector<UWindow*> collectWindows(bool all);

private:
    UDesktop* desktop = nullptr;
};

// The panel of the window list: the tree and a column of buttons acting on the chosen windows.
class GWindowsBrowserView : public UView {
    CM_DECLARE_CLASS(GWindowsBrowserView, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 {
        kOkTag = 1,
        kMinimizeTag = 1000,
        kRestoreTag = 1001,
        kCloseTag = 1002,
        kCascadeTag = 1003,
        kActivateTag = 1004
    };
    enum : int32 { kModeSelected = 0, kModeCascaded = 1, kModeAll = 2 };

    GWindowsBrowserView() = default;
    explicit GWindowsBrowserView(const URect& frame);
    GWindowsBrowserView(const GWindowsBrowserView& other);
    ~GWindowsBrowserView() override;
    CmObject* clone() const override { return new GWindowsBrowserView(*this); }

    void update(CmObject* sender, int32 message) override;

    GWindowsInformer* getInformer() const { return informer; }
    UStringListValue* getModeValue() const { return mode; }
    int32 getMode() const;

private:
    void act(int32 tag);

    GWindowsInformer* informer = nullptr;
    UStringListValue* mode = nullptr;
};

// The window list as a modeless document window; it keeps its frame in the defaults.
class GWindowsBrowserWindow : public UDocWindow {
    CM_DECLARE_CLASS(GWindowsBrowserWindow, UDocWindow)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kGroup = "GWindowsBrowser";

    GWindowsBrowserWindow();
    GWindowsBrowserWindow(const GWindowsBrowserWindow& other) = delete;
    ~GWindowsBrowserWindow() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UDocWindow::update;
    GWindowsBrowserView* getBrowserView() const;
    // The defaults group's keys, set where missing.
    static bool initializeDefaults();
};

// The window list as a modal dialog: "OK" fronts the first selected window.
class GWindowsBrowserDialog : public UModalDialog {
    CM_DECLARE_CLASS(GWindowsBrowserDialog, UModalDialog)
    CM_DECLARE_CLASS_RECORD()
public:
    GWindowsBrowserDialog();
    GWindowsBrowserDialog(const GWindowsBrowserDialog& other) = delete;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    GWindowsBrowserView* getBrowserView() const;
};
