#pragma once

#include "framework/ui/views/UWindow.h"

// A window that lives inside a window someone else owns, such as the window a plug-in host gives
// its editor. It records the host's window and has a plain native window of its own.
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
    // A plain window of its own that draws the editor's views.
    bool createNativeWindow() override;
    int32 getWidth() const { return frame.getWidth(); }
    int32 getHeight() const { return frame.getHeight(); }

    // The content takes that size when it differs from the current one; true.
    bool setContentSize(int32 width, int32 height);
    // The frame becomes (0, 0, width, height) when the size differs.
    void resizeTo(int32 width, int32 height);

private:
    void* hostWindow = nullptr;
};
