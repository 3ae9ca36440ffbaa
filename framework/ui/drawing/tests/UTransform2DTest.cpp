/*
 * The tests fix the integer arithmetic of a scale-and-offset transform in both directions, then
 * its translation, cloning and reset.
 */
#include "framework/ui/drawing/UTransform2D.h"

#include <gtest/gtest.h>

namespace {

struct TransformCase {
    int32 offsetX, offsetY, scaleX, scaleY;
    FTypes::Point device;
    FTypes::Point unmapped;
};

// Division comes first and cuts towards zero: 25 / 2 = 12, less 5 is 7, whereas subtracting first
// would give 10. Likewise -3 / 2 is -1 and -7 / 3 is -2.
TEST(UTransform2DTest, UnmapDividesByTheScaleThenSubtractsTheOffset) {
    const TransformCase cases[] = {
        {7, 9, 1, 1, {8, 10}, {1, 1}},
        {5, 5, 2, 2, {25, 25}, {7, 7}},
        {0, 0, 2, 2, {-3, 5}, {-1, 2}},
        {0, 0, 3, 1, {-7, -7}, {-2, -7}},
    };
    for (const TransformCase& c : cases) {
        UTransform2D transform;
        transform.offsetX = c.offsetX;
        transform.offsetY = c.offsetY;
        transform.scaleX = c.scaleX;
        transform.scaleY = c.scaleY;
        FTypes::Point p = c.device;
        transform.unmapPoint(p);
        EXPECT_EQ(p.x, c.unmapped.x) << c.device.x;
        EXPECT_EQ(p.y, c.unmapped.y) << c.device.y;
    }
}

TEST(UTransform2DTest, ForwardMappingAndTheIdentity) {
    UTransform2D transform(FTypes::Point(7, 9));
    FTypes::Point p(1, 1);
    transform.mapPoint(p);
    EXPECT_EQ(p, FTypes::Point(8, 10));

    // Mapping multiplies before it adds: 10 * 2 + 5 = 25.
    transform.scaleX = transform.scaleY = 2;
    transform.offsetX = transform.offsetY = 5;
    FTypes::Point q(10, 10);
    transform.mapPoint(q);
    EXPECT_EQ(q, FTypes::Point(25, 25));

    // At scale 1 unmapping a rect undoes mapping it.
    UTransform2D shift(FTypes::Point(-4, 6));
    // Translating adds to the offset, (-4, 6) becoming (-3, 7), so left 10 maps to 7 and top 20 to
    // 27.
    shift.translate(FTypes::Point(1, 1));
    FTypes::Rect r(10, 20, 30, 40);
    shift.mapRect(r);
    EXPECT_EQ(r, FTypes::Rect(7, 27, 27, 47));
    shift.unmapRect(r);
    EXPECT_EQ(r, FTypes::Rect(10, 20, 30, 40));

    // The clone carries a reference of its own, given back by release.
    auto* copy = static_cast<UTransform2D*>(transform.clone());
    EXPECT_EQ(copy->scaleX, 2);
    EXPECT_EQ(copy->offsetY, 5);
    copy->release();

    transform.translate(FTypes::Point(3, 3));
    // Reset must clear the scale of 2 as well, or 11 would map to 22.
    transform.reset();
    FTypes::Point same(11, -12);
    transform.mapPoint(same);
    EXPECT_EQ(same, FTypes::Point(11, -12));
    EXPECT_STREQ(transform.getClassName(), "UTransform2D");
}

} // namespace
