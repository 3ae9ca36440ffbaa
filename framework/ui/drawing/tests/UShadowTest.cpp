/*
 * Checks that a UShadow keeps its cached device colour in step with its colour and alpha, through
 * setters, copying, archive reads and attribute loads. The live count of UDeviceColor, compared
 * with a starting value, shows whether replaced or copied colours are released. The second test
 * sends one shadow through both storage forms and compares the result with the source.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/drawing/UDeviceColor.h"
#include "framework/ui/drawing/UShadow.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

UShadow blueShadow() {
    return UShadow(FTypes::Point(2, 3), UColor(uint16(0x1000), uint16(0x2000), uint16(0x8000)), 4.5f, 0.75f);
}

TEST(UShadowTest, CachedColourFollowsColourAndAlpha) {
    // Created before the first shadow, because the device colour is expected to carry this very
    // space.
    auto* space = new UColorSpace;
    const int32 before = UDeviceColor::getLiveCount();
    {
        UShadow shadow;
        EXPECT_EQ(shadow.getOffset(), FTypes::Point(1, 1));
        EXPECT_EQ(shadow.getBlurFactor(), 0.f);
        UDeviceColor* device = shadow.getCGColor();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getColorSpace(), space);
        EXPECT_EQ(device->getComponent(3), 0.333f);
        EXPECT_EQ(device->getComponent(0), float(UColor(0).red) / 65536.f);

        shadow.setColor(UColor(uint16(0x8000), uint16(0), uint16(0)));
        // The second change must drop the colour cached by the first, so one shadow still accounts
        // for one live device colour. 0x4000 / 65536 gives 0.25.
        shadow.setColor(UColor(uint16(0x4000), uint16(0), uint16(0)));
        EXPECT_EQ(UDeviceColor::getLiveCount(), before + 1);
        EXPECT_EQ(shadow.getCGColor()->getComponent(0), 0.25f);

        shadow.setAlpha(0.5f);
        EXPECT_EQ(shadow.getCGColor()->getComponent(3), 0.5f);

        UShadow copy(shadow);
        UShadow assigned;
        assigned = shadow;
        EXPECT_EQ(copy, shadow);
        EXPECT_EQ(assigned, shadow);
        EXPECT_NE(copy.getCGColor(), shadow.getCGColor());
        // Three shadows own three device colours; none is shared, and "assigned" has one although
        // the test never asked it.
        EXPECT_EQ(UDeviceColor::getLiveCount(), before + 3);
    }
    EXPECT_EQ(UDeviceColor::getLiveCount(), before);
    space->release();
}

TEST(UShadowTest, ArchiveAndAttributeFormsRestoreEveryMember) {
    const UShadow source = blueShadow();
    const std::vector<char> bytes = writeToBytes(const_cast<UShadow&>(source));
    // Offset 8 bytes, three 16-bit colour channels 6, blur 4 and alpha 4: 22 in all.
    ASSERT_EQ(bytes.size(), 8u + 6 + 4 + 4);
    UShadow read;
    EXPECT_TRUE(readFromBytes(read, bytes));
    EXPECT_EQ(read, source);
    // The cached colour must be rebuilt after a read, or it would still show the default alpha of
    // 0.333.
    EXPECT_EQ(read.getCGColor()->getComponent(3), 0.75f);
    // Each shorter length, 0 to 21 bytes, has to be reported as a failure.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        UShadow truncated;
        EXPECT_FALSE(readFromBytes(truncated, bytes, cut)) << cut;
    }

    FAttributes attributes;
    EXPECT_TRUE(const_cast<UShadow&>(source).storeAttributes(attributes));
    EXPECT_EQ(attributes.getFloat("BlurFactor"), 4.5);
    UShadow loaded;
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded, source);
    EXPECT_EQ(loaded.getCGColor()->getComponent(2), 0.5f);
    FAttributes none;
    // Absent attributes count as success and leave the members as they were.
    EXPECT_TRUE(loaded.loadAttributes(none));
    EXPECT_EQ(loaded, source);

    ASSERT_NE(FClassRegistry::findClass("UShadow"), nullptr);
    EXPECT_EQ(FClassRegistry::findClass("UShadow")->getVersion(), 0);
    CmObject* made = FClassRegistry::findClass("UShadow")->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(*static_cast<UShadow*>(made), UShadow());
    made->release();
}

} // namespace
