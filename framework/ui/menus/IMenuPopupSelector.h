#pragma once

#include "framework/foundation/FUnknown.h"

class UPoint;

// A value that shows its own pop-up in place of the option menu's: the option menu asks its
// value for this interface and, when it answers, calls it instead of popping up its menu.
class IMenuPopupSelector : public FUnknown {
public:
    // The screen point below the control; true when the user chose an entry.
    virtual bool popupMenu(const UPoint& where) = 0;

    static constexpr FUID iid{0x5E0C2B71, 0x8A4F4D19, 0xB3E2C6A4, 0x71D90F2E};

protected:
    ~IMenuPopupSelector() = default;
};
