/*
 * Checks text encoding and decoding, both done in place on the string passed in. Accepted input is
 * replaced by the result; refused input gives false and stays as it was.
 */
#include "framework/foundation/FBase64.h"

#include <gtest/gtest.h>

TEST(FBase64Test, RoundTrips) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"user:pass word", "dXNlcjpwYXNzIHdvcmQ="}};
    for (const Case& c : cases) {
        FTypes::String text(c.plain);
        ASSERT_TRUE(FBase64::encode(text));
        EXPECT_STREQ(text.str(), c.encoded);
        ASSERT_TRUE(FBase64::decode(text));
        EXPECT_STREQ(text.str(), c.plain);
    }
    FTypes::String sixty(60, 'x');
    ASSERT_TRUE(FBase64::encode(sixty));
    // 60 bytes make 20 groups of three, each four characters long, with no line break put in.
    EXPECT_EQ(sixty.length(), 80);
    EXPECT_EQ(sixty.findChar('\n'), -1);
}

TEST(FBase64Test, RefusedInputStaysUnchanged) {
    FTypes::String empty;
    EXPECT_FALSE(FBase64::encode(empty));
    EXPECT_FALSE(FBase64::decode(empty));
    FTypes::String high("caf\xC3\xA9");
    EXPECT_FALSE(FBase64::encode(high));
    EXPECT_STREQ(high.str(), "caf\xC3\xA9");
    // Among these are a length that is no multiple of 4, text after padding, a character outside
    // the alphabet and a space.
    for (const char* bad : {"YWJ", "YW=j", "YWJ!", "gA==", "Y===Y===", "YW J"}) {
        FTypes::String text(bad);
        EXPECT_FALSE(FBase64::decode(text)) << bad;
        EXPECT_STREQ(text.str(), bad);
    }
}

TEST(FBase64Test, LeftoverBitsOfAnIncompleteGroupAreDropped) {
    struct Case {
        const char* encoded;
        const char* plain;
    } cases[] = {{"Zm9=", "fo"}, {"Zm8=", "fo"}, {"Zg==", "f"}, {"Zh==", "f"}, {"T===", ""}, {"YWJjT===", "abc"}};
    // Three characters carry 18 bits, of which 16 make two bytes, so endings 8 and 9 give the same
    // text. A single character carries 6, too few for a byte.
    for (const Case& c : cases) {
        FTypes::String text(c.encoded);
        ASSERT_TRUE(FBase64::decode(text)) << c.encoded;
        EXPECT_STREQ(text.str(), c.plain) << c.encoded;
    }
    FTypes::String zero("AAAA");
    ASSERT_TRUE(FBase64::decode(zero));
    EXPECT_STREQ(zero.str(), "");
}
