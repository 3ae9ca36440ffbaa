/*
 * Pins down how URect is built, archived and loaded from attributes. The archive test writes a
 * rectangle to a memory stream in both byte orders, decodes the raw bytes itself, then rewinds and
 * reads the value back, so writer and reader are checked separately. The last test covers partial
 * attribute loading and creation through the class registry.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(URectTest, ConstructorsFromSizesAndPoints) {
    EXPECT_EQ(URect(3, 4), FTypes::Rect(0, 0, 3, 4));
    EXPECT_EQ(URect(UPoint(5, 6), 3, 4), FTypes::Rect(5, 6, 8, 10));
    EXPECT_EQ(URect(FTypes::Point(1, 2), FTypes::Point(7, 9)), FTypes::Rect(1, 2, 7, 9));
    URect target(1, 1, 2, 2);
    // The count belongs to the object, not its value: after incRef it is 2, and assigning a fresh
    // temporary must leave it at 2.
    target.incRef();
    target = URect(4, 5, 6, 7);
    EXPECT_EQ(target.getRefCount(), 2);
    target.decRef();
}

TEST(URectTest, ArchiveIsTopLeftBottomRightInTheStreamersOrder) {
    for (const int16 swap : {int16(0), int16(1)}) {
        URect source(-1, 2, 300, 0x01020304);
        FMemoryStream stream;
        stream.swap = swap;
        FSimpleArchive out(&stream, true);
        ASSERT_TRUE(source.write(out));
        ASSERT_EQ(stream.getSize(), 16);
        // Top and left come first: left -1, top 2, right 300 go out as 2, -1, bottom, 300.
        const int32 expected[4] = {2, -1, 0x01020304, 300};
        const auto* bytes = static_cast<const unsigned char*>(stream.getData());
        for (int i = 0; i < 4; i++) {
            uint32 stored = 0;
            for (int b = 0; b < 4; b++) {
                // With swap set the first stored byte is the highest: b = 0 shifts by 24, b = 3 by
                // 0.
                const int shift = swap ? 8 * (3 - b) : 8 * b;
                stored |= uint32(bytes[i * 4 + b]) << shift;
            }
            EXPECT_EQ(int32(stored), expected[i]) << swap << " " << i;
        }
        stream.seek(0, 0);
        FSimpleArchive in(&stream, false);
        URect read(9, 9, 9, 9);
        EXPECT_TRUE(read.read(in));
        EXPECT_EQ(read, source);
    }
    // A short read leaves 0 from the field it missed on.
    const std::vector<char> bytes = writeToBytes(*std::make_unique<URect>(1, 2, 3, 4));
    // Nine bytes hold two whole fields and one stray byte, so top and left arrive and the others
    // become 0 instead of keeping 9.
    URect cut(9, 9, 9, 9);
    EXPECT_FALSE(readFromBytes(cut, bytes, 9));
    EXPECT_EQ(cut, FTypes::Rect(1, 2, 0, 0));
}

TEST(URectTest, PartialAttributeLoadAndCreationByName) {
    URect source(1, 2, 3, 4);
    FAttributes attributes;
    EXPECT_TRUE(source.storeAttributes(attributes));
    EXPECT_EQ(attributes.getInt("B"), 4);
    FAttributes some;
    some.setInt("R", 50);
    some.setString("T", "not a number", true);
    URect partial(10, 20, 30, 40);
    EXPECT_TRUE(partial.loadAttributes(some));
    EXPECT_EQ(partial.right, 50);
    EXPECT_EQ(partial.left, 10);
    EXPECT_EQ(partial.bottom, 40);

    for (const char* name : {"URect", "UPoint", "UPolygon"}) {
        CmObject* object = FClassRegistry::createInstance(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_STREQ(object->getClassName(), name);
        EXPECT_TRUE(object->isKindOf("CmObject"));
        EXPECT_EQ(FClassRegistry::findClass(name)->getVersion(), 0);
        object->release();
    }
}

} // namespace
