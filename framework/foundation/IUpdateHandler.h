#pragma once

#include "framework/foundation/FUnknown.h"

class IDependent;

// Dependencies and change notification for objects known only through interfaces. Every
// operation answers kResultFalse for an object without identity, else kResultOk.
class IUpdateHandler : public FUnknown {
public:
    virtual int32 addDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual int32 removeDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual int32 changed(FUnknown* object, int32 message) = 0;
    virtual int32 deferChanged(FUnknown* object, int32 message) = 0;

    static constexpr FUID iid{0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37};

protected:
    ~IUpdateHandler() = default;
};
