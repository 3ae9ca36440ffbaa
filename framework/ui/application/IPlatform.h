#pragma once

#include "framework/foundation/FUnknown.h"

// Called on every idle step of the platform controller; offered to components.
class IIdleHandler : public FUnknown {
public:
    virtual void onIdle() = 0;

protected:
    ~IIdleHandler() = default;
};

// The platform controller's interface for components: the idle step, idle handlers, the
// cursor and the progress window. References taken through it are not counted: the controller
// lives as long as the application object that made it.
class IPlatform : public FUnknown {
public:
    // One idle step with its pre- and post-steps; 1.
    virtual int32 idle() = 0;
    // 0.
    virtual int32 addIdleHandler(IIdleHandler* handler) = 0;
    // 0 when removed, 2 when it was not in the list.
    virtual int32 removeIdleHandler(IIdleHandler* handler) = 0;
    virtual void setWaitCursor(bool state) = 0;
    virtual bool isWaitCursor() = 0;
    virtual void showCursor(bool state) = 0;
    // 0; 4 while a progress window is up.
    virtual int32 beginProgress(const char* text) = 0;
    // 0; 4 while a progress window is up; 2 for no window.
    virtual int32 showProgressWindow(FUnknown* window) = 0;
    // 0; 4 when none is up.
    virtual int32 endProgress() = 0;
    virtual bool isModal() = 0;

    static constexpr FUID iid{0x1BC82887, 0x0EE84A33, 0x8981D81E, 0x7B58EC93};

protected:
    ~IPlatform() = default;
};

// The second part: time, the application's state, the thread, the user's cancel and input.
class IPlatform2 : public IPlatform {
public:
    // Sleeps the calling thread.
    virtual void delay(int32 milliseconds) = 0;
    // Milliseconds in the controller's time base.
    virtual int32 getTickCount() = 0;
    virtual bool isQuitting() = 0;
    virtual bool isActive() = 0;
    virtual bool isMainThread() = 0;
    // Whether the user pressed Command-period.
    virtual bool userCancelled() = 0;
    // 1 Shift, 2 Option, 4 Command, 8 Control.
    virtual int32 getModifiers() = 0;
    virtual bool isDoubleClick() = 0;
    virtual bool isMouseHeld() = 0;

    static constexpr FUID iid{0x759BEAA7, 0x51174612, 0xAC736F59, 0x458878A3};

protected:
    ~IPlatform2() = default;
};

// What views may offer for keyboard navigation.
constexpr FUID kKeyboardNavigationIID{0xA9D4A813, 0x05094B36, 0x99B1F571, 0xE4E8769A};

class UView;
// A view that decides the order in which the focus moves among its descendants.
class IKeyboardNavigation : public FUnknown {
public:
    // The next view to take the focus after current, null to search as usual, or the marker -1
    // (UController::kDropFocus) to drop the focus.
    virtual UView* getNextFocusView(UView* current, bool forward) = 0;

protected:
    ~IKeyboardNavigation() = default;
};
