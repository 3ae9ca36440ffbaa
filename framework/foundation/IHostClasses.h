#pragma once

#include "framework/foundation/FUnknown.h"

// Lets components ask the host for objects by class identifier.
class IHostClasses : public FUnknown {
public:
    // kResultOk with the object in *obj, or kResultFalse and null when no class matches.
    virtual int32 createInstance(const TUID cid, FUnknown** obj) = 0;

    static constexpr FUID iid{0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B};

protected:
    ~IHostClasses() = default;
};
