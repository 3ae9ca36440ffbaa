#pragma once

#include "framework/ui/drawing/UPoint.h"

class UValue;

// Menus of a value's entries.
class UOptionMenu {
public:
    // Pops up a menu of the value's entries (its list texts, else the texts of minimum ..
    // maximum) with its top-left at the global point; with mark the current entry is checked.
    // A chosen entry is set and notified; true when one was chosen.
    static bool popupValueMenu(UValue* value, const UPoint& where, bool mark, bool breakFlag);
};
