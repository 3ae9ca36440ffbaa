#pragma once

#include "framework/foundation/FUnknown.h"

class IValue2;
class IWindow;

// Told once when a window closes; the window holds no reference to its listeners.
class ICloseWindowNotification {
public:
    virtual void windowClosed(IWindow* window) = 0;

protected:
    ~ICloseWindowNotification() = default;
};

// A framework window as components see it: they show, title, close and observe it through this
// interface only.
class IWindow : public FUnknown {
public:
    static constexpr FUID iid{0x3E11547F, 0x8AA4404F, 0xBBCAF854, 0xD6E2D081};

    // The desktop owns the window.
    virtual void attachToDesktop() = 0;
    // The owner's window owns this one, when the owner is a window.
    virtual void attachToOwner(FUnknown* owner) = 0;
    virtual void setVisible(bool state) = 0;
    // 1 minimized, 2 maximized, 0 restored; other values nothing.
    virtual void setWindowState(int32 state) = 0;
    virtual void bringToFront() = 0;
    // "" when the window has no title.
    virtual const char* getTitle() = 0;
    virtual void setTitle(const char* title) = 0;
    virtual bool requestCloseFromHost() = 0;
    virtual void redrawWindow(bool now) = 0;
    // Listeners are not retained; duplicates are told twice.
    virtual void addListener(ICloseWindowNotification* listener) = 0;
    virtual void removeListener(ICloseWindowNotification* listener) = 0;
    // The controller's value of that name with one reference added; null when there is none.
    virtual IValue2* getControllerInterface(const char* name) = 0;

protected:
    ~IWindow() = default;
};
