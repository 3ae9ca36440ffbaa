#pragma once

#include "framework/ui/views/UWindow.h"

class FMessage;
namespace plat {
struct NativeWindow;
}

// A window that lives inside a window someone else owns, such as the window a plug-in host gives
// its editor. The host's window is either a window of this program (a host inside the process,
// or a test's fake host), which the child window adopts and puts its root view into, or another
// program's window by its X window id, inside which the window system places a frameless window
// of ours. In overlay mode the child window instead makes a window of its own over the host's
// content, grouped with the host's window so that the two move and activate together. Without a
// host it is a plain document window of its own.
class UChildWindow : public UWindow {
    CM_DECLARE_CLASS(UChildWindow, UWindow)
public:
    enum : int32 {
        kNotComposited = 0x80000,
        kOverlayWindow = 0x1000000, // a window of its own over the host window's content
        kCallerEmbeds = 0x2000000   // the caller places the root view
    };
    // The native window class and attributes of the overlay.
    enum : uint32 { kOverlayClass = 14, kOverlayAttributes = 0x2280000 };

    UChildWindow(void* hostWindow, const URect& frame, int32 style, const char* name);
    // The root view leaves the host's window, an adopted window stays its owner's and the
    // overlay's group ends.
    ~UChildWindow() override;

    void* getHostWindow() const { return hostWindow; }
    // The host's window as the window system's id; 0 without a host or for a window of this
    // program.
    uint64 getHostWindowId() const;
    bool createNativeWindow() override;
    int32 getWidth() const { return frame.getWidth(); }
    int32 getHeight() const { return frame.getHeight(); }
    // Class and attributes of the window the views live in (the overlay's in overlay mode).
    int32 getWindowClass() const { return windowClass; }
    uint32 getWindowAttributes() const { return windowAttributes; }
    // The root view as it is (or, with kCallerEmbeds, is to be) inserted: a native view; null
    // without a native window.
    void* getInsertedView() const { return insertedView; }
    // True while the window lives in an adopted window of this program.
    bool isAdopted() const { return adopted != nullptr; }
    // The window group of the overlay and its host (0 outside overlay mode).
    int32 getGroup() const { return group; }

    // The root view (and with kCallerEmbeds its superview) takes the size; a window without
    // compositing, and in overlay mode the overlay and the host's window, grow or shrink by the
    // difference. A size that is already applied changes nothing. Sizes are held between 0 and
    // the desktop's. True.
    bool resize(int32 width, int32 height);
    // As resize, keeping the older name of callers.
    bool setContentSize(int32 width, int32 height) { return resize(width, height); }
    // As resize, the frame moved to (0, 0).
    void resizeTo(int32 width, int32 height);

    // "WindowInvalidation" repaints the whole client area and is handled; the rest as UWindow.
    int32 notify(FMessage* message) override;
    // Shows the window and counts one user of the idle timer while the window is up, so idle
    // processing runs inside a host; the count goes back when the window closes or goes.
    bool show() override;
    // An adopted window is not hidden: only the root view is.
    bool hide() override;
    void close() override;
    // An adopted window's client area is the root view's, not the host's content.
    void updateClientRect() override;

protected:
    void releaseNativeWindow() override;

private:
    bool adoptHostWindow(plat::NativeWindow* host);
    bool createOverlay();
    // Puts the root view into the content (compositing) or root control of the native window,
    // unless the caller places it.
    void insertRootView();
    // Leaves the host's window: root view, handlers, group, and the adopted native window.
    void detach();
    void giveBackIdleTimer();
    // The host's window of this program while it is still there; null otherwise.
    plat::NativeWindow* liveHost() const;
    // Hears when the host's window of this program goes.
    void watchHost();
    // The host's window is about to go: an adopted one is let go of without acting on it, an
    // overlay over it hides.
    void hostClosing();
    void sizeNativeWindow(int32 width, int32 height);

    void* hostWindow = nullptr;
    // The host's window of this program when the child window adopted it or stands over it.
    plat::NativeWindow* host = nullptr;
    plat::NativeWindow* adopted = nullptr;
    UPoint lastSize;
    int32 windowClass = 0;
    uint32 windowAttributes = 0;
    void* insertedView = nullptr;
    int32 group = 0;
    uint64 activationHandler = 0;
    uint64 hostHandler = 0;
    bool countsIdleUser = false;
};
