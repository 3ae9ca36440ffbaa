#pragma once

#include "framework/foundation/FUnknown.h"

// The host's memory service for components loaded at run time.
class IMemoryAllocator : public FUnknown {
public:
    // Null when the system has no memory.
    virtual void* allocate(uint32 size) = 0;
    // Contents kept up to the smaller size; null memory allocates.
    virtual void* reallocate(void* memory, uint32 size) = 0;
    // Null is ignored.
    virtual void free(void* memory) = 0;

    static constexpr FUID iid{0x306627A6, 0x94D04879, 0x828E0215, 0x647EA9A3};

protected:
    ~IMemoryAllocator() = default;
};
