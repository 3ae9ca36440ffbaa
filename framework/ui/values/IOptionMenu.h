#pragma once

#include "framework/foundation/FUnknown.h"

class IMenu;

// The value behind an option menu: its range and text follow the items of a menu.
class IOptionMenu : public FUnknown {
public:
    // In tag mode the value is the chosen item's tag, otherwise its depth-first position.
    virtual void setTagMode(bool state) = 0;
    virtual bool isTagMode() const = 0;
    // No reference added; null without menu.
    virtual IMenu* getMenu() = 0;
    virtual void updateRange() = 0;
    virtual void prepareMenu() = 0;

    static constexpr FUID iid{0x26288B25, 0x9C3943DA, 0x9C4CA12D, 0xB682160E};

protected:
    ~IOptionMenu() = default;
};
