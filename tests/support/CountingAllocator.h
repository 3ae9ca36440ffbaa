#pragma once

// Counts this thread's heap allocations while a check runs; every allocation still goes to malloc.
// Replaces the global allocation functions: include it in one file of a test program only.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace countingallocator {
inline thread_local bool countAllocations = false;
inline thread_local int allocationCount = 0;
} // namespace countingallocator

// The thread sanitizer's runtime defines these functions itself and cannot share them: under it
// nothing is counted, and the plain build makes the check.
#if defined(__SANITIZE_THREAD__)
#define SAMPLER_COUNTING_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SAMPLER_COUNTING_ALLOCATOR 0
#endif
#endif
#ifndef SAMPLER_COUNTING_ALLOCATOR
#define SAMPLER_COUNTING_ALLOCATOR 1
#endif

#if SAMPLER_COUNTING_ALLOCATOR
// Every form is replaced, so no block from a sanitizer's allocator meets this free or back.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (countingallocator::countAllocations) countingallocator::allocationCount++;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* block = ::operator new(size, std::nothrow)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
#endif
