#include "framework/foundation/FLockFreeQueue.h"

FLockFreeQueue::FLockFreeQueue(int32 capacity, Dispose disposeItem)
    : CmTLockFreeQueue<void*>(capacity), dispose(disposeItem) {}

// Runs on the consumer's side: nobody may put items in while the queue goes.
FLockFreeQueue::~FLockFreeQueue() {
    void* item = nullptr;
    while (takeFirst(item)) {
        if (!item) break;
        if (dispose) dispose(item);
    }
}
