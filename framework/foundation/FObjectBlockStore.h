#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmTArray.h"

// A block of 65,535 equal-sized elements. Elements are handed out first from the untouched part
// (the first counter marks how far it has been used), then from a stack of freed element indexes
// in the index table (the second counter is its depth).
class FObjectBlock {
public:
    static constexpr int32 kElements = 65535;

    // The element size must be positive; isValid tells whether the memory could be made.
    explicit FObjectBlock(int16 elementSize);
    ~FObjectBlock();
    FObjectBlock(const FObjectBlock&) = delete;
    FObjectBlock& operator=(const FObjectBlock&) = delete;

    bool isValid() const { return indexTable && memory; }
    // Null when every element is in use.
    void* allocate();
    // False, with nothing changed, for memory that is not an element of this block.
    bool free(void* element);
    bool contains(const void* element) const;
    int32 countInUse() const { return int32(untouched) - int32(freed); }

private:
    uint16* indexTable = nullptr;
    uint8* memory = nullptr;
    // Elements handed out from the untouched part so far.
    uint16 untouched = 0;
    // Freed element indexes stacked in the index table.
    uint16 freed = 0;
    int16 elementSize;
};

// A store of equal-sized elements in object blocks: made with one block, it adds a block whenever
// all are full, and frees every block when it goes. Element sizes are rounded up to whole
// pointers, so elements are aligned for pointers. Any thread may use it.
class FObjectBlockStore {
public:
    // An element size of 0 or less counts as one pointer; one that cannot be rounded within 16
    // bits makes a store that hands out nothing.
    explicit FObjectBlockStore(int32 elementSize);
    ~FObjectBlockStore();
    FObjectBlockStore(const FObjectBlockStore&) = delete;
    FObjectBlockStore& operator=(const FObjectBlockStore&) = delete;

    // Null when no block has room and none can be made.
    void* allocate();
    // False for memory that is not an element of this store.
    bool free(void* element);

    int32 getElementSize() const { return elementSize; }
    int32 countBlocks();

private:
    // Appends a new block; null when it cannot be made.
    FObjectBlock* addBlock();

    FLock lock{"FLock"};
    int16 elementSize;
    CmTArray<FObjectBlock*> blocks{0, 10};
};
