/*
 * Checks what a tagged value owns after being copied, assigned or cleared. A borrowed text is
 * duplicated, an object is shared with one more reference, and a number is copied by value. Object
 * references are followed through a counting stub on the test's stack, and getters asked for the
 * wrong kind of value must answer zero.
 */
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
    // Does not delete at zero, because the object lives on the test's stack. The count starts at 1
    // for the test's own reference.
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
        // A borrowed value takes no reference, so the copy alone raises the count from 1 to 2.
        FTaggedValue borrowed(&object, false);
        FTaggedValue copy(borrowed);
        EXPECT_EQ(object.count, 2u);
        FTaggedValue assigned;
        assigned = copy;
        EXPECT_EQ(object.count, 3u);
        FTaggedValue& alias = assigned;
        // Self-assignment must neither lose nor add a reference.
        assigned = alias;
        EXPECT_EQ(object.count, 3u);
    }
    // The copy and the assigned value each gave back one reference, and the borrowed one gave back
    // none.
    EXPECT_EQ(object.count, 1u);
}

TEST(FTaggedValueTest, NumbersCopyTheirValue) {
    FTaggedValue i(int64(-5)), d(2.5);
    FTaggedValue ci(i), cd(d);
    EXPECT_EQ(ci.getInt(), -5);
    EXPECT_FALSE(ci.isOwned());
    EXPECT_EQ(cd.getFloat(), 2.5);
    // A floating value is not converted: the answer is 0, not 2.
    EXPECT_EQ(cd.getInt(), 0);
}

TEST(FTaggedValueTest, EngineTextsAreFreedByTheAllocatorAndFunctionsCarryTheirHandle) {
    FTaggedValue text = FTaggedValue::allocatedText("made");
    EXPECT_EQ(text.getType(), FTaggedValue::kString | FTaggedValue::kEngineAllocated);
    EXPECT_STREQ(text.getString(), "made");
    FTaggedValue copy(text);
    EXPECT_EQ(copy.getType(), FTaggedValue::kString | FTaggedValue::kOwned) << "a copy is an ordinary owned text";
    text.clear(); // through the allocator: a sanitizer reports a mismatched free
    // The copy has its own buffer, so it outlives the original.
    EXPECT_STREQ(copy.getString(), "made");

    const FTaggedValue function = FTaggedValue::function(-2);
    EXPECT_EQ(function.getType(), FTaggedValue::kFunction);
    EXPECT_EQ(function.getFunction(), -2);
    EXPECT_EQ(function.getInt(), 0) << "not an integer";
    EXPECT_EQ(FTaggedValue(int64(7)).getFunction(), 0);
}
