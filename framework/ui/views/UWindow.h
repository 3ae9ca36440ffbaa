#pragma once

#include "framework/ui/drawing/URect.h"
#include "framework/ui/views/UView.h"

#include <string>

class UMenuBar;

// A view with a native window. So far: its frame, style word and name, its native window
// handle, its own menu bar, activation, and closing.
class UWindow : public UView {
    CM_DECLARE_CLASS(UWindow, UView)
public:
    UWindow() = default;
    UWindow(const URect& frame, int32 style, const char* name) : frame(frame), style(style), name(name ? name : "") {}
    UWindow(const UWindow&) = delete;
    UWindow& operator=(const UWindow&) = delete;

    const URect& getFrame() const { return frame; }
    int32 getStyle() const { return style; }
    const char* getName() const { return name.c_str(); }

    void* getNativeWindow() const { return nativeWindow; }
    void setNativeWindow(void* window) { nativeWindow = window; }
    bool isNativeWindow(void* window) const { return window && window == nativeWindow; }

    // The window's own menu bar (not owned), or null.
    UMenuBar* getMenuBar() const { return menuBar; }
    void setMenuBar(UMenuBar* bar) { menuBar = bar; }

    // Tells the platform controller that this is the active window.
    virtual void activate();
    virtual bool canClose() { return true; }
    // Takes the window out of use (it stays closed); the controller forgets it.
    virtual void close();
    bool isClosed() const { return closed; }

protected:
    URect frame;

private:
    int32 style = 0;
    std::string name;
    bool closed = false;
    void* nativeWindow = nullptr;
    UMenuBar* menuBar = nullptr;
};
