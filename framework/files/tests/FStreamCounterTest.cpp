#include "framework/files/FStreamCounter.h"

#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(FStreamCounterTest, CountsWithoutStoring) {
    FStreamCounter counter;
    // The data is never looked at.
    EXPECT_EQ(counter.write(nullptr, 10), 10);
    EXPECT_EQ(counter.tell(), 10);

    struct Step {
        int64 offset;
        int32 mode;
        int64 write; // bytes written after the seek
        int64 position;
        int64 size;
    };
    const Step steps[] = {
        {4, 0, 2, 6, 10}, {0, 2, 0, 10, 10}, {3, 2, 0, 7, 10},   {-5, 0, 0, 0, 10},
        {2, 1, 0, 2, 10}, {-9, 1, 0, 0, 10}, {-4, 2, 0, 14, 14}, {100, 0, 0, 100, 100},
    };
    for (const Step& s : steps) {
        counter.seek(s.offset, s.mode);
        if (s.write) {
            EXPECT_EQ(counter.write("ab", s.write), s.write);
        }
        EXPECT_EQ(counter.tell(), s.position) << s.offset << " mode " << s.mode;
        EXPECT_EQ(counter.getSize(), s.size) << s.offset << " mode " << s.mode;
    }
    // Another mode changes nothing.
    EXPECT_EQ(counter.seek(3, 5), -1);
    EXPECT_EQ(counter.tell(), 100);

    char buffer[4] = {};
    EXPECT_EQ(counter.read(buffer, 4), 0);
    counter.rewind();
    EXPECT_EQ(counter.tell(), 0);
    EXPECT_EQ(counter.getSize(), 0);
}

TEST(FStreamCounterTest, MeasuresTypedWriting) {
    FStreamCounter counter;
    EXPECT_TRUE(counter.writeInt32(7));
    EXPECT_TRUE(counter.writeSizedString("abc"));
    EXPECT_TRUE(counter.writeDouble(1.5));
    EXPECT_EQ(counter.getSize(), 4 + FStream::getSizedStringSize("abc") + 8);
}

TEST(FStreamCounterTest, RefusesCountsAndTargetsBeyondTheRange) {
    FStreamCounter counter;
    EXPECT_EQ(counter.write("x", 0), 0);
    EXPECT_EQ(counter.write("x", -5), 0);
    EXPECT_EQ(counter.tell(), 0);

    EXPECT_EQ(counter.seek(INT64_MAX - 1, 0), INT64_MAX - 1);
    EXPECT_EQ(counter.write(nullptr, 2), 0);
    EXPECT_EQ(counter.seek(2, 1), -1);
    EXPECT_EQ(counter.seek(INT64_MIN, 2), -1);
    EXPECT_EQ(counter.tell(), INT64_MAX - 1);
    EXPECT_EQ(counter.write(nullptr, 1), 1);
    // The 32-bit size saturates instead of wrapping.
    EXPECT_EQ(counter.getSize(), INT32_MAX);
    EXPECT_EQ(counter.getSize64(), INT64_MAX);
}

TEST(FStreamCounterTest, RegisteredAndCloned) {
    CmObject* made = FClassRegistry::createInstance("FStreamCounter");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FStream"));
    EXPECT_TRUE(made->isKindOf("CmObject"));
    auto* counter = static_cast<FStreamCounter*>(made);
    EXPECT_EQ(counter->getSize(), 0);
    counter->write(nullptr, 20);
    counter->seek(5, 0);

    auto* copy = static_cast<FStreamCounter*>(counter->clone());
    EXPECT_TRUE(copy->isTypeOf("FStreamCounter"));
    EXPECT_EQ(copy->tell(), 5);
    EXPECT_EQ(copy->getSize(), 20);
    copy->release();
    made->release();
}
