#include "sampler/editor/VsRandomTable.h"

#include <gtest/gtest.h>

TEST(VsRandomTableTest, SharedTablesOfValuesInRange) {
    VsRandomTable first;
    VsRandomTable second;
    const float* raw = VsRandomTable::getTable();
    const float* smoothed = VsRandomTable::getSmoothedTable();
    double sum = 0.0;
    float previous = 0.0f;
    for (int32 i = 0; i < VsRandomTable::kSize; i++) {
        ASSERT_GE(raw[i], -1.0f);
        ASSERT_LT(raw[i], 1.0f);
        sum += raw[i];
        // Each smoothed entry follows the one before it.
        ASSERT_NEAR(smoothed[i], previous * 0.75 + raw[i] * 0.45, 1e-5);
        previous = smoothed[i];
    }
    EXPECT_NEAR(sum / VsRandomTable::kSize, 0.0, 0.05);
    // Both positions read the same table from the same place.
    EXPECT_EQ(first.getNext(), second.getNext());
    EXPECT_EQ(VsRandomTable().getNextSmoothed(), smoothed[VsRandomTable::kSize - 1]);
}

// A position reads downwards from the last entry and turns round at each end.
TEST(VsRandomTableTest, ReadsDownwardsAndTurnsRound) {
    const float* raw = VsRandomTable::getTable();
    VsRandomTable position;
    EXPECT_EQ(position.getIndex(), VsRandomTable::kSize - 1);
    EXPECT_EQ(position.getNext(), raw[VsRandomTable::kSize - 1]);
    EXPECT_EQ(position.getNext(), raw[VsRandomTable::kSize - 2]);
    for (int32 i = 2; i < VsRandomTable::kSize; i++)
        position.getNext();
    EXPECT_EQ(position.getIndex(), 0);
    EXPECT_EQ(position.getNext(), raw[0]);
    EXPECT_EQ(position.getIndex(), 1);
    for (int32 i = 1; i < VsRandomTable::kSize; i++)
        position.getNext();
    EXPECT_EQ(position.getIndex(), VsRandomTable::kSize - 1);
    position.getNext();
    position.rewind();
    EXPECT_EQ(position.getIndex(), VsRandomTable::kSize - 1);
}
