/*
 * Checks UProgressHook alone, then connected to an integer value and a string list, and last as
 * the keeper of a divisor that brings 64-bit totals into int32 positions. The hook keeps no
 * position of its own: it passes it to the attached value and reads it back from there. Activity,
 * the cancel value and the caller's cancel flag work without any attached value.
 */
#include "framework/ui/values/UProgressHook.h"

#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(UProgressHookTest, BaseHoldsStateButNoProgressValue) {
    UProgressHook hook;
    hook.setPosition(5);
    hook.advance(3);
    EXPECT_EQ(hook.getPosition(), 0);

    EXPECT_FALSE(hook.isActive());
    hook.beginProgress();
    // Begins and ends nest, so two begins need two ends before the hook goes idle.
    hook.beginProgress();
    hook.endProgress();
    EXPECT_TRUE(hook.isActive());
    hook.endProgress();
    EXPECT_FALSE(hook.isActive());

    EXPECT_FALSE(hook.isCancelRequested());
    bool flag = false;
    hook.setCancelFlag(&flag);
    EXPECT_EQ(hook.getCancelFlag(), &flag);
    EXPECT_FALSE(hook.isCancelRequested());
    // The hook reads through the caller's pointer, so the change shows at once. A raised flag is
    // only a request: isCancelled stays false until setCancelled.
    flag = true;
    EXPECT_TRUE(hook.isCancelRequested());
    EXPECT_FALSE(hook.isCancelled());
    hook.setCancelled(true);
    EXPECT_TRUE(hook.isCancelled());
    // The cancel value is what a Cancel button binds to.
    ASSERT_NE(hook.getCancelValue(), nullptr);
    EXPECT_EQ(hook.getCancelValue()->getValue(), 1);
    hook.getCancelValue()->setValue(0);
    EXPECT_FALSE(hook.isCancelled());

    flag = false;
    hook.raiseCancelFlag();
    EXPECT_TRUE(flag);
    hook.setCancelFlag(nullptr);
    hook.raiseCancelFlag();
}

TEST(UProgressHookTest, PositionAndTextGoToTheValuesItIsGiven) {
    UProgressHook hook;
    UIntValue progress(0, 1);
    const char* const texts[] = {"idle", "copying", nullptr};
    UStringListValue text(texts);
    hook.setProgressValue(&progress);
    hook.setTextValue(&text);
    hook.setMinimum(10);
    hook.setMaximum(20);
    EXPECT_EQ(progress.getMin(), 10);
    EXPECT_EQ(progress.getMax(), 20);
    hook.setPosition(12);
    hook.advance(3);
    EXPECT_EQ(hook.getPosition(), 15);
    // The value keeps its range.
    hook.advance(100);
    EXPECT_EQ(hook.getPosition(), 20);
    hook.setPosition(INT32_MIN);
    EXPECT_EQ(hook.getPosition(), 10);
    hook.setText("copying");
    EXPECT_EQ(text.getValue(), 1);

    hook.setProgressValue(nullptr);
    hook.setTextValue(nullptr);
    // With nothing attached the 18 is dropped: the hook reads 0, and progress stays at 10, where
    // the clamped INT32_MIN left it.
    hook.setPosition(18);
    hook.setText(nullptr);
    EXPECT_EQ(hook.getPosition(), 0);
    EXPECT_EQ(progress.getValue(), 10);
}

TEST(UProgressHookTest, ScaleBringsByteCountsInto31Bits) {
    struct Case {
        int64 total;
        int32 scale;
    };
    // The scale is the smallest power of ten that brings the total down to INT32_MAX, up to
    // 1000000000. INT32_MAX * 10 just fits at 10; with 10 more the quotient is 2147483648, so it
    // takes 100.
    const Case cases[] = {
        {0, 1},
        {INT32_MAX, 1},
        {int64(INT32_MAX) + 1, 10},
        {5000000000LL, 10},
        {int64(INT32_MAX) * 10, 10},
        {int64(INT32_MAX) * 10 + 10, 100},
        {INT64_MAX, 1000000000},
    };
    for (const Case& c : cases) {
        int32 scale = UProgressHook::getScaleFor(c.total);
        EXPECT_EQ(scale, c.scale) << c.total;
        UProgressHook hook;
        hook.setScale(scale);
        EXPECT_EQ(hook.getScale(), c.scale);
        // Totals too large for any power of ten still give a valid position.
        EXPECT_GE(hook.toPosition(c.total), 0);
        // INT64_MAX / 1000000000 is 9223372036, still above INT32_MAX, so that row has no exact
        // quotient to compare.
        if (c.total / c.scale <= INT32_MAX) {
            EXPECT_EQ(hook.toPosition(c.total), int32(c.total / c.scale));
        }
    }

    UProgressHook hook;
    EXPECT_EQ(hook.getScale(), 1);
    EXPECT_EQ(hook.toPosition(5000000000LL), INT32_MAX);
    EXPECT_EQ(hook.toPosition(-7), 0);
    // A divisor below 1 would make every caller divide by zero.
    hook.setScale(0);
    EXPECT_EQ(hook.getScale(), 1);
    hook.setScale(-10);
    EXPECT_EQ(hook.getScale(), 1);
}
