#pragma once

#include "framework/object/CmObject.h"

// Memory from the C library's allocator, as an object that can be made by class name. The shared
// and the locked allocator are the same service under their own names; each class has one
// process-wide instance.
class FAllocator : public CmObject {
    CM_DECLARE_CLASS(FAllocator, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FAllocator)
public:
    FAllocator() = default;

    // Null when the system has no memory; size 0 answers null or a block that must be freed.
    void* allocate(uint32 size);
    // The C library's reallocation: contents kept up to the smaller size; null memory allocates.
    void* reallocate(void* memory, uint32 size);
    // Null is ignored.
    bool free(void* memory);

    static FAllocator& getInstance();
};

class FSharedAllocator : public FAllocator {
    CM_DECLARE_CLASS(FSharedAllocator, FAllocator)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FSharedAllocator)
public:
    static FSharedAllocator& getInstance();
};

class FLockedAllocator : public FAllocator {
    CM_DECLARE_CLASS(FLockedAllocator, FAllocator)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FLockedAllocator)
public:
    static FLockedAllocator& getInstance();
};
