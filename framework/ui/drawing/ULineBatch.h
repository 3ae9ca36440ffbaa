#pragma once

#include "framework/ui/drawing/UPen.h"

#include <memory>

class UDrawDevice;

// Collects short line segments, merging each with the previous one when both lie on the same
// vertical or horizontal line and overlap, and draws them in batches: one pen and one line list
// per batch instead of a stroke per segment.
class ULineBatch {
public:
    ULineBatch() = default;
    // The device's pen, antialiased.
    ULineBatch(UDrawDevice* device, int32 maxSegments);
    ULineBatch(const ULineBatch&) = delete;
    ULineBatch& operator=(const ULineBatch&) = delete;
    // Draws what is collected.
    ~ULineBatch();

    // Antialiased; collected segments are not flushed first.
    void setPen(const UPen& pen);
    void addLine(int32 x1, int32 y1, int32 x2, int32 y2);
    void flush();

    int32 getCount() const { return count; }
    const int32* getCoordinates() const { return coordinates.get(); }

private:
    std::unique_ptr<int32[]> coordinates;
    UDrawDevice* device = nullptr;
    int32 count = 0;
    int32 capacity = 0;
    UPen pen;
};
