#pragma once

#include "framework/ui/drawing/UColor.h"

#include <vector>

// A table of colours by index, as the colour space keeps for screens of few colours.
class UPalette {
public:
    explicit UPalette(int32 entryCount) : entries(size_t(entryCount > 0 ? entryCount : 0)) {}

    int32 getCount() const { return int32(entries.size()); }
    // Black outside the table.
    RGBColor getEntry(int32 index) const {
        return index >= 0 && index < getCount() ? entries[size_t(index)] : RGBColor{};
    }

private:
    std::vector<RGBColor> entries;
};
