/*
 * Checks UFloatValue and its variant with a default: bounding, text in both directions, steps,
 * copying and reset. The fixture attaches two recorders to one value in 0..10, a dependent and a
 * controller, and delivers updates immediately so that the logs can be read after a call. Much of
 * the checking rests on the difference between them: setFloat reaches the dependent but not the
 * controller, while text input, steps and the notifying setters reach the controller too.
 */
#include "framework/ui/values/UFloatValue.h"

#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Log = std::vector<std::string>;


class UFloatValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Delivers what is still queued before the recorders are attached, so their logs start
        // empty.
        deliverDeferred();
        value.setImmediate(true);
        value.addDependent(&dependent);
        value.setController(&controller, 0, false);
    }

    std::string text(float x, int32 precision) {
        FTypes::String out;
        UFloatValue::formatFloat(x, precision, out);
        return out.str();
    }

    // Both recorders are declared before the value and so destroyed after it; the value never
    // outlives what it is attached to.
    ValueRecorder dependent;
    ValueRecorder controller;
    UFloatValue value{0.f, 10.f};
};

TEST_F(UFloatValueTest, StartsAtTheMinimumWithFourDecimals) {
    UFloatValue other(-1.5f, 2.5f);
    EXPECT_EQ(other.getFloat(), -1.5f);
    EXPECT_EQ(other.getPrecision(), 4);
    EXPECT_EQ(other.getFlags(), 0x202u);
    EXPECT_EQ(other.getValueType(), UValue::kTypeFloat);
    EXPECT_TRUE(other.isKindOf("UFloatValue"));
    EXPECT_TRUE(other.isKindOf("UValue"));
}

// The rows depend on their order, since each starts from the value the previous one stored.
// Infinity is bounded to 10, which is already there after 12, so nobody is told. NaN becomes the
// minimum, 0.
TEST_F(UFloatValueTest, SetFloatBoundsAndTellsOnlyOnChange) {
    const struct {
        float input, stored;
        bool told;
    } cases[] = {{2.5f, 2.5f, true},      {2.5f, 2.5f, false}, {-1.f, 0.f, true}, {12.f, 10.f, true},
                 {INFINITY, 10.f, false}, {NAN, 0.f, true},    {NAN, 0.f, false}};
    for (const auto& c : cases) {
        const size_t before = dependent.log.size();
        value.setFloat(c.input);
        EXPECT_EQ(value.getFloat(), c.stored) << c.input;
        EXPECT_EQ(dependent.log.size() - before, c.told ? 1u : 0u) << c.input;
    }
    EXPECT_TRUE(controller.log.empty());
    value.setFloatAndNotify(0.f);
    EXPECT_EQ(controller.log.size(), 1u) << "told even without a change";
}

// Truncation goes toward zero, so -5.9 reads as -5 and -0.5 as 0. For negative numbers the integer
// minimum can therefore lie above the real one.
TEST_F(UFloatValueTest, IntegerFaceTruncates) {
    value.setFloat(2.7f);
    EXPECT_EQ(value.getValue(), 2);
    UFloatValue negative(-5.9f, -0.5f);
    EXPECT_EQ(negative.getValue(), -5);
    EXPECT_EQ(negative.getMin(), -5);
    EXPECT_EQ(negative.getMax(), 0);
    value.setValue(3);
    EXPECT_EQ(value.getFloat(), 3.f);
    value.setMax(2);
    EXPECT_EQ(value.getFloatMax(), 2.f);
    EXPECT_EQ(value.getFloat(), 2.f);
    value.setFloatValue(1.5f, true);
    EXPECT_EQ(value.getFloatValue(), 1.5f);
    // The one entry comes from setFloatValue with its notify argument true; setFloat, setValue and
    // setMax before it left the controller out.
    EXPECT_EQ(controller.log.size(), 1u);
}

// Raising the minimum past the value moves the value along, and repeating the same minimum is
// silent. A minimum of 12 above the maximum of 10 pulls the maximum up to 12. The third message
// comes from the new maximum alone, as the value stays at 12.
TEST_F(UFloatValueTest, RangeSetters) {
    value.setFloat(5.f);
    dependent.log.clear();
    value.setFloatMin(7.f);
    EXPECT_EQ(value.getFloat(), 7.f);
    value.setFloatMin(7.f);
    EXPECT_EQ(dependent.log.size(), 1u);
    value.setFloatMin(12.f);
    EXPECT_EQ(value.getFloatMax(), 12.f);
    EXPECT_EQ(value.getFloat(), 12.f);
    value.setFloatMax(20.f);
    EXPECT_EQ(value.getFloat(), 12.f);
    EXPECT_EQ(dependent.log.size(), 3u);
    value.setFloatMax(0.5f);
    EXPECT_EQ(value.getFloat(), 0.5f) << "the maximum wins";
    // Lowering the maximum does not pull the minimum down, so a range can end up inverted, here 12
    // to 0.5.
    EXPECT_EQ(value.getFloatMin(), 12.f);
}

TEST_F(UFloatValueTest, NormalizedKeepsTheFraction) {
    UFloatValue unit;
    unit.setFloat(0.25f);
    EXPECT_FLOAT_EQ(unit.getNormalized(), 0.25f);
    unit.setNormalized(0.75f);
    EXPECT_FLOAT_EQ(unit.getFloat(), 0.75f);
    // A range without width gives 0 instead of a division by zero.
    UFloatValue empty(3.f, 3.f);
    EXPECT_EQ(empty.getNormalized(), 0.f);
}

// A precision of -1 drops trailing zeros, so 2 is shown as "2". A negative number that rounds to
// zero loses its sign: -0.001 with two decimals gives "0.00".
TEST_F(UFloatValueTest, TextOutputFollowsThePrecision) {
    const struct {
        float x;
        int32 precision;
        const char* shown;
    } cases[] = {
        {0.5f, 4, "0.5000"},  {0.5f, -1, "0.5"},    {2.f, -1, "2"},     {1.5f, -1, "1.5"},
        {1.25f, -1, "1.25"},  {-0.001f, 2, "0.00"}, {-0.3f, 0, "0"},    {-0.001f, -1, "0"},
        {-1.5f, 1, "-1.5"},   {2.6f, 0, "3"},       {-12.f, -1, "-12"}, {1e30f, 0, "1000000015047466219876688855040"},
        {INFINITY, 2, "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.x, c.precision), c.shown) << c.x << " with " << c.precision;

    value.setFloat(0.5f);
    value.setPrecision(1);
    FTypes::String out;
    value.toString(out);
    EXPECT_STREQ(out.str(), "0.5");
}

TEST_F(UFloatValueTest, TextFormsIgnoreTheProcessLocale) {
    LocaleScope scope;
    if (!scope.useCommaLocale()) GTEST_SKIP() << "no installed locale with a decimal comma";
    EXPECT_EQ(text(0.5f, 2), "0.50");
    // Parsing by a comma locale would stop at the point and yield 1. Both separators are accepted
    // whatever the locale.
    value.fromString("1.25");
    EXPECT_EQ(value.getFloat(), 1.25f);
    value.fromString("2,5");
    EXPECT_EQ(value.getFloat(), 2.5f);
}

// The operator comes last and has the stored value on its left: "4/" on 3 gives 0.75, "0.5-" on 2
// gives 1.5. Dividing by zero keeps the value. A leading minus is a sign, so "-1" is bounded to 0.
// Unreadable or null text counts as 0. The controller hears once per input, even when the value
// stays the same.
TEST_F(UFloatValueTest, TextInputAppliesTheTrailingOperator) {
    const struct {
        const char* text;
        float before, after;
    } cases[] = {{"2.5", 0.f, 2.5f}, {"0,25", 0.f, 0.25f}, {"1.5+", 2.f, 3.5f}, {"0.5-", 2.f, 1.5f},
                 {"3*", 1.5f, 4.5f}, {"4/", 3.f, 0.75f},   {"0/", 3.f, 3.f},    {"-1", 3.f, 0.f},
                 {"x", 3.f, 0.f},    {nullptr, 3.f, 0.f}};
    for (const auto& c : cases) {
        value.setFloat(c.before);
        controller.log.clear();
        value.fromString(c.text);
        EXPECT_FLOAT_EQ(value.getFloat(), c.after) << (c.text ? c.text : "(null)");
        EXPECT_EQ(controller.log.size(), 1u) << (c.text ? c.text : "(null)");
    }
}

// One decimal steps by 0.1, two decimals or -1 by 0.01, and the other precisions tried, including
// the initial 4, by a whole 1. The first decrement undoes the increment, the second goes one step
// below 5.
TEST_F(UFloatValueTest, StepsFollowThePrecision) {
    const struct {
        int32 precision;
        float step;
    } cases[] = {{4, 1.f}, {0, 1.f}, {1, 0.1f}, {2, 0.01f}, {-1, 0.01f}, {3, 1.f}};
    for (const auto& c : cases) {
        value.setPrecision(c.precision);
        value.setFloat(5.f);
        value.increment();
        EXPECT_FLOAT_EQ(value.getFloat(), 5.f + c.step) << c.precision;
        value.decrement();
        value.decrement();
        EXPECT_FLOAT_EQ(value.getFloat(), 5.f - c.step) << c.precision;
    }
    value.setPrecision(4);
    value.setFloat(10.f);
    controller.log.clear();
    value.increment();
    EXPECT_EQ(value.getFloat(), 10.f);
    EXPECT_EQ(controller.log.size(), 1u) << "no test at the ends: bounded and told";
}

// Copying from another float value takes 0.75 unrounded, not its integer face of 0. An integer
// source supplies its 7.
TEST_F(UFloatValueTest, CopyAndFormatKeepTheFraction) {
    UFloatValue source(0.f, 1.f);
    source.setFloat(0.75f);
    value.copyFrom(&source);
    EXPECT_EQ(value.getFloat(), 0.75f);
    UIntValue integer(0, 100);
    integer.setValue(7);
    value.copyFrom(&integer);
    EXPECT_EQ(value.getFloat(), 7.f);

    value.setFloat(0.7f);
    dependent.log.clear();
    FTypes::String out;
    // Formatting shows what a value would look like without storing it: 3 gives "3.0000", and
    // position 0.5 in 0..10 gives "5.0000". Afterwards the value is still 0.7, nobody was told,
    // and notifications are not left switched off.
    value.formatValue(3, out);
    EXPECT_STREQ(out.str(), "3.0000");
    value.formatNormalized(0.5f, out);
    EXPECT_STREQ(out.str(), "5.0000");
    EXPECT_EQ(value.getFloat(), 0.7f);
    EXPECT_TRUE(dependent.log.empty());
    EXPECT_FALSE(value.getFlag(UValue::kNotificationsOff));
}

// A plain float value has no default, so both calls return false and leave it to UFloatDefValue to
// succeed.
TEST_F(UFloatValueTest, ResetToTheFloatDefault) {
    EXPECT_FALSE(value.resetToDefault()) << "no default";
    int32 asInt = 0;
    EXPECT_FALSE(value.getDefault(asInt));

    Flagged<UFloatDefValue> withDefault(0.f, 1.f, 0.2f);
    withDefault.setController(&controller, 0, false);
    controller.expectedValue = &withDefault;
    withDefault.setFlag(UValue::kEditMessages, true);
    withDefault.setEditBracketing(true);
    withDefault.setPrecision(1);
    withDefault.setFloat(0.7f);
    EXPECT_TRUE(withDefault.resetToDefault());
    EXPECT_EQ(withDefault.getFloat(), 0.2f);
    // The reset runs inside an edit bracket and announces the old 0.7 before the new 0.2. One more
    // update follows after the bracket has closed.
    EXPECT_EQ(controller.log, (Log{"BeginEdit", "update 1 @0.7", "update 1 @0.2", "EndEdit", "update 1 @0.2"}));
    controller.log.clear();
    // Already at the default, the reset still reports success but sends nothing, not even an empty
    // bracket.
    EXPECT_TRUE(withDefault.resetToDefault());
    EXPECT_TRUE(controller.log.empty());

    EXPECT_TRUE(withDefault.setDefaultFromFloat(0.6f));
    float asFloat = 0;
    EXPECT_TRUE(withDefault.getDefaultAsFloat(&asFloat));
    EXPECT_EQ(asFloat, 0.6f);
    // The integer and float setters share one default: 1 replaces the 0.6 set before.
    EXPECT_TRUE(withDefault.setDefault(1));
    EXPECT_TRUE(withDefault.getDefault(asInt));
    EXPECT_EQ(asInt, 1);
}

} // namespace
