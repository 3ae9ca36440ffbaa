/*
 * Integer geometry: distances and projection for points; moving, combining and clipping for
 * rectangles. The rectangle operations work directly on the four edges, and those that modify a
 * rectangle return it or a bool. Shifts and insets go through 64-bit sums and saturated, while
 * centring and moveInside work out the new edges in plain int32. A point on the right or bottom
 * edge is not inside for pointInside, but clipping and the overlap tests include those edges.
 * clipLine classifies end points with outCode and hands axis-parallel segments to clipStraight.
 */
#include "framework/files/FTypesRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace FTypes {

bool Point::isInside(const Rect& r) const {
    return r.pointInside(*this);
}

// The upper bound is applied last and wins when the rectangle is inverted: with left 10 and right
// 5, x = 0 becomes 10 and then 5.
bool Point::constrainTo(const Rect& r) {
    if (x < r.left) x = r.left;
    if (x > r.right) x = r.right;
    if (y < r.top) y = r.top;
    if (y > r.bottom) y = r.bottom;
    return true;
}

double Point::distance(const Point& other) const {
    // Widening before the subtraction keeps far-apart coordinates from overflowing int32.
    const double dx = double(x) - double(other.x);
    const double dy = double(y) - double(other.y);
    return std::sqrt(dx * dx + dy * dy);
}

double Point::length() const {
    return std::sqrt(double(x) * double(x) + double(y) * double(y));
}

double Point::angleTo(const Point& other) const {
    // From (0, 0), both (1, 1) and (-1, -1) have slope 1 and so give pi/4.
    return std::atan((double(other.y) - double(y)) / (double(other.x) - double(x)));
}

Point Point::projectOnto(const Point& direction) const {
    // 64-bit products: 32-bit ones overflow for coordinates beyond about 32000.
    const int64 c = direction.x;
    const int64 d = direction.y;
    int64 e = c * c + d * d;
    const int64 s = c * int64(x) + d * int64(y);
    // e is 0 for direction (0, 0); s is then 0 too, so dividing by 1 yields (0, 0).
    if (e == 0) e = 1;
    // Projecting (3, 4) onto (2, 0): s = 6, e = 4, f = 1.5, which gives (3, 0). The casts drop
    // fractions toward zero.
    const double f = double(s) / double(e);
    return {int32(double(c) * f), int32(double(d) * f)};
}

namespace {

// Coordinates stop at the ends of their range instead of wrapping round.
int32 saturated(int64 value) {
    return int32(std::clamp<int64>(value, INT32_MIN, INT32_MAX));
}

} // namespace

Rect& Rect::offsetBy(int32 dx, int32 dy) {
    left = saturated(int64(left) + dx);
    right = saturated(int64(right) + dx);
    top = saturated(int64(top) + dy);
    bottom = saturated(int64(bottom) + dy);
    return *this;
}

Rect& Rect::moveTo(const Point& topLeft) {
    // The shift must be taken before left and top are overwritten, because right and bottom move
    // by it: (10, 10, 30, 20) moved to (0, 0) shifts by -10 and becomes (0, 0, 20, 10).
    const int64 dx = int64(topLeft.x) - left, dy = int64(topLeft.y) - top;
    left = topLeft.x;
    top = topLeft.y;
    right = saturated(int64(right) + dx);
    bottom = saturated(int64(bottom) + dy);
    return *this;
}

Rect& Rect::insetBy(int32 l, int32 t, int32 r, int32 b) {
    left = saturated(int64(left) + l);
    top = saturated(int64(top) + t);
    // Positive amounts shrink and negative ones grow. Edges may cross: (0, 0, 10, 10) inset by 6
    // becomes (6, 6, 4, 4), which isEmpty reports as empty.
    right = saturated(int64(right) - r);
    bottom = saturated(int64(bottom) - b);
    return *this;
}

Rect& Rect::centerVertically(const Rect& area) {
    // Read first, because getHeight depends on the top about to change. Height 10 in an area from
    // 0 to 25 gives top 7 and bottom 17.
    const int32 height = getHeight();
    top = area.top + (area.getHeight() - height) / 2;
    bottom = top + height;
    return *this;
}

Rect& Rect::centerHorizontally(const Rect& area) {
    const int32 width = getWidth();
    left = area.left + (area.getWidth() - width) / 2;
    right = left + width;
    return *this;
}

bool Rect::moveInside(const Rect& area) {
    const int32 w = getWidth();
    const int32 h = getHeight();
    // Once the size fits, aligning one edge cannot push the opposite one out, so each axis needs
    // at most one correction: 90..120 in 0..100 becomes 70..100.
    if (area.getWidth() < w || area.getHeight() < h) return false;
    if (left < area.left) {
        left = area.left;
        right = left + w;
    } else if (area.right < right) {
        right = area.right;
        left = right - w;
    }
    if (top < area.top) {
        top = area.top;
        bottom = top + h;
    } else if (area.bottom < bottom) {
        bottom = area.bottom;
        top = bottom - h;
    }
    return true;
}

bool Rect::join(const Rect& other) {
    // An empty rectangle is not skipped: (0, 0, 0, 0) joined with (10, 10, 20, 20) gives (0, 0,
    // 20, 20).
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
    return !isEmpty();
}

bool Rect::intersect(const Rect& other) {
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    // Disjoint spans come out inverted and are closed up here: 0..10 with 20..30 gives left 20 and
    // right 10, then right 20.
    if (bottom < top) bottom = top;
    if (right < left) right = left;
    return !isEmpty();
}

bool Rect::intersection(const Rect& other, Rect& out) const {
    // The result is built in full before out is assigned, so out may be this rectangle or other.
    out = Rect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom));
    if (out.right >= out.left && out.bottom >= out.top) return true;
    out = Rect();
    return false;
}

bool Rect::contains(const Rect& other) const {
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
}

bool Rect::overlaps(const Rect& other) const {
    return std::min(right, other.right) >= std::max(left, other.left) && overlapsVertically(other);
}

bool Rect::overlapsVertically(const Rect& other) const {
    return std::min(bottom, other.bottom) >= std::max(top, other.top);
}

bool Rect::overlapsHorizontally(const Rect& other) const {
    return std::max(left, other.left) <= std::min(right, other.right);
}

Rect& Rect::centerIn(const Rect& area) {
    const int32 w = getWidth(), h = getHeight();
    left = area.left + (area.getWidth() - w) / 2;
    top = area.top + (area.getHeight() - h) / 2;
    right = left + w;
    bottom = top + h;
    return *this;
}

Rect& Rect::subtract(const Rect& other) {
    if (other.left <= left && other.top <= top && right <= other.right && bottom <= other.bottom) {
        *this = Rect();
        return *this;
    }
    Rect i(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
           std::min(bottom, other.bottom));
    if (i.bottom < i.top) i.bottom = i.top;
    if (i.right <= i.left || i.bottom <= i.top) return *this;
    // i spans the full width here, so its left and right equal this rectangle's and the height
    // test below finds nothing more to cut. (0, 0, 100, 50) minus (0, 30, 100, 60) has i = (0, 30,
    // 100, 50) and keeps (0, 0, 100, 30).
    if (i.getWidth() >= getWidth()) {
        if (top < i.top)
            bottom = i.top;
        else if (i.bottom < bottom)
            top = i.bottom;
    }
    if (i.getHeight() >= getHeight()) {
        if (left < i.left)
            right = i.left;
        else if (i.right < right)
            left = i.right;
    }
    return *this;
}

bool Rect::operator==(const Rect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

namespace {

enum : int32 { kBelow = 1, kAbove = 2, kRightOf = 4, kLeftOf = 8 };

// The strict comparisons make a point on an edge count as inside. A point above and to the right
// gets 2 + 4 = 6.
int32 outCode(const Rect& r, const Point& p) {
    int32 code = 0;
    if (p.y > r.bottom) code += kBelow;
    if (p.y < r.top) code += kAbove;
    if (p.x > r.right) code += kRightOf;
    if (p.x < r.left) code += kLeftOf;
    return code;
}

// An axis-parallel segment (or a single point): the slope form cannot take it. The end points
// are clamped along the segment's own axis.
bool clipStraight(const Rect& r, Point& a, Point& b) {
    if (a.x == b.x) {
        if (a.x < r.left || a.x > r.right) return false;
        // Tested before clamping, which would otherwise pull a segment lying wholly outside onto
        // an edge.
        if (std::max(a.y, b.y) < r.top || std::min(a.y, b.y) > r.bottom) return false;
        a.y = std::clamp(a.y, r.top, r.bottom);
        b.y = std::clamp(b.y, r.top, r.bottom);
        return true;
    }
    if (a.y < r.top || a.y > r.bottom) return false;
    if (std::max(a.x, b.x) < r.left || std::min(a.x, b.x) > r.right) return false;
    a.x = std::clamp(a.x, r.left, r.right);
    b.x = std::clamp(b.x, r.left, r.right);
    return true;
}

} // namespace

bool Rect::clipLine(Point& a, Point& b) const {
    int32 codeA = outCode(*this, a);
    int32 codeB = outCode(*this, b);
    if (codeA == 0 && codeB == 0) return true;
    // A shared bit means both ends lie beyond the same edge, so the segment cannot reach the
    // rectangle.
    if (codeA & codeB) return false;
    // The line form below divides by the x difference and by the slope, so neither may be 0.
    if (a.x == b.x || a.y == b.y) return clipStraight(*this, a, b);

    // For (0, 0, 10, 10) and the segment (-10, 0) to (10, 10), m = 0.5 and c = 5; a is left of the
    // rectangle and moves to (0, 5), while b already lies on the corner.
    const double m = (double(b.y) - double(a.y)) / (double(b.x) - double(a.x));
    const double c = double(a.y) - double(a.x) * m;
    const int32 yLeft = int32(double(left) * m + c);
    const int32 yRight = int32(double(right) * m + c);
    auto move = [&](Point& p, int32 code) {
        if (code & kBelow)
            p = Point(int32((double(bottom) - c) / m), bottom);
        else if (code & kAbove)
            p = Point(int32((double(top) - c) / m), top);
        else if (code & kRightOf)
            p = Point(right, yRight);
        else
            p = Point(left, yLeft);
    };
    // Each end point meets at most two edges; truncation could otherwise move a point between
    // two edges outside the rectangle for ever.
    constexpr int kMaxMoves = 4;
    // A point off a corner goes to the top or bottom edge first; its new code then shows whether a
    // side edge is still needed. On false the caller's points may already have been moved;
    // isLineVisible works on copies.
    for (int moves = 0; codeA != 0; ++moves) {
        if (moves == kMaxMoves) return false;
        move(a, codeA);
        codeA = outCode(*this, a);
        if (codeA == 0 && codeB == 0) return true;
        if (codeA & codeB) return false;
    }
    // a is inside by now, so only b is left to bring in.
    for (int moves = 0; codeB != 0; ++moves) {
        if (moves == kMaxMoves) return false;
        move(b, codeB);
        codeB = outCode(*this, b);
    }
    return true;
}

} // namespace FTypes
