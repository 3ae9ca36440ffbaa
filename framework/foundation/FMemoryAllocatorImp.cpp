#include "framework/foundation/FMemoryAllocatorImp.h"

#include "framework/foundation/FHostClasses.h"

#include <cstdlib>

namespace {

// The destructor is protected: the instance is never destroyed through an interface.
struct GlobalMemoryAllocator final : FMemoryAllocatorImp {};
GlobalMemoryAllocator globalMemoryAllocator;

// Components ask the host classes for IMemoryAllocator and get the global instance.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IMemoryAllocator::iid.getData(), FMemoryAllocatorImp::createUnknown); });
    }
} hostClassRegistration;

} // namespace

int32 FMemoryAllocatorImp::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IMemoryAllocator::iid == iid || FUnknown::iid == iid) {
        addRef();
        *obj = static_cast<IMemoryAllocator*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void* FMemoryAllocatorImp::allocate(uint32 size) {
    return std::malloc(size);
}

void* FMemoryAllocatorImp::reallocate(void* memory, uint32 size) {
    return std::realloc(memory, size);
}

void FMemoryAllocatorImp::free(void* memory) {
    std::free(memory);
}

FMemoryAllocatorImp& FMemoryAllocatorImp::getInstance() {
    return globalMemoryAllocator;
}

FUnknown* FMemoryAllocatorImp::createUnknown() {
    return &globalMemoryAllocator;
}
