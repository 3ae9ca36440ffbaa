#pragma once

#include <cstddef>
#include <cstdint>

// Process-wide allocation routines of the engine: the pair every engine object is made and
// released with, sample and streaming buffers, a non-throwing allocation whose failure the sample
// loaders poll, and the free physical memory that sizes the preload budget.

// A new block; an exhausted heap throws std::bad_alloc.
void* countedNew(size_t bytes);
void countedDelete(void* block);

// A new block or null; a failure sets the allocation-failure flag.
void* allocNoThrow(size_t bytes);
void freeNoThrow(void* block);
// The allocation-failure flag, cleared.
bool takeAllocFailure();

// Null for 0 frames; throws std::bad_alloc for counts whose byte size does not fit.
float* allocSampleBuffer(int64_t frames);
void freeSampleBuffer(float* buffer);
unsigned char* allocStreamBuffer(size_t bytes);
void freeStreamBuffer(unsigned char* buffer);

// Asks for every cache line of an object that is about to be written, so that the misses of a
// cold object overlap with the work before it is used; a hint, free to ignore.
// The lines counted from the one the object starts in, so an object that does not start a line
// has its last line asked for too.
inline void prefetchForWrite(const void* object, size_t bytes) {
    if (!object) return;
    const uintptr_t from = reinterpret_cast<uintptr_t>(object);
    const char* at = reinterpret_cast<const char*>(from & ~uintptr_t(63));
    const size_t span = size_t(from & 63) + bytes;
    // Not __builtin_prefetch: g++ drops it where the address comes from a load it inlines.
    for (size_t offset = 0; offset < span; offset += 64)
        asm volatile("prefetcht0 %0" : : "m"(at[offset]));
}

// One block for objects that are made together and live as long as each other (an engine's
// voices and what each of them holds), in huge pages where the system allows, so that touching it
// the first time costs a few faults instead of one per 4 KB page. Objects are placed in order and
// never freed one by one: the block goes when its maker and every object made by bulkNew have
// let go of it. Main thread only.
class BulkBlock {
public:
    // Room place() takes for bytes.
    static constexpr size_t roomFor(size_t bytes) { return (bytes + 63) / 64 * 64; }
    // A block with bytes of room, held by its maker; throws std::bad_alloc without the memory.
    static BulkBlock* create(size_t bytes);
    BulkBlock(const BulkBlock&) = delete;
    BulkBlock& operator=(const BulkBlock&) = delete;

    // Zeroed bytes on a 64-byte boundary; throws std::bad_alloc when the block is full.
    void* place(size_t bytes);
    void retain() { holders++; }
    void release();

private:
    BulkBlock(size_t total) : mapped(total) {}
    size_t mapped;
    size_t used = 0;
    int64_t holders = 1;
};

// Room of an object made by bulkNew.
constexpr size_t bulkRoomFor(size_t bytes) {
    return BulkBlock::roomFor(bytes) + 64;
}
// An object placed in the block that holds the block until bulkDelete gives it back.
void* bulkNew(BulkBlock& block, size_t bytes);
void bulkDelete(void* object);

// Bytes of free physical memory; 0 when the machine does not tell.
uint64_t getFreeMemory();
// Returns the free pages of the heap to the system, after many objects were replaced at once (a
// bank's programs). Never on the audio thread.
void releaseFreeMemory();
bool isMemoryLow();

// The memory statistics record, filled in two steps as the engine reads it.
struct VsMemoryStatistics {
    uint64_t pageSize = 0;
    uint64_t physicalBytes = 0;
    uint64_t freePages = 0;
    uint64_t activePages = 0;
    uint64_t inactivePages = 0;
};
bool readMemoryStatistics(VsMemoryStatistics& stats);
