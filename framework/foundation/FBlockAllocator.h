#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmTArray.h"

// Hands out pieces of any size from large blocks, reusing freed pieces first fit: a free piece
// that is much larger than asked is split, two free neighbours are merged when an allocation walks
// over them. Each piece is an 8-byte header and its bytes; sizes are rounded up to whole 8 bytes,
// so every piece is 8-byte aligned. Any thread may use it. Blocks go back to the system only when
// the allocator is destroyed.
class FBlockAllocator {
public:
    struct Block {
        int32 size;
        void* memory;
        bool operator==(const Block&) const = default;
    };

    // The size of the first block; later blocks double until a request fits in half of one.
    explicit FBlockAllocator(int32 firstBlockSize);
    ~FBlockAllocator();
    FBlockAllocator(const FBlockAllocator&) = delete;
    FBlockAllocator& operator=(const FBlockAllocator&) = delete;

    // Size 0 gets a piece of its own like any other. Null for a negative size or when no block
    // can be made.
    void* allocate(int32 size);
    // The memory must come from this allocator; null is ignored.
    void free(void* memory);

    int32 countBlocks();
    Block getBlock(int32 index);
    int32 getNextBlockSize();

private:
    CmTArray<Block> blocks{0, 10};
    int32 nextBlockSize;
    FLock lock{"FLock"};
};
