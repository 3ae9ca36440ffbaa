#include "framework/foundation/FObjectPool.h"

#include "framework/foundation/FScopedLock.h"

#include <cstdint>
#include <cstdlib>

namespace {

void*& link(void* object) {
    return *static_cast<void**>(object);
}

// Whole pointers, so that every object of a chunk is aligned for its link.
int32 roundedObjectSize(int32 size) {
    constexpr int32 unit = int32(sizeof(void*));
    if (size <= unit) return unit;
    if (size > INT32_MAX - (unit - 1)) return INT32_MAX / unit * unit;
    return (size + unit - 1) / unit * unit;
}

} // namespace

FObjectPool::FObjectPool(int32 objectsPerChunk, int32 size)
    : perChunk(objectsPerChunk < 1 ? 1 : objectsPerChunk), objectSize(roundedObjectSize(size)) {}

FObjectPool::~FObjectPool() {
    for (int32 i = 0; i < chunks.getCount(); ++i)
        std::free(chunks.at(i));
}

void* FObjectPool::allocate() {
    FScopedLock hold(lock);
    if (!freeList) {
        const uint64 bytes = uint64(perChunk) * uint64(objectSize);
        if (bytes > SIZE_MAX) return nullptr;
        auto* chunk = static_cast<uint8*>(std::malloc(size_t(bytes)));
        if (!chunk) return nullptr;
        if (!chunks.add(chunk)) {
            std::free(chunk);
            return nullptr;
        }
        // Threaded in address order, so a new chunk hands out ascending addresses.
        for (int32 i = 0; i < perChunk; ++i)
            link(chunk + size_t(i) * size_t(objectSize)) =
                i + 1 < perChunk ? chunk + size_t(i + 1) * size_t(objectSize) : nullptr;
        freeList = chunk;
    }
    void* object = freeList;
    freeList = link(object);
    return object;
}

void FObjectPool::free(void* object) {
    if (!object) return;
    FScopedLock hold(lock);
    link(object) = freeList;
    freeList = object;
}

int32 FObjectPool::countChunks() {
    FScopedLock hold(lock);
    return chunks.getCount();
}
