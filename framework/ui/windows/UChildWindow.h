#pragma once

#include "framework/ui/views/UWindow.h"

// A window that lives inside a window someone else owns, such as the window a plug-in host gives
// its editor (on X11 the host's window id, passed as a pointer). Its native window is a frameless
// one that the window system places inside the host's; without a host it is a plain document
// window of its own.
class UChildWindow : public UWindow {
    CM_DECLARE_CLASS(UChildWindow, UWindow)
public:
    enum : int32 {
        kNotComposited = 0x80000,
        kOverlayWindow = 0x1000000, // a window of its own over the host window's content
        kCallerEmbeds = 0x2000000   // the caller places the root view
    };

    UChildWindow(void* hostWindow, const URect& frame, int32 style, const char* name)
        : UWindow(frame, style, name), hostWindow(hostWindow) {
        createNativeWindow();
    }
    ~UChildWindow() override = default;

    void* getHostWindow() const { return hostWindow; }
    // The host's window as the window system's id; 0 without a host.
    uint64 getHostWindowId() const;
    bool createNativeWindow() override;
    int32 getWidth() const { return frame.getWidth(); }
    int32 getHeight() const { return frame.getHeight(); }

    // The content, and the native window with it, take that size when it differs from the
    // current one; true.
    bool setContentSize(int32 width, int32 height);
    // The frame becomes (0, 0, width, height) when the size differs.
    void resizeTo(int32 width, int32 height);

private:
    // The native window's content follows, so the window system shows the new size.
    void sizeNativeWindow(int32 width, int32 height);

    void* hostWindow = nullptr;
};
