#include "framework/foundation/FBlockCache.h"

#include "framework/foundation/FScopedLock.h"

#include <cstdlib>

namespace {
// A kept block's first word links to the next kept block.
void*& link(void* block) {
    return *static_cast<void**>(block);
}
} // namespace

FBlockCache::FBlockCache(int32 maximumKept, int32 size)
    : maximum(maximumKept), blockSize(size < int32(sizeof(void*)) ? int32(sizeof(void*)) : size) {}

FBlockCache::~FBlockCache() {
    while (freeList) {
        void* block = freeList;
        freeList = link(block);
        std::free(block);
    }
}

// The list is looked at only under the lock: a test outside it could pass on a list another
// thread empties before this one takes its head.
void* FBlockCache::get() {
    {
        FScopedLock hold(lock);
        if (void* block = freeList) {
            freeList = link(block);
            --kept;
            return block;
        }
    }
    return std::malloc(size_t(blockSize));
}

void FBlockCache::put(void* block) {
    if (!block) return;
    {
        FScopedLock hold(lock);
        if (kept < maximum) {
            link(block) = freeList;
            freeList = block;
            ++kept;
            return;
        }
    }
    std::free(block);
}

int32 FBlockCache::countKept() {
    FScopedLock hold(lock);
    return kept;
}
