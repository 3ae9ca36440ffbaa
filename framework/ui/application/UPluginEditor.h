#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

class FPath;
class UKeyCode;
class UView;
class UWindow;

// The window a host hands to a plug-in's editor; opaque to the toolkit.
struct UHostWindow;

// The toolkit side of a plug-in editor: the host's editor calls (size, open, close, idle, keys,
// wheel, drawing, clicks) become toolkit calls for the editor's window. A subclass creates the
// window in open.
class UPluginEditor : public CmObject {
    CM_DECLARE_CLASS(UPluginEditor, CmObject)
public:
    UPluginEditor();
    UPluginEditor(const UPluginEditor&) = delete;
    UPluginEditor& operator=(const UPluginEditor&) = delete;
    // Closes the window still open.
    ~UPluginEditor() override;

    // The editor's size; none here.
    virtual void getRect(URect& rect) { rect = URect(); }
    virtual bool open(UHostWindow* parent) { return false; }
    // Closes the window and forgets it.
    virtual void close();
    // The host's idle call for the open editor: the toolkit's idle step (UController::runIdle)
    // once it is due, with the window's drawing suspended meanwhile, so that redraw requests
    // only invalidate.
    virtual void idle();
    // The controller's key dispatch; true when the toolkit used the key.
    virtual bool keyDown(const UKeyCode& key);
    virtual bool keyUp(const UKeyCode& key);
    // "Wheel" with the distance truncated toward zero, to the topmost view under the mouse that
    // does not pass wheels on ("WantsWheel" below 0), then to its parents until one answers 1;
    // false without a window or when none did.
    virtual bool onWheel(float distance);
    // The window's drawing of the rectangle.
    virtual void draw(const URect& updateRect);
    // The window's click; false without a window.
    virtual bool mouseDown(const UPoint& where);

    // The skin at the path, else the application's default skin, loaded once per process with
    // error alerts; every call answers what the first load answered.
    static bool loadSkinOnce(FPath* path);
    // Forgets the first load's answer when the skin builder goes with the application that
    // loaded into it: a later application of the process loads again.
    static void forgetSkinLoad();
    // The current skin read again from where it came from; an open editor is closed first and
    // opened again on the same host window. The reload's answer.
    bool reloadSkin();

    UWindow* getWindow() const { return window; }
    UHostWindow* getHostWindow() const { return hostWindow; }
    int32 getIdleSteps() const { return idleSteps; }

    // Plug-in editors alive in the process.
    static int32 getLiveCount();
    // The view a wheel at the point (the window's own coordinates) goes to first.
    static UView* findWheelTarget(UView* root, UPoint where);

protected:
    // Takes over one reference to the window, closing and releasing one that was open.
    void setWindow(UWindow* newWindow);
    // The host window the editor was opened in, kept for reopening.
    void setHostWindow(UHostWindow* parent) { hostWindow = parent; }
    // Opens the closed editor again in that host window, as the host's own open does.
    virtual bool reopen(UHostWindow* parent) { return open(parent); }

private:
    UWindow* window = nullptr;
    UHostWindow* hostWindow = nullptr;
    int32 idleSteps = 0;
};
