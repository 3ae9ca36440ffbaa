#pragma once

#include "framework/object/CmBitSet.h"

// Hands out unique identifiers from base upwards and takes them back: a set bit means the
// identifier base + index is in use. The set grows by growth bits whenever every bit is taken.
class FIDSet : public CmBitSet {
    CM_DECLARE_CLASS(FIDSet, CmBitSet)
    CM_DECLARE_CLONE(FIDSet)
public:
    // Answered by allocate when no identifier is left.
    static constexpr int32 kNoID = -1;

    FIDSet(int32 base, int32 growth);

    // The lowest free identifier, now taken; kNoID when the set cannot grow any further (or
    // the identifier would pass the int32 range).
    int32 allocate();
    // Frees an identifier; one outside the set (below base, or never handed out past its end)
    // is ignored.
    void release(int32 identifier);
    using CmBitSet::release;

    int32 getBase() const { return base; }
    int32 getGrowth() const { return growth; }

private:
    int32 base;
    int32 growth;
};
