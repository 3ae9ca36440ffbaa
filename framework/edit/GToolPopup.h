#pragma once

#include "framework/ui/views/UPopupWindow.h"

class GEditController;

// A borderless window that opens at the mouse with one button per visible tool of an edit
// controller; a click (or the release of the right button that opened it) picks a tool, which
// reaches the controller as "Select Tool" after the window has closed.
class GToolPopup : public UPopupWindow {
    CM_DECLARE_CLASS(GToolPopup, UPopupWindow)
public:
    GToolPopup(GEditController* controller, bool openedByRightClick);
    GToolPopup(const GToolPopup&) = delete;
    GToolPopup& operator=(const GToolPopup&) = delete;

    void update(CmObject* sender, int32 message) override;
    using UWindow::update;
    bool mouseUp(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;

    GEditController* getEditController() const { return controller; }
    int32 getColumns() const { return columns; }

private:
    void highlightAt(const UPoint* where);

    GEditController* controller = nullptr;
    bool openedByRightClick = false;
    int32 columns = 0;
};
