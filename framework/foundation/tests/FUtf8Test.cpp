#include "framework/foundation/FUtf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(FUtf8Test, CharactersOfEveryLengthGoBothWays) {
    const struct {
        uint32 code;
        const char* bytes;
    } cases[] = {{'A', "A"},
                 {0x7F, "\x7F"},
                 {0x80, "\xC2\x80"},
                 {0xE4, "\xC3\xA4"},
                 {0x7FF, "\xDF\xBF"},
                 {0x800, "\xE0\xA0\x80"},
                 {0x20AC, "\xE2\x82\xAC"},
                 {0xFFFD, "\xEF\xBF\xBD"},
                 {0x10000, "\xF0\x90\x80\x80"},
                 {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const auto& c : cases) {
        char out[4] = {};
        const int32 n = FUtf8::encode(c.code, out);
        EXPECT_EQ(std::string(out, size_t(n)), c.bytes) << c.code;
        size_t length = 0;
        EXPECT_EQ(FUtf8::decode(c.bytes, std::char_traits<char>::length(c.bytes), length), c.code) << c.code;
        EXPECT_EQ(length, size_t(n)) << c.code;
    }
    char out[4] = {};
    EXPECT_EQ(FUtf8::encode(0xD800, out), 0);
    EXPECT_EQ(FUtf8::encode(0x110000, out), 0);
}

TEST(FUtf8Test, BytesThatStartNoCharacterAreRefused) {
    for (const char* bad :
         {"\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xC3",
          "\xC3"
          "A",
          "\xE0\x80\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF"}) {
        size_t length = 99;
        FUtf8::decode(bad, std::char_traits<char>::length(bad), length);
        EXPECT_EQ(length, 0u) << bad;
    }
    size_t length = 99;
    EXPECT_EQ(FUtf8::decode("\xC3\xA4", 1, length), 0u) << "cut by the size";
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(FUtf8::decode(nullptr, 4, length), 0u);
}
