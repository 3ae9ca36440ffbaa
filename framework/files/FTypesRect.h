#pragma once

#include "framework/foundation/FTypes.h"

namespace FTypes {

struct Rect;

// An integer point; y grows downwards.
struct Point {
    Point() = default;
    Point(int32 px, int32 py) : x(px), y(py) {}

    bool isInside(const Rect& r) const;
    // Clamps into r with both bounds included, the lower bound first.
    bool constrainTo(const Rect& r);
    double distance(const Point& other) const;
    double length() const;
    // atan of the slope to other: the quadrant is not told apart.
    double angleTo(const Point& other) const;
    // This point projected onto the line through the origin and direction.
    Point projectOnto(const Point& direction) const;

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }

    int32 x = 0;
    int32 y = 0;
};

// An integer rectangle: left and top belong to it, right and bottom do not. Nothing keeps it
// normalised.
struct Rect {
    Rect() = default;
    Rect(int32 l, int32 t, int32 r, int32 b) : left(l), top(t), right(r), bottom(b) {}
    Rect(int32 width, int32 height) : right(width), bottom(height) {}
    Rect(const Point& topLeft, const Point& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    Rect(const Point& topLeft, int32 width, int32 height)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + width), bottom(topLeft.y + height) {}

    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }

    void copyTo(Rect& target) const { target = *this; }
    Rect copy() const { return *this; }

    Rect& offset(const Point& delta) { return offsetBy(delta.x, delta.y); }
    Rect& offsetBy(int32 dx, int32 dy);
    Rect& moveTo(const Point& topLeft);
    Rect& inset(int32 d) { return insetBy(d, d, d, d); }
    Rect& insetBy(int32 dx, int32 dy) { return insetBy(dx, dy, dx, dy); }
    Rect& insetBy(int32 l, int32 t, int32 r, int32 b);
    Rect& centerVertically(const Rect& area);
    Rect& centerHorizontally(const Rect& area);
    // Moves the least distance that brings it inside area; false (unchanged) when it is larger.
    bool moveInside(const Rect& area);

    // Bounding rectangle of both; true when the result is not empty.
    bool join(const Rect& other);
    // Common part; an empty result collapses onto its top or left edge.
    bool intersect(const Rect& other);
    // Common part into out; touching rectangles give a zero-width or zero-height out and true,
    // disjoint ones all 0 and false.
    bool intersection(const Rect& other, Rect& out) const;

    bool isEmpty() const { return !(left < right && top < bottom); }
    bool pointInside(const Point& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    bool contains(const Rect& other) const;
    // Touching edges count.
    bool overlaps(const Rect& other) const;
    bool overlapsVertically(const Rect& other) const;
    // Touching edges count; top and bottom are not looked at.
    bool overlapsHorizontally(const Rect& other) const;
    // Both end points lie inside.
    bool containsSegment(const Point& a, const Point& b) const { return pointInside(a) && pointInside(b); }
    // Keeps the size and moves to the middle of area (halves truncated toward zero).
    Rect& centerIn(const Rect& area);
    // Takes away the part other covers where the rest is again one rectangle: all of it becomes
    // (0, 0, 0, 0); a band across the whole width or height shortens it (the part above, or left,
    // is kept when there is one); any other overlap leaves it as it is.
    Rect& subtract(const Rect& other);
    bool operator==(const Rect& other) const;
    bool operator!=(const Rect& other) const { return !(*this == other); }
    void constrain(Point& p) const { p.constrainTo(*this); }

    // Clips the segment to the rectangle (edges included), moving the end points that lie
    // outside onto its edges; false when no part of it is inside.
    bool clipLine(Point& a, Point& b) const;
    bool isLineVisible(Point a, Point b) const { return clipLine(a, b); }

    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;
};

} // namespace FTypes
