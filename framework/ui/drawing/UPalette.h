#pragma once

#include "framework/ui/drawing/UAbstractPalette.h"

#include <vector>

// The shared palette of an indexed colour space: entries with a reference count each. Entries
// start unset (0xFFFFFFFF) with count 0; the changed flag tells a platform realisation to push
// the table again.
class UPalette : public UAbstractPalette {
    CM_DECLARE_CLASS(UPalette, UAbstractPalette)
    CM_DECLARE_CLONE(UPalette)
public:
    using UAbstractPalette::decRef;
    using UAbstractPalette::incRef;

    static constexpr int32 kUnset = int32(0xFFFFFFFF);

    UPalette() { allocate(256); }
    explicit UPalette(int32 entryCount) { allocate(entryCount); }
    UPalette(const UPalette& other) = default;
    UPalette& operator=(const UPalette&) = delete;

    // Fresh entries, unset with count 0; nothing for a count of 0 or less.
    void allocate(int32 entryCount);

    void realize() override {}
    void* getPlatformPalette() override {
        realize();
        return platformPalette;
    }
    int32 getCount() override { return count; }
    int32 getUsedCount() override;
    int32 getEntry(int32 index) override { return inRange(index) ? colors[size_t(index)] : 0; }
    // Leaves the colour as it is.
    bool getColor(int32 index, UColor& out) override { return true; }
    int32 findEntry(int32 color) override;
    // 0 without a reference when no entry holds the colour.
    int32 allocColor(int32 color) override;
    int32 releaseColor(int32 color) override;
    int32 setEntryAndRef(int32 color, int32 index) override;
    void setEntry(int32 color, int32 index, int32 entryCount) override;
    int32 getRefCount(int32 index) override { return inRange(index) ? counts[size_t(index)] : 0; }
    int32 incRef(int32 index) override;
    int32 decRef(int32 index) override;

    bool isChanged() const { return changed; }
    void setChanged(bool state) { changed = state; }

private:
    bool inRange(int32 index) const { return uint32(index) < uint32(count); }
    void store(int32 color, int32 index);

    std::vector<int32> colors;
    std::vector<int32> counts;
    int32 count = 0;
    bool changed = false;
    void* platformPalette = nullptr;
};
