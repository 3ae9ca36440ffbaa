#pragma once

#include "framework/foundation/CmTLockFreeQueue.h"

// The lock-free queue of untyped pointers. Its disposal callback receives, in order, every item
// still queued when the queue is destroyed, up to the first null item.
class FLockFreeQueue : public CmTLockFreeQueue<void*> {
public:
    using Dispose = void (*)(void* item);

    // dispose may be null: left items are then dropped.
    FLockFreeQueue(int32 capacity, Dispose dispose);
    ~FLockFreeQueue() override;

private:
    Dispose dispose;
};
