#pragma once

#include "framework/ui/views/UWindow.h"

namespace plat {
class Event;
}

// A borderless window for transient content (a text note, a list to pick from): above the
// other windows, never taking activation; it closes itself on a click elsewhere, when the
// application goes to the background and, once armed, after a timeout.
class UPopupWindow : public UWindow {
    CM_DECLARE_CLASS(UPopupWindow, UWindow)
public:
    // State bits of pop-ups.
    enum : uint32 { kCloseOnDeactivate = 0x200, kTimeoutArmed = 0x400 };
    // Window style bit: resizable (a floating window then).
    enum : int32 { kResizable = 0x1 };

    // An empty frame becomes (50, 50, 100, 100).
    UPopupWindow(const URect& frame, int32 style, const char* name);
    UPopupWindow(const UPopupWindow&) = delete;
    UPopupWindow& operator=(const UPopupWindow&) = delete;
    ~UPopupWindow() override;
    // A copy would release the same native window and handler; not supported.
    CmObject* clone() const override { return nullptr; }

    // 0 or less disarms it.
    void setTimeout(int32 milliseconds);
    // Runs the event loop until the window is gone; at once when it has no native window.
    void runModal();
    // A note centred on the main screen that closes itself; any open note closes first. The
    // caller does not own it.
    static UPopupWindow* showText(const char* text, int32 timeoutMs);

    void idle(const int32& now) override;
    bool canClose() override { return true; }
    bool deactivate() override;
    void close() override;
    // A floating window when resizable, else a pop-up that takes no activation.
    bool createNativeWindow() override;
    bool isPopupClosed() const { return popupClosed; }
    // Deactivation closes the window (the pop-up loops and the notes set it).
    void setCloseOnDeactivate(bool state) { setState(kCloseOnDeactivate, state); }

    // The mouse-down and deactivation events the pop-up watches before any window sees them.
    int32 handleDispatcherEvent(plat::Event& event);

    static UPopupWindow* getCurrentModal() { return currentModal; }
    // The pop-up whose loop runs: wheel events reach only it.
    static UPopupWindow* getExclusive() { return exclusive; }
    static void setExclusive(UPopupWindow* window) { exclusive = window; }
    // One pass of a pop-up loop; tests script it. Null puts the controller's pass back.
    using LoopStep = bool (*)();
    static void setLoopStep(LoopStep step);
    static bool runLoopStep();

protected:
    // For derived windows that construct their own way.
    UPopupWindow() = default;
    void finishConstruction();

private:
    void removeDispatcherHandler();

    uint32 timeout = 0;
    uint32 timeoutStart = 0;
    uint64 dispatcherHandler = 0;
    bool popupClosed = false;

    static UPopupWindow* currentModal;
    static UPopupWindow* exclusive;
    static UPopupWindow* lastNote;
};
