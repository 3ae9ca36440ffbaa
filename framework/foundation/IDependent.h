#pragma once

#include "framework/foundation/FUnknown.h"

// An object that hears of changes of the objects it observes through the update handler.
class IDependent : public FUnknown {
public:
    // The changed object is the identity the update handler keeps for it.
    virtual void update(FUnknown* changedObject, int32 message) = 0;

    static constexpr FUID iid{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};

protected:
    ~IDependent() = default;
};
