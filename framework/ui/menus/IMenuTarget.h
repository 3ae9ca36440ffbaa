#pragma once

#include "framework/foundation/FUnknown.h"

class IMenuItem;

// What a plug-in gives a menu item as its target: told when the item is chosen and asked whether
// it may be chosen now.
class IMenuTarget : public FUnknown {
public:
    virtual int32 select(IMenuItem* item) = 0;
    // kResultOk or kNotImplemented let the item be chosen; any other code disables it.
    virtual int32 canSelect(IMenuItem* item) = 0;

protected:
    ~IMenuTarget() = default;
};
