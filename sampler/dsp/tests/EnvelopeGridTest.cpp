/*
 * Checks how a zoom level in pixels per unit is turned into a grid, and how lines, labels and
 * snapping follow from it. update() stores division, cellsPerUnit and scale in the object, and
 * snap(), labelValue() and isMajorLine() answer from those fields, so a test calls update() or
 * fills them in before it asks. The expected numbers rest on a base of 5 cells, a factor of 1.5
 * for triplets and a least cell width of 10 pixels.
 */
#include "sampler/dsp/EnvelopeGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One zoom level and the grid expected from it. While scale is 1, cellsPerUnit is 5 x division, or
// 7.5 x division with triplets. In the fine range division stays 1 and scale is 10, or 15 with
// triplets, divided by the rounded cell count.
struct UpdateCase {
    double pixelsPerUnit;
    int32 triplet;
    int32 division, cellsPerUnit;
    double scale;
};

const UpdateCase kUpdates[] = {
    {12160, 0, 256, 1280, 1.0}, // 12160 / 1280 + 0.5 = 10: just wide enough
    {12159, 0, 128, 640, 1.0},
    {100, 0, 2, 10, 1.0},
    {94, 0, 1, 5, 2.0},      // 94 / 10 + 0.5 rounds down to 9: the fine range
    {60, 0, 1, 5, 2.0},      // g: 10 -> 5, 60 / 5 = 12
    {25, 0, 1, 3, 10.0 / 3}, // g: 10 -> 5 -> 2.5, 25 / 2.5 = 10, cells trunc(3.0)
    {1, 0, 1, 1, 10.0},      // g falls until trunc(g + 0.5) is 0
    {0, 0, 1, 1, 10.0},
    {-50, 0, 1, 1, 10.0},
    {std::numeric_limits<double>::infinity(), 0, 256, 1280, 1.0}, // a zero time span
    {18240, 1, 256, 1920, 1.0},                                   // trunc(5 x 256 x 1.5 + 0.5) cells
    {18239, 1, 128, 960, 1.0},
    {150, 1, 2, 15, 1.0},
    {90, 1, 1, 8, 15.0 / 8}, // g: 15 -> 7.5, 90 / 7.5 = 12, cells trunc(8.0)
    {1, 1, 1, 1, 15.0},
};

TEST(EnvelopeGridTest, UpdateChoosesTheFinestWideEnoughGrid) {
    for (const UpdateCase& c : kUpdates) {
        SCOPED_TRACE(testing::Message() << c.pixelsPerUnit << (c.triplet ? " triplet" : ""));
        EnvelopeGrid grid;
        grid.triplet = c.triplet;
        grid.update(c.pixelsPerUnit);
        EXPECT_EQ(grid.division, c.division);
        EXPECT_EQ(grid.cellsPerUnit, c.cellsPerUnit);
        EXPECT_DOUBLE_EQ(grid.scale, c.scale);
        EXPECT_GE(grid.cellsPerUnit, 1);
    }
}

TEST(EnvelopeGridTest, DegenerateSettingsNeverDivideByZero) {
    EnvelopeGrid grid;
    // NaN compares false with any width, so the search for a wide enough cell must still come to
    // an end.
    grid.update(std::nan(""));
    EXPECT_GE(grid.cellsPerUnit, 1);
    EXPECT_TRUE(std::isfinite(grid.scale));

    EnvelopeGrid noBase;
    // The cell count is held at 1, which makes scale 0 / 1 = 0, and the major line test must not
    // take a remainder by this base.
    noBase.base = 0;
    noBase.update(500);
    EXPECT_EQ(noBase.cellsPerUnit, 1);
    EXPECT_EQ(noBase.division, 1);
    EXPECT_EQ(noBase.scale, 0.0);
    EXPECT_FALSE(noBase.isMajorLine(5));
    EXPECT_EQ(noBase.spanForDivision(16), 0);

    EnvelopeGrid noWidth;
    noWidth.minCellWidth = 0;
    noWidth.update(0);
    EXPECT_EQ(noWidth.division, 256);

    EnvelopeGrid unset;
    unset.cellsPerUnit = 0;
    double position = 0.7;
    EXPECT_EQ(unset.snap(position), 1);
    EXPECT_EQ(position, 1.0);
}

TEST(EnvelopeGridTest, SpanForDivision) {
    EnvelopeGrid grid;
    EXPECT_EQ(grid.spanForDivision(256), 12800);
    EXPECT_EQ(grid.spanForDivision(2), 100);
    grid.triplet = 1;
    EXPECT_EQ(grid.spanForDivision(256), 19200);
    EXPECT_EQ(grid.spanForDivision(1), 80); // trunc(7.5 + 0.5) cells
    // Zooming to a division's span gives that division.
    for (int32 d = 2; d <= 256; d *= 2) {
        // Triplets are still on here. Division 2 spans 15 cells x 10 = 150 pixels; at that zoom
        // division 4 would get 150 / 30 + 0.5 = 5.5 pixels, too narrow.
        grid.update(grid.spanForDivision(d));
        EXPECT_EQ(grid.division, d);
    }
}

TEST(EnvelopeGridTest, Snap) {
    EnvelopeGrid grid;
    grid.cellsPerUnit = 4;
    // The line is trunc(position x 4 + 0.5), cut toward zero. Thus 0.375 gives 2, but -0.7 gives
    // -2.3 and so line -2, although -3 is nearer.
    struct Case {
        double position;
        int32 n;
        double snapped;
    } cases[] = {{0.3, 1, 0.25}, {0.375, 2, 0.5}, {0.0, 0, 0.0}, {2.1, 8, 2.0}, {-0.3, 0, 0.0}, {-0.7, -2, -0.5}};
    for (const Case& c : cases) {
        double position = c.position;
        EXPECT_EQ(grid.snap(position), c.n) << c.position;
        EXPECT_DOUBLE_EQ(position, c.snapped) << c.position;
    }
    // Far more cells than an int32 can count, so the line number needs a limit before it is
    // converted.
    double huge = 1e300;
    grid.snap(huge);
    EXPECT_TRUE(std::isfinite(huge));
}

TEST(EnvelopeGridTest, LabelsAndMajorLines) {
    EnvelopeGrid grid;
    grid.update(60); // fine range: scale 2, labels halved
    EXPECT_EQ(grid.labelValue(0), 0);
    EXPECT_EQ(grid.labelValue(3), 3);
    EXPECT_EQ(grid.labelValue(5), 5);
    grid.update(1); // scale 10
    EXPECT_EQ(grid.labelValue(1), 5);
    EXPECT_EQ(grid.labelValue(3), 15);
    grid.update(640); // division 8
    ASSERT_EQ(grid.division, 8);
    EXPECT_EQ(grid.labelValue(7), 7);

    // Division 2 and below: every base-th line; above it every fourth, or sixth with triplets.
    struct Case {
        double pixelsPerUnit;
        int32 triplet;
        int32 n;
        bool major;
    } cases[] = {
        {100, 0, 5, true},  {100, 0, 4, false},   {60, 0, 10, true},    {60, 0, 6, false},
        {640, 0, 4, true},  {640, 0, 6, false},   {640, 0, 0, true},    {960, 1, 6, true},
        {960, 1, 4, false}, {19200, 1, 12, true}, {19200, 1, 8, false}, {640, 0, -8, true},
    };
    for (const Case& c : cases) {
        EnvelopeGrid g;
        g.triplet = c.triplet;
        g.update(c.pixelsPerUnit);
        EXPECT_EQ(g.isMajorLine(c.n), c.major) << c.pixelsPerUnit << " " << c.triplet << " " << c.n;
    }
}

} // namespace
