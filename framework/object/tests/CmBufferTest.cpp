#include "framework/object/CmBuffer.h"

#include <gtest/gtest.h>

TEST(CmBufferTest, IdentityAndClone) {
    const uint8 data[4] = {1, 2, 3, 4};
    CmBuffer buffer(data, 4);
    EXPECT_STREQ(buffer.getClassName(), "CmBuffer");
    EXPECT_TRUE(buffer.isKindOf("CmObject"));
    EXPECT_EQ(buffer.getFillSize(), 0u);

    FClass* record = CmBuffer::getStaticClassInfo();
    CmObject* made = record->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isTypeOf("CmBuffer"));
    EXPECT_EQ(static_cast<CmBuffer*>(made)->getSize(), 0u);
    made->release();

    ASSERT_TRUE(buffer.setFillSize(2));
    CmObject* copy = buffer.clone();
    auto* cloned = static_cast<CmBuffer*>(copy);
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(cloned->getFillSize(), 2u);
    EXPECT_NE(cloned->getData(), buffer.getData());
    EXPECT_TRUE(buffer.isEqual(copy));
    copy->release();
}

TEST(CmBufferTest, EqualityIgnoresFillSizes) {
    CmBuffer a(3, 7);
    CmBuffer b(3, 7);
    ASSERT_TRUE(b.setFillSize(3));
    EXPECT_TRUE(a.isEqual(&b));
    *b.at(1) = 0;
    EXPECT_FALSE(a.isEqual(&b));
    CmObject other;
    EXPECT_FALSE(a.isEqual(&other));
    EXPECT_FALSE(a.isEqual(nullptr));
}
