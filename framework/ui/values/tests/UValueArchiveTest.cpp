/*
 * Writes values to a byte stream and to attributes, then reads them into targets that start out
 * different, so that anything carried over shows. The two forms do not hold the same things: the
 * integer stream has just the value, while the attributes add the range. Reading also differs in
 * who is told: an integer stays silent towards its controller, whereas floats, strings and string
 * lists notify it. Shortened input is tried as well, which an integer accepts and the string types
 * report as a failure.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/URationalValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(UValueArchiveTest, IntegerFormsKeepTheValueAndTellOnlyTheDependents) {
    UIntDefValue source(-10, 10, 3);
    source.setValue(-7);
    const std::vector<char> bytes = writeToBytes(source);
    EXPECT_EQ(bytes.size(), 4u);

    ValueRecorder controller;
    UIntDefValue target(-10, 10, 0);
    target.setController(&controller, 1, false);
    EXPECT_TRUE(readFromBytes(target, bytes));
    EXPECT_EQ(target.getValue(), -7);
    EXPECT_TRUE(controller.log.empty());
    // A short read counts as 0 and still succeeds.
    EXPECT_TRUE(readFromBytes(target, bytes, 2));
    EXPECT_EQ(target.getValue(), 0);

    FAttributes attributes;
    EXPECT_TRUE(source.storeAttributes(attributes));
    EXPECT_EQ(attributes.getInt("Value"), -7);
    EXPECT_EQ(attributes.getInt("Min"), -10);
    EXPECT_FALSE(attributes.contains("Default"));
    // The range 0 to 1 could not hold -7, so the value survives only because the stored range is
    // loaded too.
    UIntValue loaded(0, 1);
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getMin(), -10);
    EXPECT_EQ(loaded.getMax(), 10);
    EXPECT_EQ(loaded.getValue(), -7);
    FAttributes none;
    // Missing attributes are no error and leave value and range as they were.
    EXPECT_TRUE(loaded.loadAttributes(none));
    EXPECT_EQ(loaded.getValue(), -7);
}

TEST(UValueArchiveTest, FloatFormsTellTheControllerAndStoreOnlyTheValue) {
    UFloatDefValue source(0.f, 100.f, 50.f);
    source.setPrecision(1);
    source.setFloat(12.25f);
    ValueRecorder controller;
    UFloatDefValue target(0.f, 20.f, 0.f);
    target.setController(&controller, 1, false);
    EXPECT_TRUE(readFromBytes(target, writeToBytes(source)));
    EXPECT_FLOAT_EQ(target.getFloat(), 12.25f);
    EXPECT_EQ(controller.log.size(), 1u);
    // Maximum and precision are the target's own; the source's 100 and 1 are not in the stream.
    EXPECT_FLOAT_EQ(target.getFloatMax(), 20.f);
    EXPECT_EQ(target.getPrecision(), 4);

    FAttributes attributes;
    source.storeAttributes(attributes);
    EXPECT_FALSE(attributes.contains("Min"));
    EXPECT_FALSE(attributes.contains("Max"));
    EXPECT_TRUE(target.loadAttributes(attributes));
    // The value was already 12.25, so loading notifies the controller even without a change.
    EXPECT_EQ(controller.log.size(), 2u);
    EXPECT_FLOAT_EQ(target.getFloat(), 12.25f);
}

TEST(UValueArchiveTest, StringFormsRoundTrip) {
    UStringValue source("Grand Piano");
    ValueRecorder controller;
    UStringValue target;
    target.setController(&controller, 1, false);
    EXPECT_TRUE(readFromBytes(target, writeToBytes(source)));
    EXPECT_STREQ(target.getText().str(), "Grand Piano");
    EXPECT_EQ(controller.log.size(), 1u);
    // Cut short: the text is not all there, and the read says so.
    EXPECT_FALSE(readFromBytes(target, writeToBytes(source), 6));

    FAttributes attributes;
    source.storeAttributes(attributes);
    EXPECT_STREQ(attributes.getString("String"), "Grand Piano");
    UStringValue loaded;
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_STREQ(loaded.getText().str(), "Grand Piano");
    FAttributes wrongKind;
    // An attribute that exists with the wrong type fails the load, where an integer value accepts
    // a missing one.
    wrongKind.setInt("String", 5);
    EXPECT_FALSE(UStringValue().loadAttributes(wrongKind));
}

TEST(UValueArchiveTest, StringListReadAppendsAndLeavesTheSelection) {
    const char* texts[] = {"a", "b", nullptr};
    UStringListValue source(texts);
    source.setValue(1);
    const std::vector<char> bytes = writeToBytes(source);

    const char* present[] = {"x", nullptr};
    ValueRecorder controller;
    UStringListValue target(present);
    target.setController(&controller, 1, false);
    EXPECT_TRUE(readFromBytes(target, bytes));
    ASSERT_EQ(target.getCount(), 3);
    EXPECT_STREQ(target.getStringAt(2), "b");
    EXPECT_EQ(target.getMax(), 2);
    // The entries read are added behind "x", giving x, a, b. The source had index 1 selected, but
    // the target keeps its own 0.
    EXPECT_EQ(target.getValue(), 0);
    EXPECT_EQ(controller.log.size(), 1u);

    FAttributes attributes;
    source.storeAttributes(attributes);
    EXPECT_EQ(attributes.getInt("Value"), 1);
    EXPECT_EQ(attributes.getInt("Max"), 1);
}

TEST(UValueArchiveTest, StringListStopsAtTheFirstMissingEntry) {
    const char* texts[] = {"one", "two", "three", nullptr};
    UStringListValue source(texts);
    std::vector<char> bytes = writeToBytes(source);
    // Tries each length short of the whole, so the data ends inside the count, between entries and
    // inside a text. The read must fail without making up entries.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        UStringListValue target;
        EXPECT_FALSE(readFromBytes(target, bytes, cut)) << cut;
        EXPECT_LE(target.getCount(), 3);
    }
    // A count of 2^31 - 1 entries in front of three.
    const bool littleEndian = bytes[0] == 3;
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = char(0xFF);
    bytes[littleEndian ? 3 : 0] = 0x7F;
    UStringListValue claimed;
    EXPECT_FALSE(readFromBytes(claimed, bytes));
    // The read ends where the data ends, not at the claimed count, and keeps the three entries it
    // found.
    EXPECT_EQ(claimed.getCount(), 3);
}

TEST(UValueArchiveTest, RationalPacksTheSignIntoTheNumerator) {
    URationalValue source;
    // The minus is set on the denominator and comes back in front of the numerator.
    source.set(3, -4);
    URationalValue target;
    EXPECT_TRUE(readFromBytes(target, writeToBytes(source)));
    FTypes::String text;
    target.toString(text);
    EXPECT_STREQ(text.str(), "-3/4");
}

} // namespace
