/*
 * Pins down how an integer value stores, bounds and reports changes, and how it turns normalized
 * floats and typed text into integers. The fixture puts two recorders on one value in immediate
 * mode: the dependent hears about stored changes, while the controller hears about text input and
 * stays silent on a plain setValue. Tests clear a log before the step they measure, because both
 * logs only grow. The end covers the variant with a default value and its clone.
 */
#include "framework/ui/values/UIntValue.h"

#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

class UIntValueTest : public ::testing::Test {
protected:
    // Deferred messages are delivered first so that leftovers from earlier tests don't mix with
    // this one. Immediate mode then lets a test read the log right after a setter.
    void SetUp() override {
        deliverDeferred();
        value.setImmediate(true);
        value.addDependent(&dependent);
        value.setController(&controller, 0, false);
    }

    // Both recorders are declared before the value, so they are destroyed after it and the value
    // never points at a dead recorder.
    ValueRecorder dependent;
    ValueRecorder controller;
    UIntValue value{0, 10};
};

TEST_F(UIntValueTest, StartsAtTheMinimumWithStyleTwo) {
    UIntValue other(-3, 8);
    EXPECT_EQ(other.getValue(), -3);
    EXPECT_EQ(other.getMin(), -3);
    EXPECT_EQ(other.getMax(), 8);
    EXPECT_EQ(other.getFlags(), 0x202u);
    EXPECT_EQ(other.getValueType(), UValue::kTypeInteger);
    EXPECT_TRUE(other.isKindOf("UIntValue"));
    EXPECT_TRUE(other.isKindOf("UValue"));
    EXPECT_FALSE(other.isKindOf("UFloatValue"));
}

TEST_F(UIntValueTest, SetValueBoundsAndTellsOnlyOnChange) {
    // The rows build on each other: 11 is cut to 10 and told, then 2147483647 is cut to the same
    // 10 and stays silent.
    const struct {
        int32 input, stored;
        bool told;
    } cases[] = {{5, 5, true}, {5, 5, false}, {-4, 0, true}, {11, 10, true}, {2147483647, 10, false}};
    for (const auto& c : cases) {
        const size_t before = dependent.log.size();
        value.setValue(c.input);
        EXPECT_EQ(value.getValue(), c.stored) << c.input;
        EXPECT_EQ(dependent.log.size() - before, c.told ? 1u : 0u) << c.input;
    }
    EXPECT_TRUE(controller.log.empty());
}

TEST_F(UIntValueTest, SetMinRaisesMaximumAndValue) {
    value.setValue(5);
    dependent.log.clear();
    value.setMin(7);
    EXPECT_EQ(value.getValue(), 7);
    EXPECT_EQ(dependent.log, Log{"update 1 @7"});
    value.setMin(7);
    EXPECT_EQ(dependent.log.size(), 1u) << "the same minimum again does nothing";

    // Raising the minimum past the maximum of 10 drags both the maximum and the value to 12.
    // Lowering it afterwards moves neither of them.
    value.setMin(12);
    EXPECT_EQ(value.getMax(), 12);
    EXPECT_EQ(value.getValue(), 12);
    value.setMin(1);
    EXPECT_EQ(value.getValue(), 12);
    EXPECT_EQ(dependent.log.size(), 3u) << "a range change is a change even when the value stays";
}

TEST_F(UIntValueTest, SetMaxBelowTheMinimumWins) {
    value.setValue(3);
    // The minimum stays at 0, which leaves the range inverted. The maximum is applied last, so 4
    // also ends at -5.
    value.setMax(-5);
    EXPECT_EQ(value.getMax(), -5);
    EXPECT_EQ(value.getMin(), 0);
    EXPECT_EQ(value.getValue(), -5);
    value.setValue(4);
    EXPECT_EQ(value.getValue(), -5);
}

TEST_F(UIntValueTest, NormalizedRoundsToTheNearestStep) {
    // On a range of 0 to 3, 0.5 lands on 1.5 and rounds up to 2, while 0.1 lands on 0.3 and rounds
    // down to 0.
    UIntValue three(0, 3);
    three.setNormalized(0.5f);
    EXPECT_EQ(three.getValue(), 2);
    three.setNormalized(0.1f);
    EXPECT_EQ(three.getValue(), 0);
    EXPECT_FLOAT_EQ(three.getNormalized(), 0.f);
    three.setNormalized(2.f);
    EXPECT_EQ(three.getValue(), 3);

    // With equal bounds there is no span to divide by, and the answer is 0.
    UIntValue empty(4, 4);
    EXPECT_EQ(empty.getNormalized(), 0.f);

    // The span of this range is 4294967295, which overflows int32, so the scaling has to be done
    // in a wider type.
    UIntValue full(-2147483647 - 1, 2147483647);
    full.setNormalized(1.f);
    EXPECT_EQ(full.getValue(), 2147483647);
    EXPECT_FLOAT_EQ(full.getNormalized(), 1.f);
    full.setNormalized(0.f);
    EXPECT_EQ(full.getValue(), -2147483647 - 1);
}

TEST_F(UIntValueTest, TextInputAppliesTheTrailingOperator) {
    // A trailing operator combines the typed number with the current one: "4/" on 9 gives 2, and
    // "5-" on 3 gives -2, bounded to 0. Division by zero leaves 9 alone. Huge and infinite results
    // are bounded before the conversion to int32, and nan counts as 0.
    const struct {
        const char* text;
        int32 before, after;
    } cases[] = {
        {"7", 0, 7},     {"7,5", 0, 7},    {"1.9", 0, 1},    {"3+", 4, 7},   {"2*", 4, 8},  {"4/", 9, 2},
        {"0/", 9, 9},    {"5-", 3, 0},     {"-10", 5, 0},    {"abc", 5, 0},  {"", 5, 0},    {nullptr, 5, 0},
        {"1e30", 5, 10}, {"1e30+", 5, 10}, {"1e30*", 5, 10}, {"inf", 5, 10}, {"nan", 5, 0}, {"1e-30/", 5, 10},
    };
    for (const auto& c : cases) {
        value.setValue(c.before);
        controller.log.clear();
        value.fromString(c.text);
        EXPECT_EQ(value.getValue(), c.after) << (c.text ? c.text : "(null)");
        EXPECT_EQ(controller.log.size(), 1u) << "told in every case: " << (c.text ? c.text : "(null)");
    }

    // A leading minus is a sign and not an operator. The 0 for "-10" in the table came from the
    // bounds, which this wider range shows.
    UIntValue wide(-100, 100);
    wide.fromString("-10");
    EXPECT_EQ(wide.getValue(), -10);
    wide.fromString("21");
    wide.fromString("2*");
    EXPECT_EQ(wide.getValue(), 42);
}

TEST_F(UIntValueTest, TextFormsIgnoreTheProcessLocale) {
    LocaleScope scope;
    if (!scope.useCommaLocale()) GTEST_SKIP() << "no installed locale with a decimal comma";
    UIntValue wide(-100000, 100000);
    wide.fromString("2.5");
    EXPECT_EQ(wide.getValue(), 2);
    wide.fromString("12345");
    FTypes::String text;
    wide.toString(text);
    EXPECT_STREQ(text.str(), "12345");
    wide.setValue(-7);
    wide.toString(text);
    EXPECT_STREQ(text.str(), "-7");
}

TEST_F(UIntValueTest, DefaultIsKeptUnboundedAndClonesCopyEverything) {
    UIntDefValue withDefault(0, 10, 3);
    int32 out = -1;
    EXPECT_TRUE(withDefault.getDefault(out));
    EXPECT_EQ(out, 3);
    // 20 lies outside 0 to 10 and is still kept as the default, because the bounds apply to the
    // value alone.
    EXPECT_TRUE(withDefault.setDefault(20));
    EXPECT_TRUE(withDefault.getDefault(out));
    EXPECT_EQ(out, 20);
    EXPECT_FALSE(value.getDefault(out));
    EXPECT_FALSE(value.setDefault(1));

    withDefault.setValue(6);
    withDefault.setTag(9);
    CmObject* copy = withDefault.clone();
    // Asserted, not just expected, because the static_cast below is valid only for this exact
    // class.
    ASSERT_STREQ(copy->getClassName(), "UIntDefValue");
    auto* clone = static_cast<UIntDefValue*>(copy);
    EXPECT_EQ(clone->getValue(), 6);
    EXPECT_EQ(clone->getMax(), 10);
    EXPECT_EQ(clone->getTag(), 9);
    EXPECT_TRUE(clone->getDefault(out));
    EXPECT_EQ(out, 20);
    copy->release();
}

} // namespace
