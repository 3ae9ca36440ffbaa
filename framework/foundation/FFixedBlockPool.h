#pragma once

#include "framework/foundation/FLock.h"

#include <atomic>
#include <cstddef>

// A recycling pool of equal memory blocks: released blocks are kept (up to a maximum) and handed
// out again, so that a thread that makes and drops many small objects stays off the allocator
// once warm. Thread-safe; the free list is taken under a recursive lock.
class FFixedBlockPool {
public:
    FFixedBlockPool() = default;
    FFixedBlockPool(const FFixedBlockPool&) = delete;
    FFixedBlockPool& operator=(const FFixedBlockPool&) = delete;
    ~FFixedBlockPool() { destroy(); }

    // An empty pool that keeps at most maxFree blocks of blockSize bytes (at least a pointer's).
    void init(int maxFree, size_t blockSize);
    // Frees every kept block.
    void destroy();

    // A kept block when there is one, else a new one; null when memory is out.
    void* allocate();
    // Keeps the block while fewer than the maximum are kept, else frees it; nothing for null.
    void release(void* block);

    int countFree() const { return freeCount.load(std::memory_order_relaxed); }
    size_t getBlockSize() const { return blockSize; }

private:
    struct Block {
        Block* next;
    };
    FLock lock{"FFixedBlockPool"};
    Block* head = nullptr;
    std::atomic<int> freeCount{0};
    int maxFree = 0;
    size_t blockSize = sizeof(Block);
};
