/*
 * Checks a tokenizer that walks through its own copy of a text, with the delimiters given anew at
 * each call. Besides the token, a call updates the last delimiter and the number of characters
 * consumed, and the tests follow all three. Copies and resets restart the walk but keep the last
 * token and delimiter, while comparison looks at the text and not at the progress.
 */
#include "framework/object/CmTokens.h"

#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    std::string token;
    char lastDelimiter;
};

// The delimiter is read after nextToken(), which sets it. Each token is copied into a string so
// that later calls can't change the recorded steps.
std::vector<Step> run(CmTokens& tokens, const char* delimiters, int steps) {
    std::vector<Step> out;
    for (int i = 0; i < steps; i++) {
        std::string token = tokens.nextToken(delimiters);
        out.push_back({token, tokens.getLastDelimiter()});
    }
    return out;
}

bool operator==(const Step& a, const Step& b) {
    return a.token == b.token && a.lastDelimiter == b.lastDelimiter;
}

} // namespace

TEST(CmTokensTest, Sequences) {
    // Delimiters in front of a token are skipped, and the one that ends it is reported, or 0 at
    // the end of the text. With delimiters alone, no token is ended, so the first step still shows
    // the initial newline.
    struct Case {
        const char* text;
        // An empty or null set splits nothing, so the whole text is one token.
        const char* delimiters;
        std::vector<Step> steps;
    } cases[] = {
        {"  ab, cd", " ,", {{"ab", ','}, {"cd", 0}, {"", 0}}},
        // Trailing delimiters: the empty text, the last delimiter kept once, then 0 at the end.
        {"x;", ";", {{"x", ';'}, {"", ';'}, {"", 0}}},
        {"", ";", {{"", 0}}},
        {";;;", ";", {{"", '\n'}, {"", 0}}},
        {"a b", "", {{"a b", 0}, {"", 0}}},
        {"a b", nullptr, {{"a b", 0}, {"", 0}}},
        {"one\ttwo\nthree", "\t\n", {{"one", '\t'}, {"two", '\n'}, {"three", 0}, {"", 0}}},
    };
    for (const Case& c : cases) {
        CmTokens tokens(c.text);
        EXPECT_EQ(tokens.getLastDelimiter(), '\n');
        EXPECT_TRUE(run(tokens, c.delimiters, int(c.steps.size())) == c.steps) << c.text;
    }
}

TEST(CmTokensTest, ConsumedCountsSkippedAndTokenCharacters) {
    CmTokens tokens("  ab, cd");
    tokens.nextToken(" ,");
    // Two skipped spaces and "ab" make 4. The comma counts once the next call skips it: 4 + 2 + 2
    // = 8.
    EXPECT_EQ(tokens.getConsumed(), 4);
    tokens.nextToken(" ,");
    EXPECT_EQ(tokens.getConsumed(), 8);
}

TEST(CmTokensTest, ResetStartsOver) {
    CmTokens tokens("first second");
    EXPECT_STREQ(tokens.nextToken(" "), "first");
    EXPECT_STREQ(tokens.nextToken(" "), "second");
    tokens.reset();
    EXPECT_EQ(tokens.getConsumed(), 0);
    // Token and last delimiter stay until the next call.
    EXPECT_STREQ(tokens.getToken().str(), "second");
    EXPECT_STREQ(tokens.nextToken(" "), "first");

    // A null text behaves like an empty one, also after a reset.
    CmTokens missing(nullptr);
    EXPECT_STREQ(missing.nextToken(" "), "");
    missing.reset();
    EXPECT_STREQ(missing.nextToken(" "), "");
    EXPECT_EQ(missing.getLastDelimiter(), 0);
}

TEST(CmTokensTest, CopiesStartAtTheBeginning) {
    CmTokens tokens("a,b,c");
    tokens.nextToken(",");
    tokens.nextToken(",");

    CmTokens copy(tokens);
    EXPECT_STREQ(copy.getToken().str(), "b");
    EXPECT_EQ(copy.getLastDelimiter(), ',');
    EXPECT_EQ(copy.getConsumed(), 0);
    EXPECT_STREQ(copy.nextToken(","), "a");
    // The original goes on where it was.
    EXPECT_STREQ(tokens.nextToken(","), "c");

    CmTokens assigned("other text");
    assigned = tokens;
    EXPECT_STREQ(assigned.getToken().str(), "c");
    EXPECT_EQ(assigned.getLastDelimiter(), 0);
    EXPECT_STREQ(assigned.nextToken(","), "a");
    CmTokens& self = assigned;
    // Self-assignment changes nothing, not even the position, so "b" follows instead of "a".
    assigned = self;
    EXPECT_STREQ(assigned.nextToken(","), "b");

    CmObject* cloned = tokens.clone();
    EXPECT_STREQ(static_cast<CmTokens*>(cloned)->nextToken(","), "a");
    cloned->release();

    // The copy has a text of its own.
    auto* source = new CmTokens("x y");
    CmTokens survivor(*source);
    // This drops the sole reference and destroys the source, so a shared text would be gone for
    // the survivor.
    source->release();
    EXPECT_STREQ(survivor.nextToken(" "), "x");
    EXPECT_STREQ(survivor.nextToken(" "), "y");
}

TEST(CmTokensTest, ComparesAndHashesItsText) {
    CmTokens a("text");
    CmTokens b("text");
    CmTokens c("other");
    // Moves b ahead, to show that progress doesn't affect equality.
    b.nextToken(" ");
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_GT(a.compare(&c), 0);
    EXPECT_EQ(a.hash(101), CmString("text").hash(101));
    // Equal text in another class is not equal, although both hash alike.
    CmString sameText("text");
    EXPECT_FALSE(a.isEqual(&sameText));

    // Created by name, the object has no text yet and yields an empty token.
    CmObject* made = FClassRegistry::createInstance("CmTokens");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(static_cast<CmTokens*>(made)->nextToken(","), "");
    made->release();
}
