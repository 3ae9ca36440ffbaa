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
