/*
 * Checks how a polygon's coordinates, capacity and bounds change as points are added, shifted,
 * cloned and archived. Counts are in coordinates, two per point. The archive holds a 4-byte count
 * and the coordinates but no bounds, so reading leaves the bounds as they were; a failed read
 * leaves no points.
 */
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<int32> coordinatesOf(const UPolygon& polygon) {
    return std::vector<int32>(polygon.getCoordinates(), polygon.getCoordinates() + polygon.getCount());
}

std::vector<char> int32Bytes(std::initializer_list<int32> values) {
    std::vector<char> bytes(values.size() * 4);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

TEST(UPolygonTest, GrowthBoundsAndOutlines) {
    UPolygon small(3);
    small.addPoint(FTypes::Point(10, 20));
    EXPECT_EQ(small.getBounds(), FTypes::Rect(10, 20, 10, 20));
    EXPECT_EQ(small.getCapacity(), 3);
    small.addPoint(FTypes::Point(-5, 40));
    // The first point fills two of three places; the second needs four, so the array grows by 512.
    EXPECT_EQ(small.getCapacity(), 3 + 512);
    EXPECT_EQ(coordinatesOf(small), (std::vector<int32>{10, 20, -5, 40}));

    small.offset(5, 5);
    // offset() moves the coordinates but not the bounds.
    EXPECT_EQ(small.getBounds(), FTypes::Rect(-5, 20, 10, 40));
    EXPECT_EQ(coordinatesOf(small), (std::vector<int32>{15, 25, 0, 45}));
    small.moveTo(FTypes::Point(100, 0));
    EXPECT_EQ(small.getCount(), 2);
    // moveTo() starts over with one point, yet the bounds only widen: the top goes to 0 and the
    // right to 100, while -5 and 40 remain.
    EXPECT_EQ(small.getBounds(), FTypes::Rect(-5, 0, 100, 40));

    UPolygon outline;
    outline.setRect(FTypes::Rect(0, 0, 10, 10));
    EXPECT_EQ(coordinatesOf(outline), (std::vector<int32>{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}));
    auto* copy = static_cast<UPolygon*>(outline.clone());
    EXPECT_EQ(coordinatesOf(*copy), coordinatesOf(outline));
    EXPECT_EQ(copy->getBounds(), outline.getBounds());
    EXPECT_EQ(copy->getCapacity(), 48);
    copy->release();

    UPolygon none(0);
    // Growth must also work from a capacity of 0.
    none.addPoint(FTypes::Point(1, 2));
    EXPECT_EQ(none.getCount(), 2);
}

TEST(UPolygonTest, ArchiveRoundTripKeepsTheBounds) {
    UPolygon source;
    source.setRect(FTypes::Rect(1, 2, 3, 4));
    const std::vector<char> bytes = writeToBytes(source);
    // The count, then ten coordinates of 4 bytes each.
    ASSERT_EQ(bytes.size(), 4u + 40);
    UPolygon read(3);
    read.setBounds(FTypes::Rect(7, 7, 7, 7));
    EXPECT_TRUE(readFromBytes(read, bytes));
    EXPECT_EQ(coordinatesOf(read), coordinatesOf(source));
    EXPECT_EQ(read.getBounds(), FTypes::Rect(7, 7, 7, 7));
    UPolygon empty;
    EXPECT_TRUE(readFromBytes(empty, int32Bytes({0})));
    EXPECT_EQ(empty.getCount(), 0);
}

TEST(UPolygonTest, BadCountsAndShortReadsFail) {
    const std::vector<char> cases[] = {
        int32Bytes({-2, 1, 2}),         // negative
        int32Bytes({3, 1, 2, 3}),       // odd
        int32Bytes({0x7FFFFFFE, 1, 2}), // far more than the stream holds
        int32Bytes({4, 1, 2, 3}),       // cut short
        {},
    };
    for (const std::vector<char>& bytes : cases) {
        UPolygon polygon;
        // With a point already present, the count of 0 shows that the failed read emptied the
        // polygon.
        polygon.addPoint(FTypes::Point(1, 1));
        EXPECT_FALSE(readFromBytes(polygon, bytes)) << bytes.size();
        EXPECT_EQ(polygon.getCount(), 0);
        EXPECT_EQ(polygon.getCapacity(), 48);
    }
}

} // namespace
