#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmTArray.h"

// Hands out equal-sized objects carved from chunks of perChunk objects; freed objects are reused
// before a new chunk is made. Any thread may use it. Objects are aligned for pointers; all memory
// goes back to the system only when the pool is destroyed.
class FObjectPool {
public:
    // The object size is rounded up to a whole number of pointers (a free object holds the link to
    // the next one); a chunk holds at least one object.
    FObjectPool(int32 perChunk, int32 objectSize);
    ~FObjectPool();
    FObjectPool(const FObjectPool&) = delete;
    FObjectPool& operator=(const FObjectPool&) = delete;

    // Null when a new chunk cannot be made.
    void* allocate();
    // The object must come from this pool; null is ignored.
    void free(void* object);

    int32 getPerChunk() const { return perChunk; }
    int32 getObjectSize() const { return objectSize; }
    int32 countChunks();

private:
    int32 perChunk;
    int32 objectSize;
    void* freeList = nullptr;
    CmTArray<void*> chunks{0, 10};
    FLock lock{"FLock"};
};
