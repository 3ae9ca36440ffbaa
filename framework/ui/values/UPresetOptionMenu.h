#pragma once

#include "framework/ui/menus/UOptionMenu.h"

// The option menu of a preset list value: the selected preset's name; a list with sub-lists pops
// up its presets in sub-menus, and a double click renames a writable selected preset. Values of
// other kinds behave as in the plain option menu.
class UPresetOptionMenu : public UOptionMenu {
    CM_DECLARE_CLASS(UPresetOptionMenu, UOptionMenu)
public:
    // The menu always drops down below the control (the style gets kPopDown).
    UPresetOptionMenu(const URect& frame, int32 style, UValue* value);
    UPresetOptionMenu() = default;
    UPresetOptionMenu(const UPresetOptionMenu& other) = default;
    CmObject* clone() const override { return new UPresetOptionMenu(*this); }

    bool mouseDown(const UPoint& where) override;
};
