/*
 * Looks colours up in a fixed table, by index or by value.
 */
#include "framework/ui/drawing/UDibPalette.h"

#include "framework/ui/drawing/UColor.h"

#include <algorithm>

bool UDibPalette::getColor(int32 index, UColor& out) {
    if (!inRange(index)) return false;
    out.setRGB(uint32(entries[size_t(index)]));
    return true;
}

int32 UDibPalette::findEntry(int32 color) {
    // Equal entries give the lowest index, and -1 means not found.
    const auto it = std::find(entries.begin(), entries.end(), color);
    return it == entries.end() ? -1 : int32(it - entries.begin());
}
