/*
 * Supplies the engine's heap blocks, sample and stream buffers, and reference-counted bulk blocks,
 * and reads the system's memory figures. Each allocation routine has its own release routine, and
 * the two must be paired. A bulk block hands out room from front to back and counts its holders;
 * the last release unmaps all of it at once. The only state shared between calls is the sticky
 * allocation-failure flag.
 */
#include "sampler/dsp/CountedMemory.h"

#include "platform/PlatMemory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Set on any thread, read by the loading thread; relaxed is enough for a sticky flag.
std::atomic<bool> allocFailure{false};
} // namespace

void* countedNew(size_t bytes) {
    return ::operator new(bytes);
}

void countedDelete(void* block) {
    ::operator delete(block);
}

void* allocNoThrow(size_t bytes) {
    void* block = ::operator new(bytes, std::nothrow);
    if (!block) allocFailure.store(true, std::memory_order_relaxed);
    return block;
}

void freeNoThrow(void* block) {
    ::operator delete(block, std::nothrow);
}

// Reads and clears in one atomic step, so a failure recorded by another thread in between is not
// lost.
bool takeAllocFailure() {
    return allocFailure.exchange(false, std::memory_order_relaxed);
}

BulkBlock* BulkBlock::create(size_t bytes) {
    // The header lies at the start of its own pages, so used begins behind it and placed objects
    // cannot overwrite it.
    const size_t head = roomFor(sizeof(BulkBlock));
    if (bytes > SIZE_MAX - head) throw std::bad_alloc();
    const size_t total = plat::hugePageBytes(head + bytes);
    void* pages = total ? plat::mapHugePages(total) : nullptr;
    if (!pages) throw std::bad_alloc();
    BulkBlock* block = new (pages) BulkBlock(total);
    block->used = head;
    return block;
}

void* BulkBlock::place(size_t bytes) {
    const size_t room = roomFor(bytes);
    // The first test catches bytes so large that rounding up wrapped around. For 100 bytes, room
    // is 128.
    if (room < bytes || room > mapped - used) throw std::bad_alloc();
    void* at = reinterpret_cast<unsigned char*>(this) + used;
    used += room;
    return at;
}

void BulkBlock::release() {
    if (--holders > 0) return;
    // The size is stored inside the pages about to go, so it is copied out before the destructor
    // and the unmapping.
    const size_t total = mapped;
    this->~BulkBlock();
    plat::unmapHugePages(this, total);
}

void* bulkNew(BulkBlock& block, size_t bytes) {
    if (bytes > SIZE_MAX - 64) throw std::bad_alloc();
    // The 64 bytes in front hold the pointer back to the block and keep the object on a 64-byte
    // boundary. An object of 100 bytes takes 192.
    auto* at = static_cast<unsigned char*>(block.place(bytes + 64));
    *reinterpret_cast<BulkBlock**>(at) = &block;
    // Counted only after place has succeeded, so a throw leaves the holder count unchanged.
    block.retain();
    return at + 64;
}

// Runs no destructor and makes no room for reuse; it only drops the object's hold on the block.
void bulkDelete(void* object) {
    if (!object) return;
    BulkBlock* block = *reinterpret_cast<BulkBlock**>(static_cast<unsigned char*>(object) - 64);
    block->release();
}

float* allocSampleBuffer(int64_t frames) {
    if (frames <= 0) return nullptr;
    // Sizes are computed in 64 bits; what the address space cannot hold is an exhausted heap.
    if (static_cast<uint64_t>(frames) > SIZE_MAX / sizeof(float)) throw std::bad_alloc();
    return static_cast<float*>(::operator new(static_cast<size_t>(frames) * sizeof(float)));
}

void freeSampleBuffer(float* buffer) {
    ::operator delete(buffer);
}

// Stream buffers start on a page, as the page cache's pages do: the kernel's copy of a read into
// one then runs with source and destination equally aligned.
constexpr std::align_val_t kStreamBufferAlignment{4096};

unsigned char* allocStreamBuffer(size_t bytes) {
    return static_cast<unsigned char*>(::operator new(bytes, kStreamBufferAlignment));
}

// Memory from an aligned new must go back through the delete with the same alignment, so these
// buffers cannot go to freeSampleBuffer.
void freeStreamBuffer(unsigned char* buffer) {
    if (buffer) ::operator delete(buffer, kStreamBufferAlignment);
}

bool readMemoryStatistics(VsMemoryStatistics& stats) {
    plat::MemoryStatistics plain;
    if (!plat::readMemoryBasics(plain)) return false;
    stats.pageSize = plain.pageSize;
    stats.physicalBytes = plain.physicalBytes;
    // If this second step fails, the page size and physical size are already filled in although
    // the result is false.
    if (!plat::readMemoryPages(plain)) return false;
    stats.freePages = plain.freePages;
    stats.activePages = plain.activePages;
    stats.inactivePages = plain.inactivePages;
    return true;
}

uint64_t getFreeMemory() {
    VsMemoryStatistics stats;
    if (!readMemoryStatistics(stats)) return 0;
    return stats.freePages * stats.pageSize;
}

void releaseFreeMemory() {
    plat::releaseFreeHeap();
}

bool isMemoryLow() {
    return false;
}
