/*
 * Gathers segments as groups of four integers and hands them to the device in one call. A new
 * segment either stretches the last stored one or is appended, and reaching the capacity triggers
 * a flush. The destructor draws the rest, so the device must outlive the batch.
 */
#include "framework/ui/drawing/ULineBatch.h"

#include "framework/ui/drawing/UDrawDevice.h"

#include <algorithm>
#include <utility>

namespace {

// Widens [low, high] by the segment [from, to] when they overlap; false when they do not.
bool mergeSpan(int32& low, int32& high, int32 from, int32 to) {
    // A span of 10 to 20 joined by 15 to 30 becomes 10 to 30; a shared end point is enough.
    if (from >= low && from <= high) {
        if (to > high) high = to;
        return true;
    }
    if (to >= low && to <= high) {
        if (from < low) low = from;
        return true;
    }
    return false;
}

} // namespace

// Capacity and count are in integers, not segments: 100 segments make a capacity of 400.
ULineBatch::ULineBatch(UDrawDevice* target, int32 maxSegments)
    : coordinates(new int32[size_t(std::max(maxSegments, 0)) * 4]), device(target),
      capacity(4 * std::max(maxSegments, 0)) {
    if (device) pen = device->getPen();
    pen.antialias = true;
}

ULineBatch::~ULineBatch() {
    flush();
}

void ULineBatch::setPen(const UPen& value) {
    pen = value;
    pen.antialias = true;
}

void ULineBatch::addLine(int32 x1, int32 y1, int32 x2, int32 y2) {
    if (!coordinates || capacity == 0) return;
    const bool vertical = x1 == x2;
    const bool horizontal = !vertical && y1 == y2;
    // mergeSpan needs its spans running from low to high.
    if (vertical && y1 > y2) std::swap(y1, y2);
    if (horizontal && x1 > x2) std::swap(x1, x2);
    if (count > 0) {
        int32* last = coordinates.get() + count - 4;
        if (vertical && last[0] == x1 && last[2] == x1 && mergeSpan(last[1], last[3], y1, y2)) return;
        if (horizontal && last[1] == y1 && last[3] == y1 && mergeSpan(last[0], last[2], x1, x2)) return;
    }
    int32* next = coordinates.get() + count;
    next[0] = x1;
    next[1] = y1;
    next[2] = x2;
    next[3] = y2;
    count += 4;
    if (count >= capacity) flush();
}

void ULineBatch::flush() {
    if (count <= 0 || !device) return;
    device->setPen(pen);
    device->drawLines(coordinates.get(), count);
    count = 0;
}
