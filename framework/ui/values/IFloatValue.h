#pragma once

#include "framework/foundation/FUnknown.h"

// The display precision of a float value.
class IFloatValue : public FUnknown {
public:
    virtual void setPrecision(int32 digits) = 0;
    virtual int32 getPrecision() const = 0;

    static constexpr FUID iid{0x86F79E00, 0x9B904F30, 0xAA215FA9, 0xFE4724BE};

protected:
    ~IFloatValue() = default;
};
