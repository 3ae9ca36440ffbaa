#pragma once

#include "framework/foundation/FUnknown.h"

// Marks an object as a memory stream; it has no operations of its own.
class IMemoryStream : public FUnknown {
public:
    static constexpr FUID iid{0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF};

protected:
    ~IMemoryStream() = default;
};
