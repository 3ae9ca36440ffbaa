#include "framework/foundation/FAllocator.h"

#include <cstdlib>

CM_IMPLEMENT_CLASS(FAllocator, CmObject, 0)
CM_IMPLEMENT_CLASS(FSharedAllocator, FAllocator, 0)
CM_IMPLEMENT_CLASS(FLockedAllocator, FAllocator, 0)

namespace {
// Made after the class records above, which live in this unit too.
FAllocator globalAllocator;
FSharedAllocator globalSharedAllocator;
FLockedAllocator globalLockedAllocator;
} // namespace

void* FAllocator::allocate(uint32 size) {
    return std::malloc(size);
}

void* FAllocator::reallocate(void* memory, uint32 size) {
    return std::realloc(memory, size);
}

bool FAllocator::free(void* memory) {
    std::free(memory);
    return true;
}

FAllocator& FAllocator::getInstance() {
    return globalAllocator;
}

FSharedAllocator& FSharedAllocator::getInstance() {
    return globalSharedAllocator;
}

FLockedAllocator& FLockedAllocator::getInstance() {
    return globalLockedAllocator;
}
