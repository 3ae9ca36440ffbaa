#pragma once

#include "framework/ui/views/UView.h"

class UMenuBar;

// A view with a native window. So far: its native window handle, its own menu bar, activation
// and whether it lets itself be closed.
class UWindow : public UView {
    CM_DECLARE_CLASS(UWindow, UView)
public:
    UWindow() = default;
    UWindow(const UWindow&) = delete;
    UWindow& operator=(const UWindow&) = delete;

    void* getNativeWindow() const { return nativeWindow; }
    void setNativeWindow(void* window) { nativeWindow = window; }
    bool isNativeWindow(void* window) const { return window && window == nativeWindow; }

    // The window's own menu bar (not owned), or null.
    UMenuBar* getMenuBar() const { return menuBar; }
    void setMenuBar(UMenuBar* bar) { menuBar = bar; }

    // Tells the platform controller that this is the active window.
    virtual void activate();
    virtual bool canClose() { return true; }
    // Ends the window: the controller forgets it.
    virtual void close();

private:
    void* nativeWindow = nullptr;
    UMenuBar* menuBar = nullptr;
};
