#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"

// The life cycle of a created component (a service among them): 0 from initialize means it
// started, 0 from terminate that it stopped.
class IComponentBase : public FUnknown {
public:
    virtual int32 initialize(FUnknown* context) = 0;
    virtual int32 terminate() = 0;

    static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};

protected:
    ~IComponentBase() = default;
};
