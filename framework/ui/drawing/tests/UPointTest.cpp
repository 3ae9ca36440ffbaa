/*
 * Checks how a point is written as eight bytes and as named attributes, and what a short or
 * partial source leaves in it.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(UPointTest, ArchiveAndAttributeForms) {
    UPoint source(-5, 70000);
    const std::vector<char> bytes = writeToBytes(source);
    ASSERT_EQ(bytes.size(), 8u);
    UPoint read(1, 1);
    EXPECT_TRUE(readFromBytes(read, bytes));
    EXPECT_EQ(read, source);
    UPoint half(1, 1);
    // Five bytes cover just the first coordinate: it is kept, the other becomes 0.
    EXPECT_FALSE(readFromBytes(half, bytes, 5));
    EXPECT_EQ(half, FTypes::Point(-5, 0));

    FAttributes attributes;
    EXPECT_TRUE(source.storeAttributes(attributes));
    EXPECT_EQ(attributes.getInt("H"), -5);
    FAttributes onlyV;
    onlyV.setInt("V", 9);
    UPoint partial(3, 4);
    // H is absent, so the 3 stays.
    EXPECT_TRUE(partial.loadAttributes(onlyV));
    EXPECT_EQ(partial, FTypes::Point(3, 9));
}

} // namespace
