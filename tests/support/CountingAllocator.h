#pragma once

// Counts this thread's heap allocations while a check runs: operator new in every form and the C
// library's malloc, calloc, realloc, aligned_alloc, memalign and posix_memalign. In the plain tree
// the C library's functions are replaced here (operator new reaches them); under a sanitizer, whose
// runtime owns those functions, its allocator reports each block to a hook. Include it in one file
// of a test program only; a check skips where SAMPLER_COUNTING_ALLOCATOR is 0.

#include <cstddef>

namespace countingallocator {
inline thread_local bool countAllocations = false;
inline thread_local int allocationCount = 0;
inline void count() {
    if (countAllocations) allocationCount++;
}
} // namespace countingallocator

#if defined(__SANITIZE_THREAD__)
#define SAMPLER_COUNTING_HOOK 1
#define SAMPLER_COUNTING_TSAN 1
#elif defined(__SANITIZE_ADDRESS__)
#define SAMPLER_COUNTING_HOOK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SAMPLER_COUNTING_HOOK 1
#define SAMPLER_COUNTING_TSAN 1
#elif __has_feature(address_sanitizer)
#define SAMPLER_COUNTING_HOOK 1
#elif __has_feature(memory_sanitizer)
// Its runtime owns the C library's functions and gives no hook this header relies on.
#define SAMPLER_COUNTING_ALLOCATOR 0
#endif
#endif
#ifndef SAMPLER_COUNTING_HOOK
#define SAMPLER_COUNTING_HOOK 0
#endif
#ifndef SAMPLER_COUNTING_ALLOCATOR
#define SAMPLER_COUNTING_ALLOCATOR 1
#endif

#if SAMPLER_COUNTING_ALLOCATOR && SAMPLER_COUNTING_HOOK
#include <cstdlib>
#include <malloc.h>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace countingallocator {
inline void onMalloc(const volatile void*, std::size_t) {
    count();
}
inline void onFree(const volatile void*) {}
inline const int hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace countingallocator
#if defined(SAMPLER_COUNTING_TSAN)
// The thread sanitizer's aligned forms call no hook; its runtime's own functions are weak and
// reachable under their interceptor names, so these count and pass each call on.
extern "C" {
void* __interceptor_aligned_alloc(std::size_t alignment, std::size_t size);
void* __interceptor_memalign(std::size_t alignment, std::size_t size);
int __interceptor_posix_memalign(void** block, std::size_t alignment, std::size_t size);
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countingallocator::count();
    return __interceptor_aligned_alloc(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    countingallocator::count();
    return __interceptor_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    countingallocator::count();
    return __interceptor_posix_memalign(block, alignment, size);
}
}
#endif
#elif SAMPLER_COUNTING_ALLOCATOR
// The C library's own declarations first, so the definitions below are read as the same functions.
#include <cerrno>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    countingallocator::count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    countingallocator::count();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    countingallocator::count();
    return __libc_realloc(block, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countingallocator::count();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    countingallocator::count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    countingallocator::count();
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* aligned = __libc_memalign(alignment, size);
    if (!aligned) return ENOMEM;
    *block = aligned;
    return 0;
}
}
#endif

#if SAMPLER_COUNTING_ALLOCATOR
#include <cstdlib>
#include <new>
#include <string>

namespace countingallocator {
// The names of the forms this program's counter misses, empty when it sees each: a check of the
// counter itself before a count of 0 is believed.
inline std::string uncountedForms() {
    // Through volatile pointers, so no allocation is optimised away.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    void* (*volatile zeroed)(std::size_t, std::size_t) = std::calloc;
    void* (*volatile resize)(void*, std::size_t) = std::realloc;
    void* (*volatile aligned)(std::size_t, std::size_t) = std::aligned_alloc;
    int (*volatile alignedInto)(void**, std::size_t, std::size_t) = posix_memalign;
    void* (*volatile allocateObject)(std::size_t) = ::operator new;
    void* (*volatile allocateArray)(std::size_t) = ::operator new[];
    void* (*volatile allocateAligned)(std::size_t, std::align_val_t) = ::operator new;
    std::string missed;
    const auto check = [&](const char* name, auto allocation) {
        allocationCount = 0;
        countAllocations = true;
        allocation();
        countAllocations = false;
        if (allocationCount == 0) missed += missed.empty() ? name : std::string(", ") + name;
    };
    check("malloc", [&] { std::free(allocate(24)); });
    check("calloc", [&] { std::free(zeroed(3, 8)); });
    check("realloc", [&] { std::free(resize(nullptr, 24)); });
    check("aligned_alloc", [&] { std::free(aligned(64, 64)); });
    check("posix_memalign", [&] {
        void* block = nullptr;
        if (alignedInto(&block, 64, 24) == 0) std::free(block);
    });
    check("operator new", [&] { ::operator delete(allocateObject(24)); });
    check("operator new[]", [&] { ::operator delete[](allocateArray(24)); });
    check("aligned operator new", [&] { ::operator delete(allocateAligned(24, std::align_val_t(64)), std::align_val_t(64)); });
    return missed;
}
} // namespace countingallocator
#endif
