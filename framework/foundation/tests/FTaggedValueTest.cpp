#include "framework/foundation/FTaggedValue.h"

#include <gtest/gtest.h>

namespace {

// An interface object that counts its references.
class CountedUnknown : public FUnknown {
public:
    virtual ~CountedUnknown() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++count; }
    uint32 release() override { return --count; }
    uint32 count = 1;
};

} // namespace

TEST(FTaggedValueTest, CopyOfABorrowedTextOwnsADuplicate) {
    const char text[] = "abc";
    FTaggedValue borrowed(text, false);
    FTaggedValue copy(borrowed);
    EXPECT_TRUE(copy.isOwned());
    EXPECT_NE(copy.getString(), text);
    EXPECT_STREQ(copy.getString(), "abc");
    copy.clear();
    EXPECT_EQ(copy.getType(), FTaggedValue::kEmpty);
    EXPECT_EQ(borrowed.getString(), text);
}

TEST(FTaggedValueTest, CopiesShareObjectsWithAReferenceEach) {
    CountedUnknown object;
    {
        FTaggedValue borrowed(&object, false);
        FTaggedValue copy(borrowed);
        EXPECT_EQ(object.count, 2u);
        FTaggedValue assigned;
        assigned = copy;
        EXPECT_EQ(object.count, 3u);
        FTaggedValue& alias = assigned;
        assigned = alias;
        EXPECT_EQ(object.count, 3u);
    }
    EXPECT_EQ(object.count, 1u);
}

TEST(FTaggedValueTest, NumbersCopyTheirValue) {
    FTaggedValue i(int64(-5)), d(2.5);
    FTaggedValue ci(i), cd(d);
    EXPECT_EQ(ci.getInt(), -5);
    EXPECT_FALSE(ci.isOwned());
    EXPECT_EQ(cd.getFloat(), 2.5);
    EXPECT_EQ(cd.getInt(), 0);
}
