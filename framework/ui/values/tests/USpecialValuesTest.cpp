/*
 * Checks the values whose integer stands for something else: a fraction, a colour, a day, a time
 * of day, a yes or no, or the presence of a text. The tests set a value or feed it text through
 * fromString, then compare the integer and the text that toString gives back. Input that cannot be
 * read is the main concern, since the types differ: colour, date and seconds keep what they had,
 * the fraction puts 1 in place of an unusable part, and the yes/no value falls to 0.
 */
#include "framework/ui/values/USpecialValues.h"

#include "framework/object/CmDate.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/URationalValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string textOf(const UValue& value) {
    FTypes::String text;
    value.toString(text);
    return text.str();
}

// Reads the two parts as they are stored. textOf gives the displayed form, where the signs may be
// arranged differently.
std::string fractionOf(const URationalValue& value) {
    return std::to_string(value.getNumerator()) + "/" + std::to_string(value.getDenominator());
}

TEST(URationalValueTest, Cases) {
    struct Row {
        const char* what;
        std::function<void(URationalValue&)> act;
        const char* stored;
        const char* shown;
    };
    // A part that is zero or unreadable becomes 1, which also stops 1/4 from being decremented.
    // Positive-only raises a negative part to 1 and does not drop its sign, so -3/4 turns into
    // 1/4. Two minus signs are both stored but cancel out in the text. The packed form keeps 15
    // bits of denominator: 40000 - 32768 = 7232. Reading a number stops at the first character
    // that is no digit, so "7,5/2" is 7/2, and 1000 nines stop at INT32_MAX.
    const Row rows[] = {
        {"set(0, 0)", [](URationalValue& v) { v.set(0, 0); }, "1/1", "1/1"},
        {"positive only -3/4",
         [](URationalValue& v) {
             v.setOptions(URationalValue::kPositiveOnly);
             v.set(-3, 4);
         },
         "1/4", "1/4"},
        {"positive only 3/-4",
         [](URationalValue& v) {
             v.setOptions(URationalValue::kPositiveOnly);
             v.set(3, -4);
         },
         "3/1", "3/1"},
        {"-3/4", [](URationalValue& v) { v.set(-3, 4); }, "-3/4", "-3/4"},
        {"-3/-4", [](URationalValue& v) { v.set(-3, -4); }, "-3/-4", "3/4"},
        {"decrement of 1/4",
         [](URationalValue& v) {
             v.set(1, 4);
             v.decrement();
         },
         "1/4", "1/4"},
        {"packed denominator 40000", [](URationalValue& v) { v.setValue((5 << 16) | 40000); }, "5/7232", "5/7232"},
        {"\"6/8\"", [](URationalValue& v) { v.fromString("6/8"); }, "6/8", "6/8"},
        {"\"3\"", [](URationalValue& v) { v.fromString("3"); }, "3/1", "3/1"},
        {"\"7,5/2\"", [](URationalValue& v) { v.fromString("7,5/2"); }, "7/2", "7/2"},
        {"\"\"", [](URationalValue& v) { v.fromString(""); }, "1/1", "1/1"},
        {"\"/\"", [](URationalValue& v) { v.fromString("/"); }, "1/1", "1/1"},
        {"\"1/0\"", [](URationalValue& v) { v.fromString("1/0"); }, "1/1", "1/1"},
        {"\"\\xC3\\xA9/2\"", [](URationalValue& v) { v.fromString("\xC3\xA9/2"); }, "1/2", "1/2"},
        {"1000 characters", [](URationalValue& v) { v.fromString(std::string(1000, '9').c_str()); }, "2147483647/1",
         "2147483647/1"},
    };
    for (const Row& row : rows) {
        URationalValue value;
        row.act(value);
        EXPECT_EQ(fractionOf(value), row.stored) << row.what;
        EXPECT_EQ(textOf(value), row.shown) << row.what;
    }
}

TEST(URationalValueTest, CopiedIntoAFloatGivesItsQuotient) {
    URationalValue fraction;
    fraction.set(3, 4);
    UFloatValue real(0.f, 10.f);
    // The float takes the quotient, not the packed integer, which would be far above its maximum
    // of 10.
    real.copyFrom(&fraction);
    EXPECT_FLOAT_EQ(real.getFloat(), 0.75f);
    URationalValue other;
    other.copyFrom(&fraction);
    EXPECT_EQ(fractionOf(other), "3/4");
}

TEST(UColorValueTest, TextInput) {
    const struct {
        const char* text;
        int32 expected;
    } rows[] = {{"#FF8000", 16744448}, {"255", 255}, {"", 7},          {"#", 7},   {"-5", 0},
                {"#FFFFFFFFF", 7},     {"#-1", 7},   {"#FFFFFFFF", 7}, {"abc", 7}, {"#ff8000zz", 16744448}};
    for (const auto& row : rows) {
        // The 7 is a marker: a row that expects 7 says the text was refused and the value left
        // alone. Hex beyond 24 bits is refused, while -5 is a readable number and is clamped to 0.
        // Characters after valid hex digits are ignored.
        UColorValue value;
        value.setValue(7);
        value.fromString(row.text);
        EXPECT_EQ(value.getValue(), row.expected) << row.text;
    }
    UColorValue value;
    value.setValue(16744448);
    EXPECT_EQ(textOf(value), "#FF8000");
    UColor colour;
    ASSERT_TRUE(value.getColor(colour));
    // Channels are 16 bits wide with the 8-bit part in the high byte, so 0xFF becomes 0xFF00 and
    // not 0xFFFF.
    EXPECT_EQ(colour.red, 0xFF00);
    EXPECT_EQ(colour.green, 0x8000);
    EXPECT_EQ(colour.blue, 0);
    value.setColor(UColor(uint32(0x123456)));
    EXPECT_EQ(value.getValue(), 0x123456);
}

TEST(UDateValueTest, StepsByOneDayOverItsWideRange) {
    UDateValue value;
    CmDate today;
    today.setToday();
    EXPECT_EQ(value.getValue(), int32(today.getJulian()));
    EXPECT_TRUE(value.hasUnitSteps());
    EXPECT_EQ(value.getMin(), UDateValue::kFirstDay);
    EXPECT_EQ(value.getMax(), UDateValue::kLastDay);
    value.increment();
    EXPECT_EQ(value.getValue(), int32(today.getJulian()) + 1);
    // This is the text for tomorrow. It is read back further down, after the value has returned to
    // today, so only a successful parse can bring tomorrow again.
    const std::string shown = textOf(value);
    EXPECT_FALSE(shown.empty());
    value.fromString("not a date");
    EXPECT_EQ(value.getValue(), int32(today.getJulian()) + 1);
    value.setDate(today);
    EXPECT_EQ(value.getValue(), int32(today.getJulian()));
    value.fromString(shown.c_str());
    EXPECT_EQ(value.getValue(), int32(today.getJulian()) + 1);
}

TEST(USecondsValueTest, TimeOfDayRoundTrip) {
    USecondsValue value;
    // 3725 s is 1:02:05, so hours, minutes and seconds are all nonzero and a lost part would show.
    value.setValue(3725);
    const std::string shown = textOf(value);
    ASSERT_FALSE(shown.empty());
    value.setValue(0);
    value.fromString(shown.c_str());
    EXPECT_EQ(value.getValue(), 3725);
    value.fromString("nonsense");
    EXPECT_EQ(value.getValue(), 3725);
}

TEST(UYesNoValueTest, ItsOwnTextReadsBack) {
    UYesNoValue value;
    EXPECT_EQ(textOf(value), "No");
    value.fromString("Yes");
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_EQ(textOf(value), "Yes");
    value.fromString("No");
    EXPECT_EQ(value.getValue(), 0);
    value.fromString("On");
    EXPECT_EQ(value.getValue(), 1);
    // Case matters, and text that is not recognised writes 0: the value was 1 just before.
    value.fromString("yes");
    EXPECT_EQ(value.getValue(), 0);
}

TEST(UStringValueTest, TextsAndTheirNotifications) {
    ValueRecorder controller, dependent;
    UStringValue value;
    // Immediate delivery lets the logs be checked right after a call.
    value.setImmediate(true);
    value.addDependent(&dependent);
    value.setController(&controller, 1, false);
    EXPECT_EQ(value.getValue(), 0);
    // The integer only tells whether there is text, 0 or 1. Assignment counts as a change from the
    // program and is told to dependents alone.
    value = "abc";
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_EQ(dependent.log.size(), 1u);
    EXPECT_TRUE(controller.log.empty());
    // Text input is told to the controller even when the text is the same; dependents hear only of
    // a real change.
    value.fromString("abc");
    EXPECT_EQ(dependent.log.size(), 1u);
    EXPECT_EQ(controller.log.size(), 1u);
    UIntValue number(0, 10);
    // A source that is not a string value is ignored and the text stays.
    value.copyFrom(&number);
    EXPECT_EQ(textOf(value), "abc");
    UStringValue other("xyz");
    value.copyFrom(&other);
    EXPECT_EQ(textOf(value), "xyz");
    value.removeDependent(&dependent);
}

} // namespace
