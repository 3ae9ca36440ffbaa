#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/URect.h"

class UKeyCode;
class UWindow;

// The window a host hands to a plug-in's editor; opaque to the toolkit.
struct UHostWindow;

// The toolkit side of a plug-in editor: the host's editor calls (size, open, close, idle, keys,
// wheel) become toolkit calls for the editor's window. A subclass creates the window in open.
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
    // once it is due, with the window's drawing suspended meanwhile.
    virtual void idle();
    // True when the toolkit handled the key.
    virtual bool keyDown(const UKeyCode& key) { return false; }
    virtual bool keyUp(const UKeyCode& key) { return false; }
    // The wheel for the view under the mouse; false without a window.
    virtual bool onWheel(float distance) { return false; }

    UWindow* getWindow() const { return window; }
    int32 getIdleSteps() const { return idleSteps; }

    // Plug-in editors alive in the process.
    static int32 getLiveCount();

protected:
    // Takes over one reference to the window, closing and releasing one that was open.
    void setWindow(UWindow* newWindow);

private:
    UWindow* window = nullptr;
    int32 idleSteps = 0;
};
