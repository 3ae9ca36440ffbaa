#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

// An outline of integer points (x0, y0, x1, y1, ...) with the bounding box, inclusive, of every
// point added since construction.
class UPolygon : public CmObject {
    CM_DECLARE_CLASS(UPolygon, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UPolygon)
public:
    static constexpr int32 kGrowth = 512;

    // capacity counts coordinates, not points.
    explicit UPolygon(int16 capacity = 48);
    // When the array cannot be had, an empty polygon of capacity 0.
    UPolygon(const UPolygon& other);
    UPolygon& operator=(const UPolygon&) = delete;
    ~UPolygon() override;

    // Restarts with p as the only point; the bounds grow by p but are not reset.
    void moveTo(const FTypes::Point& p);
    void addPoint(const FTypes::Point& p);
    void clear() { count = 0; }
    // The bounds stay.
    void offset(int32 dx, int32 dy);
    void offset(const FTypes::Point& delta) { offset(delta.x, delta.y); }
    // The closed outline of the rect: five points.
    void setRect(const FTypes::Rect& r);

    const URect& getBounds() const { return bounds; }
    void setBounds(const FTypes::Rect& r) { bounds = r; }
    int32 getCount() const { return count; }
    int32 getCapacity() const { return capacity; }
    const int32* getCoordinates() const { return coordinates; }

    // Count, then the coordinates; the bounds are not stored. A count that is negative, odd or more
    // than the stream holds, or a short read, fails and leaves the polygon empty.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

private:
    // Room for needed more coordinates, growing by kGrowth steps.
    bool reserve(int32 needed);
    void extendBounds(int32 x, int32 y);

    int32* coordinates = nullptr;
    int32 count = 0;
    int32 capacity = 0;
    URect bounds{32000, 32000, -32000, -32000};
};
