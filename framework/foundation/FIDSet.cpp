#include "framework/foundation/FIDSet.h"

#include <algorithm>

FIDSet::FIDSet(int32 base_, int32 growth_) : CmBitSet(growth_), base(base_), growth(growth_) {}

int32 FIDSet::allocate() {
    int32 index = findFirstClear();
    if (index < 0) {
        // Every bit is taken (or there are none): the first new bit is the old size.
        index = getBitSize();
        if (index > kMaxIndex) return kNoID;
        int64 grown = std::min<int64>(int64(index) + std::max(growth, 1), INT32_MAX);
        setBitSize(int32(grown));
    }
    if (int64(base) + index > INT32_MAX) return kNoID;
    setBit(index);
    if (!testBit(index)) return kNoID;
    return base + index;
}

void FIDSet::release(int32 identifier) {
    int64 index = int64(identifier) - base;
    if (index < 0 || index >= getBitSize()) return;
    clearBit(int32(index));
}
