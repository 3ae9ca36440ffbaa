/*
 * Checks the text forms of numeric values by running tables of inputs against exact expected
 * strings. The static formatters write either into a growing string or into a fixed character
 * buffer, and both routes are tried, including a buffer that is too short. A value object reaches
 * the same formats through the type it was built with. The last test leaves plain numbers behind
 * and covers date values: their range, the round trip of a time, text that can't be parsed, and
 * cloning.
 */
#include "framework/ui/values/UFormatedValue.h"

#include "framework/object/CmTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns a std::string so that EXPECT_EQ compares characters; two char pointers would be compared
// by address.
std::string formatted(int64 value, int32 type) {
    FTypes::String out;
    UFormatedValue::format(out, value, type);
    return out.str();
}

} // namespace

// 999 bit/s gives "0 kBit/s" because the division by 1000 cuts instead of rounding, and 3725
// seconds gives hours and minutes with the remaining 5 seconds left out. Type 17 is an unknown
// type and must yield an empty text.
TEST(UFormatedValueTest, TypesGiveTheirTexts) {
    struct Case {
        int64 value;
        int32 type;
        const char* text;
    } cases[] = {
        {44100, UFormatedValue::kSampleRate, "44.100 kHz"},
        {1, UFormatedValue::kChannels, "Mono"},
        {2, UFormatedValue::kChannels, "Stereo"},
        {0, UFormatedValue::kChannels, "0 Channels"},
        {6, UFormatedValue::kChannels, "6 Channels"},
        {24, UFormatedValue::kBitDepth, "24 bit"},
        {32, UFormatedValue::kBitDepth, "32 bit float"},
        {128000, UFormatedValue::kBitRate, "128 kBit/s"},
        {999, UFormatedValue::kBitRate, "0 kBit/s"},
        {1536, UFormatedValue::kBytes, "1.50 KB"},
        {-5, UFormatedValue::kPlain, "-5"},
        {3725, UFormatedValue::kDuration, "1 hour, 2 minutes"},
        {5, 17, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(c.value, c.type), c.text) << c.value << " " << c.type;

    UFormatedValue rate(UFormatedValue::kSampleRate, 0, 200000);
    rate.setValue(48000);
    FTypes::String text;
    rate.toString(text);
    EXPECT_STREQ(text.str(), "48.000 kHz");
    // Six bytes hold five characters and the terminator, so "44.100 kHz" ends as "44.10".
    char small[6];
    UFormatedValue::format(small, sizeof small, 44100, UFormatedValue::kSampleRate);
    EXPECT_STREQ(small, "44.10") << "cut to the buffer";
}

TEST(UFormatedValueTest, NumbersAndBytes) {
    // With -1 decimals the text has at most two places and drops trailing zeros, as 2.5 and 2
    // show, while a count of 3 pads 1.25 to "1.250". A negative number that rounds to zero loses
    // its sign: -0.004 gives "0.00".
    struct Case {
        double value;
        int32 decimals;
        const char* text;
    } numbers[] = {{-0.004, 2, "0.00"}, {3.14159, -1, "3.14"}, {2.5, -1, "2.5"},   {2.0, -1, "2"},
                   {2.05, -1, "2.05"},  {-1.5, 0, "-2"},       {1.25, 3, "1.250"}, {HUGE_VAL, -1, "inf"}};
    for (const auto& c : numbers) {
        FTypes::String out;
        UFormatedValue::formatNumber(out, c.value, c.decimals);
        EXPECT_STREQ(out.str(), c.text) << c.value;
    }
    // A unit starts just above its threshold: 1024 still counts as bytes and 1025 becomes 1.00 KB.
    // Gigabytes also take sizes past 1024 of them, so four times 2 to the 40th reads 4096.00 GB.
    struct Bytes {
        double value;
        const char* text;
    } bytes[] = {{1024, "1024 Bytes"},
                 {1025, "1.00 KB"},
                 {1048576, "1024.00 KB"},
                 {1048577, "1.00 MB"},
                 {1099511627776.0 * 4, "4096.00 GB"}};
    for (const auto& c : bytes) {
        FTypes::String out;
        UFormatedValue::formatBytes(out, c.value);
        EXPECT_STREQ(out.str(), c.text) << c.value;
    }
    char tiny[4];
    UFormatedValue::formatBytes(tiny, sizeof tiny, 1025);
    EXPECT_STREQ(tiny, "1.0");
}

TEST(UFormatedValueTest, TimeCodes) {
    // Leading zeros pad the first field, as in "00 s" and "02:02:02"; later fields have two digits
    // either way. Mode 0 adds no unit, and mode 2 picks singular or plural by the leading field,
    // so 1:05 is "minute".
    struct Case {
        uint32 seconds;
        bool zeros;
        int32 mode;
        const char* text;
    } cases[] = {{65, false, 2, "1:05 minute"}, {3600, false, 1, "1:00:00 h"}, {59, true, 1, "59 s"},
                 {0, false, 1, "0 s"},          {0, true, 1, "00 s"},          {7322, true, 2, "02:02:02 hours"},
                 {125, false, 0, "2:05"}};
    for (const Case& c : cases) {
        FTypes::String out;
        UFormatedValue::formatTimeCode(out, c.seconds, c.zeros, c.mode);
        EXPECT_STREQ(out.str(), c.text) << c.seconds;
    }
    // Unlike the time code, the clock keeps its hours field at zero.
    FTypes::String clock;
    UFormatedValue::formatClock(clock, 65, false);
    EXPECT_STREQ(clock.str(), "0:01:05");
}

TEST(UFormatedValueTest, CopyNames) {
    // A trailing number below 2 restarts at 2, and the doubled space before "Copy 9" shrinks to
    // one. The "%s" row proves that the name is never taken as a format string.
    struct Case {
        const char* name;
        const char* copy;
    } cases[] = {{"Piano", "Piano Copy"},          {"Piano Copy", "Piano Copy 2"},     {"Piano Copy 2", "Piano Copy 3"},
                 {"Piano Copy 0", "Piano Copy 2"}, {"Piano  Copy 9", "Piano Copy 10"}, {"%s Copy", "%s Copy 2"}};
    for (const Case& c : cases) {
        FTypes::String name(c.name);
        UFormatedValue::makeCopyName(name);
        EXPECT_STREQ(name.str(), c.copy) << c.name;
    }
}

TEST(UFormatedValueTest, DateAndTimeValues) {
    // The range 0 to 10 passed here is replaced by the full int32 range, since seconds since an
    // epoch would not fit in it.
    UFormatedValue when(UFormatedValue::kDateTime, 0, 10);
    EXPECT_EQ(when.getMin(), INT32_MIN);
    EXPECT_EQ(when.getMax(), INT32_MAX);
    CmTime time(10, 30, 0);
    when.setTime(time);
    CmTime out;
    ASSERT_TRUE(when.getTime(out));
    EXPECT_EQ(out.getSeconds(), time.getSeconds());
    UFormatedValue plain(UFormatedValue::kPlain, 0, 10);
    EXPECT_FALSE(plain.getTime(out));
    const int32 before = when.getValue();
    when.fromString("not a time");
    EXPECT_EQ(when.getValue(), before);
    auto* copy = static_cast<UFormatedValue*>(when.clone());
    EXPECT_EQ(copy->getFormatType(), UFormatedValue::kDateTime);
    EXPECT_TRUE(copy->isKindOf("UIntValue"));
    copy->release();
}
