#pragma once

#include "framework/ui/drawing/UAbstractPalette.h"

#include <vector>

// The colour table of a BMP file: filled once by the reader, then only read.
class UDibPalette : public UAbstractPalette {
    CM_DECLARE_CLASS(UDibPalette, UAbstractPalette)
    CM_DECLARE_CLONE(UDibPalette)
public:
    using UAbstractPalette::decRef;
    using UAbstractPalette::incRef;

    // That many black entries; none for a count of 0 or less.
    explicit UDibPalette(int32 entryCount) : entries(size_t(entryCount > 0 ? entryCount : 0), 0) {}
    UDibPalette(const UDibPalette& other) = default;
    UDibPalette& operator=(const UDibPalette&) = delete;

    void realize() override {}
    void* getPlatformPalette() override { return nullptr; }
    int32 getCount() override { return int32(entries.size()); }
    int32 getUsedCount() override { return getCount(); }
    int32 getEntry(int32 index) override { return inRange(index) ? entries[size_t(index)] : 0; }
    bool getColor(int32 index, UColor& out) override;
    int32 findEntry(int32 color) override;
    int32 allocColor(int32 color) override { return -1; }
    int32 releaseColor(int32 color) override { return -1; }
    int32 setEntryAndRef(int32 color, int32 index) override { return 0; }
    void setEntry(int32 color, int32 index, int32 entryCount) override {}
    int32 getRefCount(int32 index) override { return 0; }
    int32 incRef(int32 index) override { return 0; }
    int32 decRef(int32 index) override { return 0; }

    // Filling by the reader; nothing outside the table.
    void set(int32 index, int32 color) {
        if (inRange(index)) entries[size_t(index)] = color;
    }

private:
    bool inRange(int32 index) const { return uint32(index) < uint32(entries.size()); }

    std::vector<int32> entries;
};
