#pragma once

#include "framework/foundation/FUnknown.h"

class IValue2;

// A component's controller: it offers parameters by name and hears of changes of the values bound
// to it.
class IPlugController : public FUnknown {
public:
    // kResultOk and the parameter without an added reference, or kResultFalse.
    virtual int32 getParameter(const char* name, FUnknown** parameter) = 0;
    virtual void valueChanged(IValue2* value, int32 tag) = 0;

    static constexpr FUID iid{0x0466B781, 0xA08611D5, 0xBECC00A0, 0xC9A636BC};

protected:
    ~IPlugController() = default;
};
