#pragma once

#include "framework/foundation/IMemoryAllocator.h"

// The one IMemoryAllocator of the process, over the C library's allocator. It lives for the
// whole process, so its references count nothing. Components get it from the host classes.
class FMemoryAllocatorImp : public IMemoryAllocator {
public:
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    void* allocate(uint32 size) override;
    void* reallocate(void* memory, uint32 size) override;
    void free(void* memory) override;

    static FMemoryAllocatorImp& getInstance();
    // The host-class create function: the global instance.
    static FUnknown* createUnknown();

protected:
    ~FMemoryAllocatorImp() = default;
};
