#pragma once

#include "framework/foundation/FUnknown.h"

class IValue2;

// Optional interface of a component's controller that wants the edit brackets of its values.
class IPlugEditListener : public FUnknown {
public:
    virtual void beginEdit(IValue2* value) = 0;
    virtual void endEdit(IValue2* value) = 0;

    static constexpr FUID iid{0xFD4E5827, 0xC8984306, 0xB49DF0B7, 0x8A80AF22};

protected:
    ~IPlugEditListener() = default;
};
