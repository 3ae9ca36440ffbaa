#pragma once

#include "framework/foundation/FUnknown.h"

// A counted list of component objects that a component asks the host for; the list holds one
// reference on each entry.
class IList : public FUnknown {
public:
    virtual int32 getCount() = 0;
    // No reference added; null outside the list.
    virtual FUnknown* getAt(int32 index) = 0;
    virtual void add(FUnknown* object) = 0;
    // Nothing for an object that is not in the list.
    virtual void remove(FUnknown* object) = 0;

    static constexpr FUID iid{0x8E8562D8, 0x67F54576, 0x817561CF, 0xC2B134E3};

protected:
    ~IList() = default;
};
