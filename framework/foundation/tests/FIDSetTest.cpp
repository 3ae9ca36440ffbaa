/*
 * Checks how a set hands out int32 identifiers: each is the base plus the position of a bit, the
 * lowest free one first. The tests follow that through release and reuse, growth of the bit set,
 * the ends of the int32 range, cloning, and storing and loading through attributes.
 */
#include "framework/foundation/FIDSet.h"

#include "framework/attributes/FAttributes.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FIDSetTest, NumbersFromTheBaseAndTakesBack) {
    FIDSet ids(1000, 128);
    EXPECT_EQ(ids.getBitSize(), 128);
    EXPECT_EQ(ids.allocate(), 1000);
    EXPECT_EQ(ids.allocate(), 1001);
    EXPECT_EQ(ids.allocate(), 1002);
    ids.release(1001);
    // The gap at bit 1 is filled before the set moves on to 1003.
    EXPECT_EQ(ids.allocate(), 1001);
    // Below the base: ignored.
    ids.release(999);
    EXPECT_EQ(ids.allocate(), 1003);
}

TEST(FIDSetTest, GrowsByItsGrowthWhenFull) {
    FIDSet ids(1000, 128);
    int32 last = 0;
    // The first 128 calls use up 1000 to 1127; the 129th needs bit 128, which adds another 128
    // bits and gives 1128.
    for (int i = 0; i < 129; i++)
        last = ids.allocate();
    EXPECT_EQ(last, 1128);
    EXPECT_EQ(ids.getBitSize(), 256);

    FIDSet menus(0x41303030, 256);
    EXPECT_EQ(menus.allocate(), 0x41303030);

    // Without growth the set still takes one identifier at a time.
    FIDSet tight(10, 0);
    EXPECT_EQ(tight.allocate(), 10);
    EXPECT_EQ(tight.allocate(), 11);
    EXPECT_EQ(tight.getBitSize(), 2);
}

TEST(FIDSetTest, ReleasingBeyondTheSetDoesNotGrowIt) {
    FIDSet ids(10, 256);
    ids.release(INT_MAX);
    // Bits 0 to 255 stand for 10 to 265, so 266 is the first identifier outside the set.
    ids.release(10 + 256);
    // INT_MIN minus the base 10 does not fit in int32, so this release also covers the range of
    // the subtraction.
    ids.release(INT_MIN);
    EXPECT_EQ(ids.getBitSize(), 256);
    EXPECT_EQ(ids.allocate(), 10);
}

TEST(FIDSetTest, RefusesIdentifiersPastTheInt32Range) {
    FIDSet ids(INT_MAX - 1, 1);
    EXPECT_EQ(ids.allocate(), INT_MAX - 1);
    EXPECT_EQ(ids.allocate(), INT_MAX);
    // The next identifier would be INT_MAX + 1, so the set answers kNoID; releasing INT_MAX makes
    // that one available again.
    EXPECT_EQ(ids.allocate(), FIDSet::kNoID);
    ids.release(INT_MAX);
    EXPECT_EQ(ids.allocate(), INT_MAX);
}

TEST(FIDSetTest, IdentityAndClone) {
    FIDSet ids(1000, 128);
    ids.allocate();
    EXPECT_STREQ(ids.getClassName(), "FIDSet");
    EXPECT_TRUE(ids.isKindOf("FIDSet"));
    EXPECT_TRUE(ids.isKindOf("CmBitSet"));
    EXPECT_TRUE(ids.isKindOf("CmObject"));
    EXPECT_EQ(ids.getClassInfo(), CmBitSet::getStaticClassInfo());

    CmObject* cloned = ids.clone();
    auto* copy = static_cast<FIDSet*>(cloned);
    EXPECT_TRUE(copy->isTypeOf("FIDSet"));
    EXPECT_EQ(copy->getBase(), 1000);
    EXPECT_EQ(copy->getGrowth(), 128);
    // The clone took over the used bit of 1000 along with base and growth.
    EXPECT_EQ(copy->allocate(), 1001);
    // The reference count is still CmObject's release.
    cloned->release();
}

// The bit set's attribute form carries the identifiers in use; base and growth are the set's own.
TEST(FIDSetTest, IdentifiersInUseSurviveTheAttributeForm) {
    FIDSet ids(1000, 8);
    ids.allocate();
    ids.allocate();
    ids.allocate();
    ids.release(1001);
    FAttributes attributes;
    ASSERT_TRUE(ids.storeAttributes(attributes));
    FIDSet loaded(1000, 8);
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    // Bits 0 and 2 came back as used, so the first free identifier is 1001 and the next 1003.
    EXPECT_EQ(loaded.allocate(), 1001);
    EXPECT_EQ(loaded.allocate(), 1003);
}
