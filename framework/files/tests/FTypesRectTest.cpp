/*
 * Checks the integer geometry of FTypes::Point and FTypes::Rect against coordinates worked out by
 * hand. Point tests leave out the right and bottom edges, while intersection, overlap and clipping
 * count them, so the expected values depend on which rule applies. Many calls change their object
 * or arguments in place, so the tests look at both the returned flag and the values left behind.
 */
#include "framework/files/FTypesRect.h"

#include <gtest/gtest.h>

#include <cmath>

using FTypes::Point;
using FTypes::Rect;

TEST(FTypesRectTest, PointInsideExcludesRightAndBottom) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.pointInside({0, 0}));
    EXPECT_TRUE(r.pointInside({9, 9}));
    EXPECT_FALSE(r.pointInside({10, 5}));
    EXPECT_FALSE(r.pointInside({5, 10}));

    // Clamping uses the closed range, so 15 becomes 10 and -3 becomes 0. The result lies on the
    // right edge, which isInside leaves out: a constrained point need not be inside.
    Point p(15, -3);
    EXPECT_TRUE(p.constrainTo(r));
    EXPECT_EQ(p, Point(10, 0));
    EXPECT_FALSE(p.isInside(r));
}

TEST(FTypesRectTest, CombiningRectangles) {
    Rect a(0, 0, 10, 10);
    // A failed intersect still changes the rectangle. Left and top take the larger value, 20, and
    // right and bottom cannot fall below them, which leaves an empty rectangle at (20, 20).
    EXPECT_FALSE(a.intersect(Rect(20, 20, 30, 30)));
    EXPECT_EQ(a, Rect(20, 20, 20, 20));

    Rect out(1, 1, 1, 1);
    // Sharing the edge x = 10 counts as meeting and gives a rectangle of width zero. One unit
    // further apart, the call fails and resets out.
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersection(Rect(10, 0, 20, 10), out));
    EXPECT_EQ(out, Rect(10, 0, 10, 10));
    EXPECT_TRUE(Rect(0, 0, 10, 10).overlaps(Rect(10, 0, 20, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersection(Rect(11, 0, 20, 10), out));
    EXPECT_EQ(out, Rect());

    // A default rectangle joins as a point at the origin, not as nothing, so the result reaches
    // back to (0, 0).
    Rect empty;
    EXPECT_TRUE(empty.join(Rect(5, 5, 10, 10)));
    EXPECT_EQ(empty, Rect(0, 0, 10, 10));
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Rect(0, 0, 11, 10)));
}

TEST(FTypesRectTest, MovingAndCentering) {
    Rect r(0, 0, 10, 10);
    // The offset is half the spare height, truncated toward zero: (15 - 10) / 2 gives 2 and (5 -
    // 10) / 2 gives -2, not -3.
    r.centerVertically(Rect(0, 0, 100, 15));
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 12);
    r.centerVertically(Rect(0, 0, 100, 5));
    EXPECT_EQ(r.top, -2);

    Rect m(-5, 0, 5, 10);
    // moveInside shifts without resizing, here by 5 to the right. A rectangle wider than the
    // target cannot fit and stays where it was.
    EXPECT_TRUE(m.moveInside(Rect(0, 0, 100, 100)));
    EXPECT_EQ(m, Rect(0, 0, 10, 10));
    Rect wide(0, 0, 200, 10);
    EXPECT_FALSE(wide.moveInside(Rect(0, 0, 100, 100)));
    EXPECT_EQ(wide, Rect(0, 0, 200, 10));

    Rect moved(Point(3, 4), 10, 20);
    moved.moveTo({-1, -2});
    EXPECT_EQ(moved, Rect(-1, -2, 9, 18));
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(1, 2, 3, 4), Rect(1, 2, 7, 6));
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(-1), Rect(-1, -1, 11, 11));
}

TEST(FTypesRectTest, PointArithmeticDoesNotOverflow) {
    EXPECT_DOUBLE_EQ(Point(0, 0).distance({3, 4}), 5.0);
    // The squares add up to 20,000,000,000, which needs more than 32 bits before the root is
    // taken.
    EXPECT_NEAR(Point(0, 0).distance({100000, 100000}), 141421.356, 0.001);
    EXPECT_NEAR(Point(100000, 100000).length(), 141421.356, 0.001);
    EXPECT_NEAR(Point(0, 0).angleTo({1, 1}), M_PI / 4, 1e-12);
    // The opposite direction gives the same angle, so the result does not tell the two apart.
    EXPECT_NEAR(Point(0, 0).angleTo({-1, -1}), M_PI / 4, 1e-12);

    // The dot product 3 over the squared length 1 scales (1, 0) to (3, 0). A zero vector has no
    // length to divide by and gives the origin.
    EXPECT_EQ(Point(3, 7).projectOnto({1, 0}), Point(3, 0));
    EXPECT_EQ(Point(5, 5).projectOnto({0, 0}), Point(0, 0));
    // Products beyond 32 bits.
    EXPECT_EQ(Point(100000, 100000).projectOnto({100000, 0}), Point(100000, 0));
}

TEST(FTypesRectTest, ClipLine) {
    const Rect r(0, 0, 100, 100);
    // This line is y = x + 100 and touches the rectangle only at the corner (0, 100), so both ends
    // collapse onto it and it still counts as visible.
    Point a(-50, 50), b(50, 150);
    EXPECT_TRUE(r.clipLine(a, b));
    EXPECT_EQ(a, Point(0, 100));
    EXPECT_EQ(b, Point(0, 100));

    a = {-10, -5};
    b = {-5, -10};
    EXPECT_FALSE(r.clipLine(a, b));
    EXPECT_EQ(a, Point(-10, -5));

    a = {-50, 50};
    b = {150, 50 + 1};
    EXPECT_TRUE(r.clipLine(a, b));
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.x, 100);

    a = {10, 10};
    b = {200, 300};
    EXPECT_TRUE(r.isLineVisible(a, b));
    EXPECT_EQ(b, Point(200, 300));
}

TEST(FTypesRectTest, ClipStraightLines) {
    const Rect r(0, 0, 100, 100);
    // Vertical and horizontal lines have a zero difference in one axis, where a slope formula
    // would divide by zero. Invisible lines must keep their end points, and the last row is a
    // single point.
    struct Case {
        Point a, b;
        bool visible;
        Point clippedA, clippedB;
    } cases[] = {
        {{50, -20}, {50, 120}, true, {50, 0}, {50, 100}},
        {{-20, 30}, {120, 30}, true, {0, 30}, {100, 30}},
        {{150, -20}, {150, 120}, false, {150, -20}, {150, 120}},
        {{-20, 130}, {120, 130}, false, {-20, 130}, {120, 130}},
        {{50, 120}, {50, 150}, false, {50, 120}, {50, 150}},
        {{120, 50}, {120, 50}, false, {120, 50}, {120, 50}},
    };
    for (const Case& c : cases) {
        Point a = c.a, b = c.b;
        EXPECT_EQ(r.clipLine(a, b), c.visible);
        EXPECT_EQ(a, c.clippedA);
        EXPECT_EQ(b, c.clippedB);
    }
}

// The result has to be one rectangle. A band across rows 3 to 6 leaves two pieces, and the upper
// one is kept although the lower is taller (4 against 3).
TEST(FTypesRectTest, SubtractKeepsOneRectangle) {
    const struct {
        Rect other, expected;
    } rows[] = {
        {{-5, 3, 15, 6}, {0, 0, 10, 3}},    // a band across: the part above stays
        {{5, -5, 15, 15}, {0, 0, 5, 10}},   // a band down the right
        {{-5, -5, 5, 15}, {5, 0, 10, 10}},  // a band down the left
        {{5, 5, 15, 15}, {0, 0, 10, 10}},   // a corner: no single rest
        {{-1, -1, 11, 11}, {0, 0, 0, 0}},   // all of it
        {{20, 20, 30, 30}, {0, 0, 10, 10}}, // apart
        {{-5, 6, 15, 20}, {0, 0, 10, 6}},   // the bottom band
        {{-5, -5, 15, 4}, {0, 4, 10, 10}},  // the top band
        {{10, 0, 20, 10}, {0, 0, 10, 10}},  // touching only
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.other.left << "," << row.other.top);
        Rect r(0, 0, 10, 10);
        r.subtract(row.other);
        EXPECT_EQ(r, row.expected);
    }
}

TEST(FTypesRectTest, CenteringAndSegmentsAndHorizontalOverlap) {
    Rect r(0, 0, 10, 10);
    r.centerIn(Rect(0, 0, 25, 25));
    EXPECT_EQ(r, Rect(7, 7, 17, 17));
    Rect wide(0, 0, 31, 4);
    // Across, 10 + (10 - 31) / 2 gives 0; down, 10 + (10 - 4) / 2 gives 13.
    wide.centerIn(Rect(10, 10, 20, 20));
    EXPECT_EQ(wide, Rect(0, 13, 31, 17)) << "a negative half (-10.5) truncates toward zero";

    const Rect area(0, 0, 10, 10);
    EXPECT_TRUE(area.containsSegment({0, 0}, {9, 9}));
    EXPECT_FALSE(area.containsSegment({0, 0}, {10, 9}));

    EXPECT_TRUE(area.overlapsHorizontally(Rect(10, 50, 20, 60))) << "touching edges, any height";
    EXPECT_FALSE(area.overlapsHorizontally(Rect(11, 0, 20, 10)));
    Rect copy;
    copy = area;
    EXPECT_EQ(copy, area);
}
