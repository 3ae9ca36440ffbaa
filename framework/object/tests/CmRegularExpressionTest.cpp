/*
 * Checks wildcard matching by running patterns against texts and comparing the answers with a
 * table that covers wildcards, backslash escapes and letter case. Another test uses patterns with
 * very many wildcards to bound the matching work and the stack depth. The last one writes an
 * expression to a memory stream, reads it into an expression with other settings and then matches
 * with a clone.
 */
#include "framework/object/CmRegularExpression.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"

#include <gtest/gtest.h>

#include <string>

TEST(CmRegularExpressionTest, Matching) {
    // A question mark takes one character or none, so "a?c" fits "ac" and "abc" but not "abbc". A
    // doubled star does not act as a wildcard: "a**" fits the text "a**" and refuses "abc". A
    // backslash at the end of a pattern stands for itself.
    struct Case {
        const char* pattern;
        bool caseSensitive;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.wav", false, "Loop.WAV", true},
        {"*.wav", true, "Loop.WAV", false},
        {"a?c", true, "ac", true},
        {"a?c", true, "abc", true},
        {"a?c", true, "abbc", false},
        {"abc*", true, "abc", true},
        {"abc*", true, "abcdef", true},
        {"*", true, "", true},
        {"*", true, "anything", true},
        {"a*?", true, "a", false},
        {"a\\*c", true, "a*c", true},
        {"a\\*c", true, "abc", false},
        {"a\\?c", true, "a?c", true},
        {"a\\?c", true, "abc", false},
        {"a**", true, "a**", true},
        {"a**", true, "abc", false},
        {"A**", false, "a**", true},
        {"a\\**", true, "abc", false},
        {"a\\**", true, "a*bc", true},
        {"", true, "", true},
        {"", true, "a", false},
        {"ab\\", true, "ab\\", true},
        {"ab\\", true, "ab", false},
        {"*b*b*b*b*b*b*b*b*c", true, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", false},
        {"\xC3\xA9*", false, "\xC3\xA9t\xC3\xA9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmRegularExpression(c.pattern, c.caseSensitive).matches(c.text), c.matches)
            << c.pattern << " on " << c.text;
    // Null on both sides behaves like an empty pattern on an empty text.
    EXPECT_TRUE(CmRegularExpression(nullptr).matches(nullptr));
}

TEST(CmRegularExpressionTest, ManyQuestionMarksStayCheap) {
    // Each mark may take a character or nothing, so trying the choices one by one could mean up to
    // 2^40 paths before the missing "x" is certain.
    const std::string pattern(40, '?');
    CmRegularExpression expression((pattern + "x").c_str());
    EXPECT_FALSE(expression.matches(std::string(40, 'a').c_str()));
    // Here 20 marks take an "a" and the other 20 must take nothing.
    EXPECT_TRUE(expression.matches(std::string(20, 'a').append("x").c_str()));
    // Deep enough that one call per wildcard would exhaust the stack.
    std::string starred;
    for (int i = 0; i < 2000; ++i)
        starred += "*a";
    EXPECT_TRUE(CmRegularExpression(starred.c_str()).matches(std::string(2000, 'a').c_str()));
    // The 2000 literal letters need at least 2000 characters, so a text of 1999 is one short.
    EXPECT_FALSE(CmRegularExpression(starred.c_str()).matches(std::string(1999, 'a').c_str()));
}

TEST(CmRegularExpressionTest, ArchiveRoundTrip) {
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        CmRegularExpression original("*.aif", false);
        ASSERT_TRUE(original.write(archive));
    }
    stream.seek(0, 0);
    FSimpleArchive archive(&stream, false);
    // Pattern and case flag both differ from the stored ones, so a read that left either alone
    // would show.
    CmRegularExpression copy("x", true);
    ASSERT_TRUE(copy.read(archive));
    EXPECT_STREQ(copy.getPattern().str(), "*.aif");
    EXPECT_FALSE(copy.isCaseSensitive());
    auto* clone = static_cast<CmRegularExpression*>(copy.clone());
    EXPECT_TRUE(clone->matches("A.AIF"));
    clone->release();
}
