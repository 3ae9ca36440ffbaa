#pragma once

#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UWindow.h"

class UDrawPort;

// A borderless overlay laid over a view's visible area (or a screen rectangle) for feedback that
// must not touch the view's pixels. In overlay mode it ignores clicks, never activates and shares
// a window group with the covered window, so that both move, stack, hide and show together; it
// follows the owner view's size and position.
class UTransparentWindow : public UWindow {
    CM_DECLARE_CLASS(UTransparentWindow, UWindow)
public:
    // An overlay for a screen rectangle, without owner view; overlayMode 0 makes a plain
    // transparent window registered like any window.
    UTransparentWindow(const URect& frame, int32 style, int32 overlayMode);
    // An overlay over the visible area of the view (overlay mode).
    UTransparentWindow(UView* ownerView, int32 style);
    UTransparentWindow(const UTransparentWindow&) = delete;
    UTransparentWindow& operator=(const UTransparentWindow&) = delete;
    ~UTransparentWindow() override;

    void update(CmObject* sender, int32 message) override;
    using UWindow::update;
    int32 notify(FMessage* message) override;
    bool drawBackground(const URect& rect) override;
    bool invalidate(const URect& rect) override;
    bool validate(const URect& rect) override;
    bool show() override;
    bool createNativeWindow() override;

    // Joins the window group of the owner's window; false while the view is in no window.
    bool joinOwnerWindow();
    // Takes the owner view's visible frame on the screen; with moveGroupApart the group does not
    // drag the covered window along.
    void updateGeometry(bool moveGroupApart);

    UView* getOwnerView() const { return ownerView; }
    int32 getOverlayMode() const { return overlayMode; }
    int32 getGroup() const { return group; }

private:
    void leaveOwnerWindow();
    void stopDepending();

    UView* ownerView = nullptr;
    int32 overlayMode = 1;
    int32 group = 0;
    // The window joined, its native window and the handler of its shown and hidden events.
    UWindow* joinedWindow = nullptr;
    void* joinedNative = nullptr;
    uint64 shownHandler = 0;
    UView* scrollView = nullptr;
    // The scroll values of the owner's scroll view: a scroll moves the owner on the screen.
    UScrollValueWatch scrolling;
    bool idleRegistered = false;
};
