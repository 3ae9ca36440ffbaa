#pragma once

#include "framework/object/CmLinkedList.h"

class UWindow;

// The desktop that holds every shown window. So far: the windows in front-to-back order of
// showing, the front document window, closing everything for a quit, and the hooks of the
// event loop and of activation.
class UDesktop : public CmObject {
    CM_DECLARE_CLASS(UDesktop, CmObject)
public:
    UDesktop() = default;
    UDesktop(const UDesktop&) = delete;
    UDesktop& operator=(const UDesktop&) = delete;
    CmObject* clone() const override { return nullptr; }

    static UDesktop* getDesktop() { return global; }
    static void setDesktop(UDesktop* desktop) { global = desktop; }

    // Windows are not retained; the last added is the front one.
    void addWindow(UWindow* window);
    void removeWindow(UWindow* window);
    int32 countWindows() const { return windows.getCount(); }
    UWindow* findWindowByNativeWindow(void* nativeWindow) const;
    UWindow* getFrontDocumentWindow() const { return frontDocumentWindow; }
    void setFrontDocumentWindow(UWindow* window) { frontDocumentWindow = window; }

    // False when a window refuses to close; else closes every window and answers true.
    bool closeAll();

    // Hooks that do nothing on this platform.
    void eventLoopStarted() {}
    void applicationActivated(bool state) {}

private:
    static UDesktop* global;
    CmLinkedList windows;
    UWindow* frontDocumentWindow = nullptr;
};
