/*
 * Keeps colours and reference counts in two parallel arrays that share one index. Work by colour
 * does a linear search first and then goes through incRef or decRef, while a raised changed flag
 * marks the table as needing another push.
 */
#include "framework/ui/drawing/UPalette.h"

#include <algorithm>

void UPalette::allocate(int32 entryCount) {
    if (entryCount <= 0) return;
    colors.assign(size_t(entryCount), kUnset);
    counts.assign(size_t(entryCount), 0);
    count = entryCount;
    changed = true;
    platformPalette = nullptr;
    realize();
}

int32 UPalette::getUsedCount() {
    return int32(std::count_if(counts.begin(), counts.end(), [](int32 c) { return c != 0; }));
}

int32 UPalette::findEntry(int32 color) {
    const auto it = std::find(colors.begin(), colors.end(), color);
    return it == colors.end() ? -1 : int32(it - colors.begin());
}

int32 UPalette::allocColor(int32 color) {
    const int32 index = findEntry(color);
    if (index < 0) return 0;
    incRef(index);
    return index;
}

// An unknown colour gives index -1, which is out of range as an unsigned number, so decRef returns
// 0.
int32 UPalette::releaseColor(int32 color) {
    return decRef(findEntry(color));
}

// Has no range check: both callers test the index first.
void UPalette::store(int32 color, int32 index) {
    if (colors[size_t(index)] == color) return;
    colors[size_t(index)] = color;
    changed = true;
}

int32 UPalette::setEntryAndRef(int32 color, int32 index) {
    if (inRange(index)) store(color, index);
    return incRef(index);
}

void UPalette::setEntry(int32 color, int32 index, int32 entryCount) {
    if (!inRange(index)) return;
    store(color, index);
    counts[size_t(index)] = entryCount;
}

int32 UPalette::incRef(int32 index) {
    return inRange(index) ? ++counts[size_t(index)] : 0;
}

// Stops at 0. A drop from 1 to 0 raises the flag, but the colour stays findable.
int32 UPalette::decRef(int32 index) {
    if (!inRange(index) || counts[size_t(index)] <= 0) return 0;
    if (--counts[size_t(index)] == 0) changed = true;
    return counts[size_t(index)];
}
