#pragma once

#include "framework/foundation/FUnknown.h"

class IValue2;

// Offered by a value's controller that wants to hear of clicks on the value's controls before
// the click changes the value (switches ask for it).
class IValueClickHandler : public FUnknown {
public:
    // The value clicked and the modifier bits held (1 Shift, 2 Option, 4 Command, 8 Control).
    virtual void valueClicked(IValue2* value, int32 modifiers) = 0;

    static constexpr FUID iid{0x4D675C54, 0x8A934D4C, 0xA071DF05, 0x84A61872};

protected:
    ~IValueClickHandler() = default;
};
