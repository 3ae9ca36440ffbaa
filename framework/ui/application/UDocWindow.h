#pragma once

#include "framework/ui/views/UWindow.h"

// The ordinary top-level window: a document window of the desktop's document plane, which
// becomes the front document window when it is made.
class UDocWindow : public UWindow {
    CM_DECLARE_CLASS(UDocWindow, UWindow)
public:
    // An empty frame becomes (50, 50)-(500, 400).
    UDocWindow(const URect& frame, int32 style, const char* title);
    // The window part only.
    UDocWindow() = default;
    // Uninstalls and releases its own menu bar.
    ~UDocWindow() override;
    CmObject* clone() const override { return nullptr; }

    // Brings it to the front of the document plane unless it is there, with the focus.
    bool activate() override;
    // The same for any window of the document plane.
    static void raiseInDocumentPlane(UWindow* window);
    // Left 2, top 25, right 2, bottom 2.
    bool getFrameInsets(URect& out) const override;
};
