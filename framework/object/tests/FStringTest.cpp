#include "framework/object/FString.h"

#include "framework/files/FMemoryStream.h"

#include "platform/PlatText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<uint8> streamForm(int32 count, const std::string& bytes) {
    // Sized at once: growing it by push_back and insert draws false overflow warnings from g++ 12.
    std::vector<uint8> out(4 + bytes.size());
    for (size_t i = 0; i < 4; i++)
        out[i] = uint8(uint32(count) >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), out.begin() + 4);
    return out;
}

} // namespace

TEST(FStringTest, StreamFormRoundTrips) {
    for (const char* text : {"abc", "", static_cast<const char*>(nullptr)}) {
        FString s(text);
        FMemoryStream stream;
        ASSERT_TRUE(s.writeStream(stream));
        EXPECT_EQ(stream.getSize(), (text && *text) ? int64(std::strlen(text) + 5) : 4);
        stream.rewind();
        FString back("previous");
        EXPECT_TRUE(back.readStream(stream));
        EXPECT_EQ(back.compare(s, 1), 0);
        if (!text || !*text) {
            EXPECT_EQ(back.getText(), nullptr);
        }
    }
}

TEST(FStringTest, StreamCountLimits) {
    std::string longText(49999, 'x');
    std::vector<uint8> accepted = streamForm(50000, longText + '\0');
    FMemoryStream in(accepted.data(), int32(accepted.size()));
    FString s;
    EXPECT_TRUE(s.readStream(in));
    EXPECT_EQ(s.length(), 49999);

    // Too long: refused, and the announced bytes are skipped.
    std::vector<uint8> refused = streamForm(50001, std::string(50001, 'y') + "tail");
    FMemoryStream tooLong(refused.data(), int32(refused.size()));
    FString kept("kept");
    EXPECT_FALSE(kept.readStream(tooLong));
    EXPECT_STREQ(kept.str(), "kept");
    EXPECT_EQ(tooLong.tell(), 4 + 50001);

    // Fault: a hostile count moved the position that far past the end of the stream.
    for (int32 count : {50001, 0x41414141, 0x7FFFFFFF}) {
        std::vector<uint8> hostile = streamForm(count, std::string(34, 'z'));
        FMemoryStream cut(hostile.data(), int32(hostile.size()));
        EXPECT_FALSE(kept.readStream(cut)) << count;
        EXPECT_EQ(cut.tell(), 4) << count;
    }
}

TEST(FStringTest, BadStreamFormsFailCleanly) {
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
    } cases[] = {
        {"negative count", streamForm(-1, "abc")},
        {"count longer than the stream", streamForm(10, "abc")},
        {"truncated count", {1, 0}},
        {"terminator missing", streamForm(1, "")},
        {"huge count", streamForm(0x7FFFFFFF, "abc")},
    };
    for (Case& c : cases) {
        FMemoryStream in(c.bytes.data(), int32(c.bytes.size()));
        FString s("old");
        EXPECT_FALSE(s.readStream(in)) << c.what;
    }
    // A negative count empties the text and never moves the stream back.
    std::vector<uint8> negative = streamForm(-8, "abcdefgh");
    FMemoryStream back(negative.data(), int32(negative.size()));
    FString emptied("old");
    EXPECT_FALSE(emptied.readStream(back));
    EXPECT_EQ(emptied.getText(), nullptr);
    EXPECT_EQ(back.tell(), 4);

    // A text without its terminator still reads as a terminated text.
    std::vector<uint8> unterminated = streamForm(3, "abc");
    FMemoryStream in(unterminated.data(), int32(unterminated.size()));
    FString s;
    EXPECT_TRUE(s.readStream(in));
    EXPECT_STREQ(s.str(), "ab");
}

TEST(FStringTest, DefaultEncodingIsUtf8) {
    FString s("\xC3\xA9t\xC3\xA9"); // été
    plat::UText* text = s.toCFString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 3u);
    FString back;
    EXPECT_TRUE(back.fromCFString(text));
    EXPECT_STREQ(back.str(), s.str());
    // The base class's default stays ASCII.
    FTypes::String plain;
    EXPECT_FALSE(plain.fromCFString(text));
    text->release();
}

TEST(FStringTest, WideCharactersRoundTripThroughUnicodeText) {
    // CJK takes three UTF-8 bytes per UTF-16 unit; a character outside the BMP takes a pair.
    FString s("\xE9\x9F\xB3\xE6\xA5\xBD \xF0\x9F\x8E\xB9");
    plat::UText* text = s.toCFString();
    ASSERT_NE(text, nullptr);
    FString back;
    EXPECT_TRUE(back.fromCFString(text));
    EXPECT_STREQ(back.str(), s.str());
    text->release();
}
