#pragma once

#include "framework/foundation/FLock.h"
#include "framework/foundation/FTypes.h"

// Recycles equal-sized blocks: up to maximum freed blocks are kept for the next get instead of
// going back to the system. Any thread may use it. Blocks come from the C library's allocator, so
// they are aligned for any type; blocks put back must come from the same cache.
class FBlockCache {
public:
    // Blocks are at least a pointer wide, since a kept block holds the link to the next one.
    FBlockCache(int32 maximum, int32 blockSize);
    ~FBlockCache();
    FBlockCache(const FBlockCache&) = delete;
    FBlockCache& operator=(const FBlockCache&) = delete;

    // The block put back last, or a new one; null when the system has no memory.
    void* get();
    // Keeps the block while fewer than maximum are kept, else frees it; null is ignored.
    void put(void* block);

    int32 getMaximum() const { return maximum; }
    int32 getBlockSize() const { return blockSize; }
    int32 countKept();

private:
    int32 maximum;
    int32 blockSize;
    int32 kept = 0;
    void* freeList = nullptr;
    FLock lock{"FLock"};
};
