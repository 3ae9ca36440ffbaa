#include "framework/foundation/FBlockAllocator.h"

#include "framework/foundation/FScopedLock.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Size 0 marks the untouched rest of a block.
struct PieceHeader {
    int32 size;
    uint8 inUse;
    uint8 reserved[3];
};
static_assert(sizeof(PieceHeader) == 8);

constexpr int32 kHeader = int32(sizeof(PieceHeader));
constexpr int32 kUnit = 8;
// Small enough that a piece and its header, and the doubling, stay within int32.
constexpr int32 kLargestPiece = INT32_MAX / 2 - kHeader;

PieceHeader* headerAt(uint8* memory, int64 offset) {
    return reinterpret_cast<PieceHeader*>(memory + offset);
}

void* take(PieceHeader* header) {
    header->inUse = 1;
    return reinterpret_cast<uint8*>(header) + kHeader;
}

} // namespace

FBlockAllocator::FBlockAllocator(int32 firstBlockSize) : nextBlockSize(firstBlockSize) {}

FBlockAllocator::~FBlockAllocator() {
    for (int32 i = 0; i < blocks.getCount(); ++i)
        std::free(blocks.at(i).memory);
}

void* FBlockAllocator::allocate(int32 size) {
    if (size < 0 || size > kLargestPiece) return nullptr;
    // A piece of size 0 would read as untouched space and be handed out again; odd sizes would
    // leave the next header unaligned.
    const int32 n = size == 0 ? kUnit : (size + kUnit - 1) / kUnit * kUnit;
    FScopedLock hold(lock);

    for (int32 i = 0; i < blocks.getCount(); ++i) {
        const Block& block = blocks.at(i);
        auto* memory = static_cast<uint8*>(block.memory);
        PieceHeader* candidate = nullptr;
        for (int64 offset = 0; block.size - offset >= int64(n) + kHeader;) {
            PieceHeader* piece = headerAt(memory, offset);
            if (piece->size == 0) {
                piece->size = n;
                return take(piece);
            }
            if (piece->inUse) {
                candidate = nullptr;
            } else if (piece->size >= n) {
                if (piece->size > 2 * int64(n)) {
                    PieceHeader* rest = headerAt(memory, offset + kHeader + n);
                    *rest = PieceHeader{piece->size - n - kHeader, 0, {0, 0, 0}};
                    piece->size = n;
                }
                return take(piece);
            } else if (candidate && int64(candidate->size) + piece->size + kHeader >= n) {
                candidate->size += piece->size + kHeader;
                return take(candidate);
            } else {
                candidate = piece;
            }
            offset += kHeader + int64(piece->size);
        }
    }

    // Computed wide: doubling a large size must not wrap.
    int64 bytes = nextBlockSize > 0 ? nextBlockSize : 2 * (kHeader + kUnit);
    while (bytes / 2 < n)
        bytes *= 2;
    if (bytes > INT32_MAX) return nullptr;
    nextBlockSize = int32(bytes);
    auto* memory = static_cast<uint8*>(std::calloc(size_t(bytes), 1));
    if (!memory) return nullptr;
    if (!blocks.add(Block{int32(bytes), memory})) {
        std::free(memory);
        return nullptr;
    }
    PieceHeader* first = headerAt(memory, 0);
    first->size = n;
    return take(first);
}

void FBlockAllocator::free(void* memory) {
    if (!memory) return;
    FScopedLock hold(lock);
    reinterpret_cast<PieceHeader*>(static_cast<uint8*>(memory) - kHeader)->inUse = 0;
}

int32 FBlockAllocator::countBlocks() {
    FScopedLock hold(lock);
    return blocks.getCount();
}

FBlockAllocator::Block FBlockAllocator::getBlock(int32 index) {
    FScopedLock hold(lock);
    return index >= 0 && index < blocks.getCount() ? blocks.at(index) : Block{0, nullptr};
}

int32 FBlockAllocator::getNextBlockSize() {
    FScopedLock hold(lock);
    return nextBlockSize;
}
