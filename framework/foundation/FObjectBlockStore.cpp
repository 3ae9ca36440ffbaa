#include "framework/foundation/FObjectBlockStore.h"

#include "framework/foundation/FScopedLock.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

int16 roundedElementSize(int32 size) {
    constexpr int32 unit = int32(sizeof(void*));
    if (size <= unit) return int16(unit);
    const int64 rounded = (int64(size) + unit - 1) / unit * unit;
    return rounded > INT16_MAX ? int16(0) : int16(rounded);
}

} // namespace

FObjectBlock::FObjectBlock(int16 size) : elementSize(size) {
    if (elementSize <= 0) return;
    indexTable = static_cast<uint16*>(std::malloc(sizeof(uint16) * kElements));
    memory = static_cast<uint8*>(std::malloc(size_t(kElements) * size_t(elementSize)));
}

FObjectBlock::~FObjectBlock() {
    std::free(indexTable);
    std::free(memory);
}

void* FObjectBlock::allocate() {
    if (!isValid()) return nullptr;
    if (freed > 0) return memory + size_t(indexTable[--freed]) * size_t(elementSize);
    if (untouched < kElements) return memory + size_t(untouched++) * size_t(elementSize);
    return nullptr;
}

bool FObjectBlock::contains(const void* element) const {
    if (!isValid() || !element) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(element);
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    if (address < start) return false;
    const std::uintptr_t offset = address - start;
    return offset < std::uintptr_t(untouched) * std::uintptr_t(elementSize) &&
           offset % std::uintptr_t(elementSize) == 0;
}

bool FObjectBlock::free(void* element) {
    if (!contains(element) || freed >= untouched) return false;
    const auto offset = std::uintptr_t(static_cast<uint8*>(element) - memory);
    indexTable[freed++] = uint16(offset / std::uintptr_t(elementSize));
    return true;
}

FObjectBlockStore::FObjectBlockStore(int32 size) : elementSize(roundedElementSize(size)) {
    FScopedLock hold(lock);
    addBlock();
}

FObjectBlockStore::~FObjectBlockStore() {
    for (int32 i = 0; i < blocks.getCount(); ++i)
        delete blocks.at(i);
}

FObjectBlock* FObjectBlockStore::addBlock() {
    if (elementSize <= 0) return nullptr;
    auto* block = new (std::nothrow) FObjectBlock(elementSize);
    if (block && block->isValid() && blocks.add(block)) return block;
    delete block;
    return nullptr;
}

void* FObjectBlockStore::allocate() {
    FScopedLock hold(lock);
    // The newest block is the one most likely to have room.
    for (int32 i = blocks.getCount() - 1; i >= 0; --i)
        if (void* element = blocks.at(i)->allocate()) return element;
    FObjectBlock* block = addBlock();
    return block ? block->allocate() : nullptr;
}

bool FObjectBlockStore::free(void* element) {
    if (!element) return false;
    FScopedLock hold(lock);
    for (int32 i = 0; i < blocks.getCount(); ++i)
        if (blocks.at(i)->free(element)) return true;
    return false;
}

int32 FObjectBlockStore::countBlocks() {
    FScopedLock hold(lock);
    return blocks.getCount();
}
