#include "framework/foundation/FFixedBlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

void FFixedBlockPool::init(int most, size_t size) {
    destroy();
    std::lock_guard<FLock> guard(lock);
    maxFree = std::max(most, 0);
    blockSize = std::max(size, sizeof(Block));
}

void FFixedBlockPool::destroy() {
    std::lock_guard<FLock> guard(lock);
    while (head) {
        Block* next = head->next;
        std::free(head);
        head = next;
    }
    freeCount.store(0, std::memory_order_relaxed);
}

void* FFixedBlockPool::allocate() {
    // An empty list is seen without the lock: it only decides whether to try the list.
    if (freeCount.load(std::memory_order_relaxed) > 0) {
        std::lock_guard<FLock> guard(lock);
        if (Block* block = head) {
            head = block->next;
            freeCount.fetch_sub(1, std::memory_order_relaxed);
            return block;
        }
    }
    return std::malloc(blockSize);
}

void FFixedBlockPool::release(void* block) {
    if (!block) return;
    {
        std::lock_guard<FLock> guard(lock);
        if (freeCount.load(std::memory_order_relaxed) < maxFree) {
            auto* kept = static_cast<Block*>(block);
            kept->next = head;
            head = kept;
            freeCount.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    std::free(block);
}
