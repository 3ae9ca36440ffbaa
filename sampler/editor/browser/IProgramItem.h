#pragma once

#include "framework/foundation/FUnknown.h"

// Marks an item that stands for one or more sampler programs.
class IProgramItem : public FUnknown {
public:
    static constexpr FUID iid{0x543E03A4, 0x9D024DE6, 0xBB53BF7B, 0xF14B3D68};

protected:
    ~IProgramItem() = default;
};
