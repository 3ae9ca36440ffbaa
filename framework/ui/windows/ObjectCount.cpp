/*
 * Keeps one atomic count of objects for the module; relaxed ordering keeps the number exact but
 * orders no other memory access.
 */
#include "framework/ui/windows/ObjectCount.h"

#include <atomic>

namespace {
std::atomic<int32> objectCount{0};
}

FUnknown* incrementObjectCount(FUnknown* object) {
    objectCount.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void decrementObjectCount() {
    objectCount.fetch_sub(1, std::memory_order_relaxed);
}

int32 getObjectCount() {
    return objectCount.load(std::memory_order_relaxed);
}
