#pragma once

#include "framework/foundation/FUnknown.h"

// Receives a text from the other side of an interface call; the receiver copies it.
class IStringResult : public FUnknown {
public:
    virtual void setText(const char* text) = 0;

    static constexpr FUID iid{0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8};

protected:
    ~IStringResult() = default;
};
