#pragma once

#include "framework/ui/menus/UOptionMenu.h"

class USubRectView;

// An option-menu look that pops up a grid of cells below itself; the chosen cell's index becomes
// the value.
class UPopupWindowControl : public UOptionMenu {
public:
    // Takes over the caller's reference to the grid; the value ranges over the grid's cells.
    UPopupWindowControl(const URect& frame, const char* name, USubRectView* grid, UValue* value);
    ~UPopupWindowControl() override;
    UPopupWindowControl(const UPopupWindowControl&) = delete;
    UPopupWindowControl& operator=(const UPopupWindowControl&) = delete;
    // A copy would share the grid without a reference of its own: none is made.
    CmObject* clone() const override { return nullptr; }

    USubRectView* getGrid() const { return grid; }

    bool drawBackground(const URect& frameRelativeRect) override;
    // Drawn at once (unless the window's drawing is suspended), as a plain view.
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;

private:
    USubRectView* grid;
};
