/*
 * Checks the string class through tables of edge cases: construction, buffer ownership, editing,
 * comparing, searching, views, numbers and text conversions. A missing text, whose pointer is
 * null, and an allocated empty one have the same value, so many tests look at getText as well as
 * the contents to see whether a buffer was kept or freed. Several tests pass a string its own
 * text, and others prefill output buffers to show which elements were written. The fixture
 * restores the process-wide case default, and the last test follows the reference count of a
 * string result object.
 */
#include "framework/foundation/FTypesString.h"

#include "framework/ui/windows/ObjectCount.h"
#include "platform/PlatText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using FTypes::String;
using FTypes::StringPart;
using FTypes::StringResult;
using FTypes::StringView;

namespace {

// Restores the process-wide case default after each test.
class StringTest : public testing::Test {
protected:
    void TearDown() override { String::setDefaultCaseSensitive(saved); }
    // Read when the fixture is built, which googletest does anew for each test before its body can
    // change the default.
    bool saved = String::getDefaultCaseSensitive();
};

// An allocated empty text, as opposed to the missing (null) one.
String allocatedEmpty() {
    String s;
    // Reserves a buffer without adding characters. The move then hands that same buffer on, so the
    // result has length 0 but a pointer that is not null.
    s.resize(4);
    return String(std::move(s));
}

} // namespace

TEST_F(StringTest, MissingAndEmptyTextAreOneValue) {
    String missing;
    String empty = allocatedEmpty();
    // The two asserts make sure the test really compares both forms, since str() and length() hide
    // the difference.
    ASSERT_EQ(missing.getText(), nullptr);
    ASSERT_NE(empty.getText(), nullptr);
    EXPECT_STREQ(missing.str(), "");
    EXPECT_EQ(missing.length(), 0);
    EXPECT_TRUE(missing.isEmpty() && empty.isEmpty());
    EXPECT_EQ(missing.compare(empty), 0);
    EXPECT_EQ(empty.compare(missing), 0);
    EXPECT_EQ(missing.compare(nullptr), 0);
    // Both forms of the empty value sort before a text with characters.
    EXPECT_LT(missing.compare("a"), 0);
    EXPECT_LT(empty.compare("a"), 0);
    EXPECT_GT(String("a").compare(missing), 0);
    EXPECT_TRUE(missing == empty);
    EXPECT_TRUE(missing < String("a"));
}

TEST_F(StringTest, Construction) {
    // A construction that yields no characters allocates nothing and leaves the text missing.
    EXPECT_EQ(String("").getText(), nullptr);
    EXPECT_EQ(String("abc", 0).getText(), nullptr);
    EXPECT_EQ(String(nullptr, 3).getText(), nullptr);
    EXPECT_EQ(String("abcdef", 2), "ab");
    EXPECT_EQ(String("abc", 10), "abc"); // never reads past the terminator
    EXPECT_EQ(String(String("abcdef"), 3), "abc");
    EXPECT_EQ(String(3, 'x'), "xxx");
    EXPECT_EQ(String(0, 'x').getText(), nullptr);

    String source("abcdef");
    EXPECT_EQ(String(StringView(&source, 1, 3)), "bcd");
    // Here a length of -1 means up to the end, so position 2 gives "cdef". The view method treats
    // -1 differently and clamps it to 0.
    EXPECT_EQ(String(StringView(&source, 2, -1)), "cdef");
    EXPECT_EQ(String(StringPart()).getText(), nullptr);
}

TEST_F(StringTest, CopyAndMove) {
    String a("abc");
    String b(a);
    // A copy has its own buffer, so changing one string cannot alter the other.
    EXPECT_NE(a.getText(), b.getText());
    EXPECT_EQ(b, "abc");
    String c;
    c = a;
    EXPECT_EQ(c, "abc");
    const String& alias = c;
    c = alias; // self-assignment keeps the text
    EXPECT_EQ(c, "abc");
    // Remembers the address to prove that the moves below hand on the buffer itself rather than a
    // copy of it.
    const char* buffer = a.getText();
    String d(std::move(a));
    EXPECT_EQ(d.getText(), buffer);
    EXPECT_EQ(a.getText(), nullptr);
    c = std::move(d);
    EXPECT_EQ(c.getText(), buffer);
    c = "xyz";
    EXPECT_EQ(c, "xyz");
}

TEST_F(StringTest, BufferOwnership) {
    String s("abc");
    // The buffer now belongs to the caller and the string is left missing. Adopting it gives it
    // back without copying, so the address stays the same.
    char* buffer = s.pass();
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(s.getText(), nullptr);
    s.adoptBuffer(buffer);
    EXPECT_EQ(s.getText(), buffer);
    char* again = s.detachBuffer();
    EXPECT_EQ(again, buffer);
    // A detached buffer comes from the malloc family and has to be released with free, not delete.
    std::free(again);

    String a("one"), b("two");
    a.swapContent(b);
    EXPECT_EQ(a, "two");
    EXPECT_EQ(b, "one");
    a.moveFrom(b);
    EXPECT_EQ(a, "one");
    EXPECT_EQ(b.getText(), nullptr);
    // Moving a string into itself must not free or lose its text.
    a.moveFrom(a);
    EXPECT_EQ(a, "one");
}

TEST_F(StringTest, Resize) {
    String s("abcdef");
    ASSERT_TRUE(s.resize(3));
    EXPECT_EQ(s, "abc");
    ASSERT_TRUE(s.resize(10)); // a shorter text stays as it is
    EXPECT_EQ(s, "abc");
    // Size 0 frees the buffer and gives the missing text, whereas a positive size on a missing
    // text allocates an empty one.
    ASSERT_TRUE(s.resize(0));
    EXPECT_EQ(s.getText(), nullptr);
    ASSERT_TRUE(s.resize(2));
    EXPECT_NE(s.getText(), nullptr);
    EXPECT_STREQ(s.getText(), "");
    EXPECT_FALSE(s.resize(-1));
}

TEST_F(StringTest, Accessors) {
    String s("ab");
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s[1], 'b');
    // Reading at the terminator, past it, before the start or in a missing text gives 0 and not an
    // error.
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(s[100], 0);
    EXPECT_EQ(s[-1], 0);
    EXPECT_EQ(String()[0], 0);
}

TEST_F(StringTest, AssignWithZeroCountFreesTheBuffer) {
    String s("abc");
    // A length of 3 drops to 0, so the buffer is freed.
    s.assign("xyz", 0);
    EXPECT_EQ(s.getText(), nullptr);
    String empty = allocatedEmpty();
    const char* buffer = empty.getText();
    empty.assign("xyz", 0);
    EXPECT_EQ(empty.getText(), buffer); // already length 0: kept
    s.assign(nullptr);
    EXPECT_EQ(s.getText(), nullptr);
    s.assign("abcdef", 4);
    EXPECT_EQ(s, "abcd");
    // The count is an upper bound; the copy ends at the terminator of "ab".
    s.assign("ab", 10);
    EXPECT_EQ(s, "ab");
    s.fill('z', 3);
    EXPECT_EQ(s, "zzz");
    s.fill('z', 0);
    EXPECT_EQ(s.getText(), nullptr);
}

TEST_F(StringTest, OwnTextAsArgument) {
    String s("abc");
    // The argument points into the buffer being replaced, so its characters must be taken before
    // that buffer is freed or overwritten.
    s.assign(s.getText());
    EXPECT_EQ(s, "abc");
    s.assign(s);
    EXPECT_EQ(s, "abc");
    s.assign(s.getText() + 1); // tail of the own text
    EXPECT_EQ(s, "bc");

    s = "abc";
    // Appending overwrites the terminator of the source as well, so the length to copy has to be
    // fixed beforehand. Otherwise the copy would run on into what it has just written.
    s.append(s);
    EXPECT_EQ(s, "abcabc");
    s = "abc";
    s.append(s.getText());
    EXPECT_EQ(s, "abcabc");
    s = "abc";
    s.append(s, 2);
    EXPECT_EQ(s, "abcab");
    s = "abc";
    s.append(s.getText() + 1);
    EXPECT_EQ(s, "abcbc");

    s = "abc";
    // The pieces are "a", the whole old text "abc" and the rest "bc". The argument must be read as
    // it was before the tail moved.
    s.insert(1, s);
    EXPECT_EQ(s, "aabcbc");
    s = "abcdef";
    // The argument is "def" and the text kept behind the range is "cdef", which together give
    // "defcdef".
    s.replace(0, 2, s.getText() + 3);
    EXPECT_EQ(s, "defcdef");
}

TEST_F(StringTest, Append) {
    String s;
    s.append("ab").append('c').append('-', 3).append(String("xyz"), 2).append("12345", 3);
    EXPECT_EQ(s, "abc---xy123");
    // A null text, a count of zero and a zero character add nothing, and the count of 100 is cut
    // to the four characters there are.
    s.append(nullptr).append('q', 0).append('\0').append("long", 100);
    EXPECT_EQ(s, "abc---xy123long");
}

TEST_F(StringTest, InsertAndReplaceEdges) {
    // A count of -1 replaces up to the end, and an n of -1 takes the whole argument. A position
    // equal to the length is valid and appends, as in "abcde", while one past it or below zero
    // leaves the text unchanged.
    const struct {
        const char* text;
        int32 position;
        int32 count; // -2: insert
        const char* argument;
        int32 n;
        const char* expected;
    } cases[] = {
        {"abc", 0, -2, "xy", -1, "xyabc"},  {"abc", 3, -2, "xy", -1, "abcxy"},
        {"abc", 4, -2, "xy", -1, "abc"}, // past the end
        {"abc", -1, -2, "xy", -1, "abc"},   {"", 0, -2, "xy", -1, "xy"},
        {"abc", 1, -2, "xyz", 2, "axybc"},  {"abc", 1, -2, "xy", 10, "axybc"}, // count larger than the argument
        {"abc", 1, -2, nullptr, -1, "abc"}, {"abc", 1, 1, "XYZ", -1, "aXYZc"},
        {"abc", 1, 10, "Z", -1, "aZ"}, // range past the end is cut
        {"abc", 1, -1, "Z", -1, "aZ"},      {"abc", 0, 3, "", -1, ""},
        {"abc", 0, 2, "", -1, "c"},         {"abc", 3, 0, "de", -1, "abcde"},
        {"abc", 4, 0, "de", -1, "abc"},     {"abcdef", 1, 4, "X", -1, "aXf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.position << " count " << c.count);
        String s(c.text);
        if (c.count == -2)
            s.insert(c.position, c.argument, c.n);
        else
            s.replace(c.position, c.count, c.argument, c.n);
        EXPECT_STREQ(s.str(), c.expected);
        // An edit that removes the last character must also free the buffer, not leave an empty
        // one.
        if (!*c.expected) {
            EXPECT_EQ(s.getText(), nullptr);
        }
    }

    String s("abc");
    s.insert(1, '-', 3);
    EXPECT_EQ(s, "a---bc");
    s.replace(1, 3, '+', 1);
    EXPECT_EQ(s, "a+bc");
    // Position 4 is the length of "a+bc", so replacing zero characters there appends.
    s.replace(4, 0, 'x', 2);
    EXPECT_EQ(s, "a+bcxx");
    s.replace(1, 100, 'y', 2);
    EXPECT_EQ(s, "ayy");
    s.insert(1, String("12"), 1);
    EXPECT_EQ(s, "a1yy");
}

TEST_F(StringTest, Remove) {
    // Unlike replace, which cuts a range that is too long, remove ignores it: 2 and 10 leave
    // "abcdef" whole. A count of -1 removes up to the end.
    const struct {
        int32 position;
        int32 n;
        const char* expected;
    } cases[] = {
        {2, 10, "abcdef"}, // range past the end: unchanged
        {2, -1, "ab"},     {1, 2, "adef"},    {0, 6, ""},        {-1, 2, "abcdef"},
        {1, 0, "abcdef"},  {6, -1, "abcdef"}, {7, -1, "abcdef"}, {5, 1, "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << ", " << c.n);
        String s("abcdef");
        s.remove(c.position, c.n);
        EXPECT_STREQ(s.str(), c.expected);
        if (!*c.expected) {
            EXPECT_EQ(s.getText(), nullptr);
        }
    }
}

TEST_F(StringTest, CharacterEdits) {
    String s("aab");
    s.removeChar('a');
    EXPECT_EQ(s, "b");
    s = "aaa";
    s.removeChar('a');
    EXPECT_EQ(s.getText(), nullptr);
    s = "abc";
    // The terminator is not part of the text, so asking to remove it changes nothing.
    s.removeChar('\0');
    EXPECT_EQ(s, "abc");
    s.replaceChar('b', 'x');
    EXPECT_EQ(s, "axc");

    // Case mapping covers ASCII letters only; the byte 0xC9 passes through both directions
    // unchanged.
    s = "AbZ\xC9z";
    s.toLower();
    EXPECT_EQ(s, "abz\xC9z");
    s.toUpper();
    EXPECT_EQ(s, "ABZ\xC9Z");
    EXPECT_EQ(String::charToLower('Q'), 'q');
    EXPECT_EQ(String::charToUpper('q'), 'Q');
    EXPECT_EQ(String::charToUpper('\xE9'), '\xE9'); // high bytes are not negative indexes
}

TEST_F(StringTest, Trim) {
    const struct {
        const char* text;
        int kind; // 0 trim, 1 leading, 2 trailing, 3 letters, 4 letters and digits
        const char* expected;
    } cases[] = {
        {"ab  ", 2, "ab"},
        {"   ", 1, ""},
        {"\t a b \n", 0, "a b"},
        {"  ab  ", 1, "ab  "},
        {"  ab  ", 2, "  ab"},
        {"\xA0"
         "ab\xFF",
         0,
         "\xA0"
         "ab\xFF"}, // high bytes are not white space
        {"12ab34", 3, "ab"},
        {"--a1--", 4, "a1"},
        {"\xE9x\xE9", 3, "x"},
        {"---", 4, ""},
        {"", 0, ""},
    };
    // The trims work on the ends alone, so the blank inside "a b" stays. Trimming to letters
    // strips the digits from both ends of "12ab34", while the mode with digits keeps "a1".
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' kind " << c.kind);
        String s(c.text);
        switch (c.kind) {
        case 0:
            s.trim();
            break;
        case 1:
            s.trimLeading();
            break;
        case 2:
            s.trimTrailing();
            break;
        case 3:
            s.trimToAlphanumeric(true);
            break;
        default:
            s.trimToAlphanumeric(false);
            break;
        }
        EXPECT_STREQ(s.str(), c.expected);
        if (!*c.expected) {
            EXPECT_EQ(s.getText(), nullptr);
        }
    }
}

TEST_F(StringTest, CompareModes) {
    // Mode 1 is case sensitive, mode 2 is not, and mode 0 follows the process-wide default. The
    // results are exactly -1, 0 or 1, so the table can test for equality.
    const struct {
        const char* a;
        const char* b;
        int32 mode;
        bool defaultCaseSensitive;
        int32 expected;
    } cases[] = {
        {"ab", "AB", 1, true, 1},    {"ab", "AB", 2, true, 0},  {"ab", "AB", 0, true, 1},   {"ab", "AB", 0, false, 0},
        {"ab", "AB", 1, false, 1},   {"ab", "AB", 7, false, 1}, // other modes: sensitive
        {"abc", "abd", 1, true, -1}, {"b", "a", 1, true, 1},    {"ab", "abc", 1, true, -1}, {nullptr, "", 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " mode " << c.mode);
        String::setDefaultCaseSensitive(c.defaultCaseSensitive);
        EXPECT_EQ(String(c.a).compare(c.b, c.mode), c.expected);
        EXPECT_EQ(String(c.a).compare(String(c.b), c.mode), c.expected);
    }
}

TEST_F(StringTest, CompareWithCount) {
    // The count is cut to the length of the string itself, not of the argument. So "ab" against
    // "abc" with 3 compares two characters and gives 0, while "abc" against "ab" with 3 reaches
    // the 'c' and gives 1. A count of -1 compares the whole texts.
    const struct {
        const char* a;
        const char* b;
        int32 n;
        int32 expected;
    } cases[] = {
        {"ab", "abc", 3, 0}, // only the own length counts
        {"abc", "abd", 2, 0}, {"abc", "abd", 3, -1}, {"ab", "abc", -1, -1},
        {"abc", "ab", -1, 1}, {"abc", "ab", 3, 1},   {"xyz", "abc", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " n " << c.n);
        EXPECT_EQ(String(c.a).compare(c.b, c.n, 1), c.expected);
        EXPECT_EQ(String(c.a).compare(String(c.b), c.n, 1), c.expected);
    }
    EXPECT_EQ(String("ABx").compare("aby", 2, 2), 0);
}

TEST_F(StringTest, Find) {
    // The count limits the pattern: "abx" with 2 looks for "ab" and finds it at 1 and 4 in
    // "xabcab". An empty pattern or a count of 0 matches nowhere. Matches may overlap, so the last
    // "aa" in "aaaa" starts at 2.
    const struct {
        const char* text;
        const char* pattern;
        int32 n;
        int32 mode;
        int32 first;
        int32 last;
    } cases[] = {
        {"abc", "abc", -1, 1, 0, 0},     {"xabcabc", "abc", -1, 1, 1, 4},
        {"xabcab", "abx", 2, 1, 1, 4},   {"xABc", "abc", -1, 2, 1, 1},
        {"xABc", "abc", -1, 1, -1, -1},  {"abc", "", -1, 1, -1, -1},
        {"abc", nullptr, -1, 1, -1, -1}, {"", "a", -1, 1, -1, -1},
        {"ab", "abc", -1, 1, -1, -1},                                // pattern longer than the text
        {"abc", "abc", 0, 1, -1, -1},    {"xxab", "ab", 5, 1, 2, 2}, // count larger than the pattern
        {"aaaa", "aa", -1, 1, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " in " << c.text);
        const String s(c.text);
        EXPECT_EQ(s.find(c.pattern, c.n, c.mode), c.first);
        EXPECT_EQ(s.findLast(c.pattern, c.n, c.mode), c.last);
        EXPECT_EQ(s.find(String(c.pattern), c.n, c.mode), c.first);
        EXPECT_EQ(s.findLast(String(c.pattern), c.n, c.mode), c.last);
    }

    // Mode 1 finds the lower-case 'b' at 4, while mode 2 already accepts the 'B' at 1.
    const String s("aBcAb");
    EXPECT_EQ(s.findChar('b', 1), 4);
    EXPECT_EQ(s.findChar('b', 2), 1);
    EXPECT_EQ(s.findLastChar('a', 1), 0);
    EXPECT_EQ(s.findLastChar('a', 2), 3);
    EXPECT_EQ(s.findChar('z'), -1);
    // The terminator cannot be found by searching for a zero character.
    EXPECT_EQ(s.findChar('\0'), -1);
    EXPECT_EQ(String().findChar('a'), -1);
    EXPECT_EQ(String().findLastChar('a'), -1);
}

TEST_F(StringTest, Substring) {
    // A negative count, not just -1, takes the rest of the text, and a count that is too large is
    // cut. A position outside the text gives an empty string.
    const struct {
        int32 position;
        int32 n;
        const char* expected;
    } cases[] = {
        {2, -7, "cdef"}, {6, 1, ""}, {-1, 2, ""}, {1, 2, "bc"}, {4, 10, "ef"}, {0, -1, "abcdef"}, {5, 0, ""},
    };
    const String s("abcdef");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << ", " << c.n);
        EXPECT_STREQ(s.substring(c.position, c.n).str(), c.expected);
    }
}

TEST_F(StringTest, Extract) {
    // Unlike substring, extract refuses a range past the end instead of cutting it: 4 and 5 give
    // 0, where substring would give "ef". Position 6, the length, is still valid and writes an
    // empty text.
    const struct {
        int32 position;
        int32 n;
        int32 result;
        const char* expected;
    } cases[] = {
        {2, 3, 3, "cde"}, {2, -1, 4, "cdef"}, {0, -1, 6, "abcdef"}, {4, 5, 0, "#"},
        {-1, 2, 0, "#"},  {7, 0, 0, "#"},     {6, 0, 0, ""},
    };
    const String s("abcdef");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << ", " << c.n);
        // The mark tells a refused call, which leaves the buffer alone, from one that writes an
        // empty text; both return 0.
        char buffer[16] = "#";
        EXPECT_EQ(s.extract(buffer, c.position, c.n), c.result);
        EXPECT_STREQ(buffer, c.expected);
    }
    EXPECT_EQ(s.extract(nullptr, 0, 2), 0);
}

TEST_F(StringTest, ViewsClampAndCompare) {
    String s("abcdef");
    // A position past the end is clamped to the last character and not to the length, so 10
    // becomes 5 with one character left. A negative length becomes 0 and a long one is cut to what
    // remains.
    const struct {
        int32 position;
        int32 length;
        int32 expectedPosition;
        int32 expectedLength;
    } cases[] = {{-3, 2, 0, 2}, {10, 2, 5, 1}, {2, -1, 2, 0}, {2, 100, 2, 4}, {1, 3, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << ", " << c.length);
        StringView v = s.view(c.position, c.length);
        // A view points into the source's buffer and holds no copy, so it is valid only while that
        // buffer is.
        EXPECT_EQ(v.text, s.getText() + c.expectedPosition);
        EXPECT_EQ(v.length, c.expectedLength);
        EXPECT_EQ(v.source, &s);
    }
    EXPECT_EQ(String().view(0, 3).length, 0);

    StringPart part = s.view(1, 2);
    // Only the two characters of the part are compared, so the extra 'x' does not matter. The
    // number in the next two calls is the case mode.
    EXPECT_EQ(part.compare("bcx"), 0);
    EXPECT_EQ(part.compare("BC", 2), 0);
    EXPECT_NE(part.compare("BC", 1), 0);
    EXPECT_LT(part.compare(String("bd")), 0);
    String other("xbcx");
    EXPECT_EQ(part.compare(other.view(1, 2)), 0);
}

TEST_F(StringTest, ViewCopyIn) {
    String s("abcd");
    s.view(1, 2).copyIn("XYZ", 5); // at most the view's length
    EXPECT_EQ(s, "aXYd");
    s.view(1, 2).copyIn("Q", 1);
    EXPECT_EQ(s, "aQYd");
    s.view(1, 2).copyIn("P", 2); // shorter text pads with zero bytes
    EXPECT_EQ(s, "aP");
    // The zero byte ends the text at "aP", yet the buffer keeps its size and the old 'd' still
    // stands behind it.
    EXPECT_EQ(s.getText()[3], 'd');
}

TEST_F(StringTest, Numbers) {
    // Leading blanks and a sign are accepted and reading stops at the first other character. A
    // text that does not start with a number gives 0.
    EXPECT_EQ(String(" -42x").getNumber(), -42);
    EXPECT_EQ(String("+7").getInt64(), 7);
    EXPECT_EQ(String("9000000000").getInt64(), 9000000000LL);
    EXPECT_EQ(String().getNumber(), 0);
    EXPECT_EQ(String("x1").getNumber(), 0);

    int32 value = -1;
    // scanNumber skips ahead to the first digit, so the minus sign is passed over and the result
    // is 12, not -12.
    EXPECT_TRUE(String("ab-12c").scanNumber(value));
    EXPECT_EQ(value, 12);
    // 4294967297 is 2 to the power of 32 plus 1, so the low 32 bits hold 1.
    EXPECT_TRUE(String("x4294967297").scanNumber(value));
    EXPECT_EQ(value, 1); // cut to 32 bits
    // The -1 shows that a failed scan still writes 0 to the output.
    value = -1;
    EXPECT_FALSE(String("abc").scanNumber(value));
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_FALSE(String().scanNumber(value));
    EXPECT_EQ(value, 0);
}

TEST_F(StringTest, FormatLimits) {
    String s;
    s.format("%d-%s", 5, "x");
    EXPECT_EQ(s, "5-x");
    // Longer than the format limit of 4095 characters; the result is cut there and not refused.
    const std::string big(5000, 'q');
    s.format("%s", big.c_str());
    EXPECT_EQ(s.length(), 4095);
    EXPECT_EQ(std::string(s.str()), big.substr(0, 4095));
    s.format("%s", "");
    EXPECT_EQ(s.getText(), nullptr);
    s = "own";
    // The argument is the string's own buffer, so the result must be complete before that buffer
    // is replaced.
    s.format("<%s>", s.str());
    EXPECT_EQ(s, "<own>");
}

TEST_F(StringTest, PascalStrings) {
    // A Pascal string keeps its length in the first byte, so at most 255 of these 300 characters
    // fit, filling 256 bytes in all.
    const std::string big(300, 'p');
    unsigned char out[256] = {};
    String(big.c_str()).toPascalString(out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 255), big.substr(0, 255));

    uint8 small[256];
    // The fill value shows which bytes the conversion leaves alone: after "ab" the fourth byte is
    // untouched.
    std::memset(small, 0x7F, sizeof(small));
    String("ab").toStr255(small);
    EXPECT_EQ(small[0], 2);
    EXPECT_EQ(small[1], 'a');
    EXPECT_EQ(small[3], 0x7F); // no terminator
    String().toStr255(small);
    EXPECT_EQ(small[0], 0);

    // The length byte decides, so the 'w' behind the three counted characters is not read into the
    // text.
    const unsigned char pascal[] = {3, 'x', 'y', 'z', 'w'};
    String s;
    s.fromPascalString(pascal);
    EXPECT_EQ(s, "xyz");
    const unsigned char none[] = {0};
    s.fromPascalString(none);
    EXPECT_EQ(s.getText(), nullptr);
}

TEST_F(StringTest, UnicodeConversions) {
    const uint16 abc[] = {'a', 'b', 'c', 0};
    String s;
    EXPECT_TRUE(s.fromUnicode(abc));
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(s.fromUnicode(abc, 2));
    EXPECT_EQ(s, "ab");
    // A count of zero succeeds and frees the text, which differs from a failed conversion.
    EXPECT_TRUE(s.fromUnicode(abc, 0));
    EXPECT_EQ(s.getText(), nullptr);

    // A unit outside ASCII makes the conversion fail, whereas fromWideChars would keep its low
    // byte.
    const uint16 accented[] = {'a', 0x00E9, 0};
    EXPECT_FALSE(s.fromUnicode(accented)); // ASCII only

    uint16 units[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(String("abc").toUnicode(units));
    EXPECT_EQ(units[0], 'a');
    EXPECT_EQ(units[2], 'c');
    EXPECT_EQ(units[3], 9); // no terminator
    // One unit is written, so units[1] still holds the 'b' from the call before.
    EXPECT_TRUE(String("xyz").toUnicode(units, 1));
    EXPECT_EQ(units[0], 'x');
    EXPECT_EQ(units[1], 'b');
    EXPECT_FALSE(String("a\xE9").toUnicode(units));
    EXPECT_FALSE(String().toUnicode(units));
    EXPECT_FALSE(String("abc").toUnicode(nullptr));
}

TEST_F(StringTest, WideChars) {
    // The unit 0x01E9 is cut to its low byte, 0xE9.
    const uint16 wide[] = {'a', 0x01E9, 'c', 0};
    String s;
    EXPECT_TRUE(s.fromWideChars(wide));
    EXPECT_EQ(s, "a\xE9"
                 "c"); // low bytes, no conversion
    // This count includes the terminator, so 3 yields two characters. In fromUnicode a count of 2
    // already yields two.
    EXPECT_TRUE(s.fromWideChars(wide, 3));
    EXPECT_EQ(s, "a\xE9");
    EXPECT_TRUE(s.fromWideChars(wide, 0));
    EXPECT_EQ(s.getText(), nullptr);

    uint16 out[6] = {7, 7, 7, 7, 7, 7};
    // Each char is widened with its sign, so 0x80 becomes 0xFF80 and 0xFF becomes 0xFFFF.
    EXPECT_TRUE(String("a\x80\xFF").toWideChars(out));
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0xFF80);
    EXPECT_EQ(out[2], 0xFFFF);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 7);

    // Set back to 7 so that a write past the three units allowed below would show.
    out[3] = 7;
    EXPECT_TRUE(String("abcdef").toWideChars(out, 3));
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], 0); // always terminated at count - 1
    EXPECT_EQ(out[3], 7);

    out[0] = 7;
    EXPECT_TRUE(String().toWideChars(out));
    EXPECT_EQ(out[0], 0);

    // With a count of 0, a terminator at count - 1 would land one unit before the start; the first
    // element is there to catch that.
    uint16 guard[2] = {7, 7};
    EXPECT_FALSE(String("abc").toWideChars(guard + 1, 0)); // writes nothing
    EXPECT_EQ(guard[0], 7);
    EXPECT_EQ(guard[1], 7);
}

TEST_F(StringTest, PlatformTextConversions) {
    // The caller owns the returned object and has to release it.
    plat::UText* text = String("abc").toCFString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 3u);
    String s;
    EXPECT_TRUE(s.fromCFString(text));
    EXPECT_EQ(s, "abc");
    text->release();

    // The two bytes are UTF-8 for one character, which ASCII cannot express, so the conversion
    // gives null.
    EXPECT_EQ(String("\xC3\xA9").toCFString(), nullptr); // the class default is ASCII
    text = String("\xC3\xA9").toCFString(plat::kEncodingUTF8);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 1u);
    // The conversion back also defaults to ASCII and must name UTF-8 to succeed.
    EXPECT_FALSE(s.fromCFString(text));
    EXPECT_TRUE(s.fromCFString(text, plat::kEncodingUTF8));
    EXPECT_EQ(s, "\xC3\xA9");
    text->release();

    // One unit needing three bytes still fits: the buffer allows for UTF-8's widest form.
    text = String("\xE3\x81\x82").toCFString(plat::kEncodingUTF8);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(s.fromCFString(text, plat::kEncodingUTF8));
    EXPECT_EQ(s, "\xE3\x81\x82");
    text->release();

    EXPECT_FALSE(s.fromCFString(nullptr));
    // A missing text still converts to an object of length 0; null is left to mean failure.
    text = String().toCFString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 0u);
    // Starts with a text so that the conversion is seen to empty it.
    s = "x";
    EXPECT_TRUE(s.fromCFString(text));
    EXPECT_TRUE(s.isEmpty());
    text->release();
}

TEST_F(StringTest, Concatenation) {
    const String a("ab"), b("cd");
    EXPECT_EQ(a + b, "abcd");
    EXPECT_EQ(a + "x", "abx");
    EXPECT_EQ("x" + a, "xab");
    EXPECT_EQ('y' + a, "yab");
    EXPECT_EQ(a + 'z', "abz");
    // Joining two missing texts must not touch their null pointers.
    EXPECT_EQ(String() + String(), "");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE("ab" == a);
}

TEST(StringResultTest, AnswersItsInterfacesAndCountsItself) {
    // Other counted objects may exist already, so the test compares against this starting number.
    const int32 before = getObjectCount();
    StringResult* result = new StringResult;
    EXPECT_EQ(getObjectCount(), before + 1);

    void* obj = nullptr;
    // A successful query adds a reference for the caller. The two queries take the count from 1 to
    // 3, which the releases below bring back to 2 and then 1.
    EXPECT_EQ(result->queryInterface(FUnknown::iid.getData(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IStringResult*>(result));
    EXPECT_EQ(result->queryInterface(IStringResult::iid.getData(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IStringResult*>(result));
    EXPECT_EQ(result->release(), 2u);
    EXPECT_EQ(result->release(), 1u);

    const FUID other(0x12345678, 0, 0, 0);
    // Starts out not null to show that a refused query clears the output pointer.
    obj = result;
    EXPECT_EQ(result->queryInterface(other.getData(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    IStringResult* asInterface = result;
    asInterface->setText("abc");
    EXPECT_EQ(result->getText(), "abc");
    asInterface->setText(nullptr);
    EXPECT_TRUE(result->getText().isEmpty());

    EXPECT_EQ(result->addRef(), 2u);
    EXPECT_EQ(result->release(), 1u);
    // The last release destroys the object, so the pointer must not be used again; the object
    // count confirms it.
    EXPECT_EQ(result->release(), 0u);
    EXPECT_EQ(getObjectCount(), before);
}
