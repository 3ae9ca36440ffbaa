#pragma once

#include "framework/ui/views/UToolTipDisplay.h"

#include <string>

class UWindow;

// The registry's "tipDisplay", the editor's information line: the tooltip of the control under
// the mouse with the control's value, "%s [%s]"; a switch (a plain on/off value) and an option
// menu show their tooltip alone. Told its window ("setWindow"), it takes only that window's
// views, so that several editors each show their own. It keeps the base's class identity.
class VsToolTipDisplay : public UToolTipDisplay {
public:
    VsToolTipDisplay() = default;
    ~VsToolTipDisplay() override;

    void updateToolTip(const UPoint& inView) override;
    void viewHovered(UView* root, const UPoint& where, UView* view) override;
    // "setWindow" with the object "Window" (none: every window); "releaseView" stops following
    // the hovered view, so that a page's own text stays; the rest as the base.
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

    UWindow* getOwnerWindow() const { return ownerWindow; }

private:
    void setOwnerWindow(UWindow* window);
    // The tip value's text as a string, "" when it has none.
    std::string tipText() const;

    // Not held: watched, and forgotten when it goes.
    UWindow* ownerWindow = nullptr;
    // The text a page put in the line after "releaseView" (the program's description): shown again
    // while the mouse is over a view without a tooltip of its own (a key of the on-screen keyboard).
    std::string pageText;
    bool pageTextPending = false;
};
