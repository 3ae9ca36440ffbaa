/*
 * Checks UTF-8 conversion that always gives a result, even for malformed input, and the cutting of
 * text at character boundaries. Each table row pairs an input with the exact units or length
 * expected.
 */
#include "platform/PlatUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Units = std::vector<std::uint16_t>;

TEST(PlatUtf8Test, TextGoesToUnitsWithBadBytesKeptOrReplaced) {
    struct Row {
        std::string text;
        Units kept, replaced;
    };
    // Bad input is handled byte by byte: with false each bad byte becomes the unit of the same
    // value, with true each becomes U+FFFD. The truncated E2 82 therefore gives two units, not
    // one.
    const Row rows[] = {
        {"a\xC3\xA9", {'a', 0xE9}, {'a', 0xE9}},
        {"\xF0\x9F\x8E\xB9", {0xD83C, 0xDFB9}, {0xD83C, 0xDFB9}},
        {"\xE9t\xE9", {0xE9, 't', 0xE9}, {0xFFFD, 't', 0xFFFD}},        // Latin-1 bytes
        {"\xED\xA0\x80", {0xED, 0xA0, 0x80}, {0xFFFD, 0xFFFD, 0xFFFD}}, // an encoded surrogate
        {"\xE2\x82", {0xE2, 0x82}, {0xFFFD, 0xFFFD}},                   // cut short
    };
    for (const Row& row : rows) {
        EXPECT_EQ(plat::utf8ToUnits(row.text, false), row.kept) << row.text;
        EXPECT_EQ(plat::utf8ToUnits(row.text, true), row.replaced) << row.text;
    }
}

TEST(PlatUtf8Test, UnitsGoBackToTextWithLoneHalvesReplaced) {
    const char16_t pair[] = {u'x', 0xD83C, 0xDFB9, u'y'};
    EXPECT_EQ(plat::unitsToUtf8(pair, 4), "x\xF0\x9F\x8E\xB9y");
    const std::uint16_t lone[] = {0xDC00, 'a', 0xD800};
    EXPECT_EQ(plat::unitsToUtf8(lone, 3), "\xEF\xBF\xBD"
                                          "a\xEF\xBF\xBD");
    std::string out;
    // Unlike unitsToUtf8, which writes U+FFFD for a lone half, this appends nothing.
    plat::appendUtf8(out, 0xD800);
    plat::appendUtf8(out, 0x110000);
    EXPECT_TRUE(out.empty()) << "no bytes for what is no character";
}

} // namespace

TEST(PlatUtf8Test, APrefixEndsOnAWholeCharacter) {
    const std::string text = "ab\xC3\xA9\xE2\x82\xAC"; // "ab", e acute (2 bytes), euro sign (3 bytes)
    // Characters end at 1, 2, 4 and 7. A limit of 6 falls inside the euro sign and gives 4; a
    // limit of 10 stops at the size, 7.
    const struct {
        std::size_t limit, expected;
    } rows[] = {{10, 7}, {7, 7}, {6, 4}, {5, 4}, {4, 4}, {3, 2}, {2, 2}, {0, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(plat::utf8PrefixLength(text.data(), text.size(), row.limit), row.expected) << row.limit;
}
