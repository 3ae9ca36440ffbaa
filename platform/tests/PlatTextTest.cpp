/*
 * Checks the conversion of text between byte encodings and UTF-16 units. Creation decodes and
 * answers null for input it can't take; getCString and getBytes encode and answer false instead of
 * substituting characters. Most tests decode or build a text, compare its units, then encode it
 * again. UTF-8 is also compared with iconv over generated input. TextRef releases the created
 * texts, even when an assertion leaves a test early.
 */
#include "platform/PlatText.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Owns one reference for the test's scope.
struct TextRef {
    // Takes over the reference that creation returned without retaining it, so the caller must not
    // release it as well.
    explicit TextRef(UText* t) : text(t) {}
    ~TextRef() {
        if (text) text->release();
    }
    // A copy would release the same single reference a second time.
    TextRef(const TextRef&) = delete;
    TextRef& operator=(const TextRef&) = delete;
    // Doesn't check for null, so where creation may fail a test has to look at the pointer itself
    // first.
    UText* operator->() const { return text; }
    UText* text;
};

// Copies the units into a vector, which compares by value and prints readably on failure.
std::vector<std::uint16_t> unitsOf(const UText* text) {
    return std::vector<std::uint16_t>(text->units(), text->units() + text->length());
}

// One text in both forms. The bytes go to create without a length, so a row can't hold a zero
// byte.
struct RoundTrip {
    std::uint32_t encoding;
    std::string bytes;
    std::vector<std::uint16_t> units;
};

} // namespace

TEST(PlatText, RoundTripsEveryEncoding) {
    // The four-byte UTF-8 row shows a surrogate pair: U+1F3B9 less 0x10000 is 0xF3B9, whose upper
    // ten bits give 0xD800 + 0x3C = 0xD83C and lower ten 0xDC00 + 0x3B9 = 0xDFB9.
    const RoundTrip cases[] = {
        {kEncodingASCII, "abc", {'a', 'b', 'c'}},
        {kEncodingISOLatin1, "\xE9\xFF", {0x00E9, 0x00FF}},
        {kEncodingWindowsLatin1, "\x80\x9F", {0x20AC, 0x0178}},
        {kEncodingMacRoman, "\x8E\xA5", {0x00E9, 0x2022}},
        {kEncodingUTF8, "\xC3\xA9\xE2\x82\xAC", {0x00E9, 0x20AC}},
        {kEncodingUTF8, "\xF0\x9F\x8E\xB9", {0xD83C, 0xDFB9}},
        {kEncodingShiftJIS_X0213, "\x82\xA0z", {0x3042, 'z'}},
        {kEncodingUTF8, "", {}},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding << " bytes " << c.bytes);
        TextRef text(UText::create(c.bytes.c_str(), c.encoding));
        // This holds for the empty row too: no bytes make a text of length 0, while null is kept
        // for failure.
        ASSERT_NE(text.text, nullptr);
        EXPECT_EQ(unitsOf(text.text), c.units);
        char buffer[32];
        ASSERT_TRUE(text->getCString(buffer, sizeof(buffer), c.encoding));
        EXPECT_EQ(std::string(buffer), c.bytes);
    }
}

TEST(PlatText, UnicodeEncodingIsHostOrderUnits) {
    const std::uint16_t units[] = {0x00E9, 0xD83C, 0xDFB9, 'a'};
    TextRef text(UText::createFromBytes(units, sizeof(units), kEncodingUnicode));
    ASSERT_NE(text.text, nullptr);
    EXPECT_EQ(text->length(), 4u);
    EXPECT_EQ(std::memcmp(text->units(), units, sizeof(units)), 0);

    std::uint16_t out[5];
    // The four units take 8 bytes and the terminator is a whole 16-bit zero, so 9 bytes are too
    // few and 10 are enough.
    EXPECT_FALSE(text->getCString(reinterpret_cast<char*>(out), sizeof(units) + 1, kEncodingUnicode));
    ASSERT_TRUE(text->getCString(reinterpret_cast<char*>(out), sizeof(out), kEncodingUnicode));
    EXPECT_EQ(std::memcmp(out, units, sizeof(units)), 0);
    EXPECT_EQ(out[4], 0);

    EXPECT_EQ(UText::createFromBytes(units, 3, kEncodingUnicode), nullptr); // odd byte count
}

TEST(PlatText, DecodingIsStrict) {
    const struct {
        std::uint32_t encoding;
        const char* bytes;
    } cases[] = {
        {kEncodingASCII, "a\x80"},
        {kEncodingWindowsLatin1, "\x81"},  // undefined in the code page
        {kEncodingUTF8, "\xC3"},           // truncated sequence
        {kEncodingUTF8, "\xC0\x80"},       // overlong form
        {kEncodingUTF8, "\xED\xA0\x80"},   // encoded surrogate
        {kEncodingShiftJIS_X0213, "\x82"}, // lead byte without trail
        {0x1234, "abc"},                   // unknown encoding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // One bad sequence refuses the whole text; the valid "a" before the bad ASCII byte isn't
        // returned as a partial result.
        EXPECT_EQ(UText::create(c.bytes, c.encoding), nullptr);
    }
    EXPECT_EQ(UText::create(nullptr, kEncodingASCII), nullptr);
    EXPECT_EQ(UText::createFromBytes(nullptr, 2, kEncodingASCII), nullptr);
}

TEST(PlatText, EncodingIsStrict) {
    const struct {
        std::uint16_t unit;
        std::uint32_t encoding;
    } cases[] = {
        {0x00E9, kEncodingASCII},         {0x20AC, kEncodingISOLatin1}, {0x3042, kEncodingMacRoman},
        {0x0101, kEncodingWindowsLatin1}, {0xD83C, kEncodingUTF8}, // lone surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.unit << " to " << c.encoding);
        TextRef text(UText::createFromUnits(&c.unit, 1));
        ASSERT_NE(text.text, nullptr);
        // Ample room for one unit in these encodings, so a failure comes from the character and
        // not from the buffer size.
        char buffer[16];
        EXPECT_FALSE(text->getCString(buffer, sizeof(buffer), c.encoding));
    }
}

TEST(PlatText, GetCStringNeedsRoomForTheTerminator) {
    TextRef ascii(UText::create("abc", kEncodingASCII));
    char buffer[8];
    EXPECT_FALSE(ascii->getCString(buffer, 3, kEncodingASCII));
    EXPECT_TRUE(ascii->getCString(buffer, 4, kEncodingASCII));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(ascii->getCString(nullptr, 8, kEncodingASCII));
    EXPECT_FALSE(ascii->getCString(buffer, 0, kEncodingASCII));

    const std::uint16_t hiragana = 0x3042; // three bytes in UTF-8
    TextRef wide(UText::createFromUnits(&hiragana, 1));
    // The size counts bytes, not characters: this single unit needs 3 + 1 = 4.
    EXPECT_FALSE(wide->getCString(buffer, 3, kEncodingUTF8));
    EXPECT_TRUE(wide->getCString(buffer, 4, kEncodingUTF8));
    EXPECT_STREQ(buffer, "\xE3\x81\x82");

    // A null pointer is accepted with a count of zero and makes an empty text, unlike the null
    // with two bytes refused above.
    TextRef empty(UText::createFromUnits(nullptr, 0));
    ASSERT_NE(empty.text, nullptr);
    EXPECT_EQ(empty->length(), 0u);
    EXPECT_TRUE(empty->getCString(buffer, 1, kEncodingUTF8));
    EXPECT_STREQ(buffer, "");
}

TEST(PlatText, ReferencesKeepTheTextAlive) {
    UText* text = UText::create("abc", kEncodingASCII);
    ASSERT_NE(text, nullptr);
    // The count goes from 1 to 2, back to 1, and to 0 at the last release, after which the pointer
    // must not be used. A raw pointer is used because TextRef would add a release of its own.
    text->retain();
    text->release();
    EXPECT_EQ(text->length(), 3u); // still held by the creator's reference
    text->release();
}

// UTF-8 is converted without iconv: it must accept and give exactly what iconv does, both ways.
TEST(PlatText, Utf8AgreesWithIconv) {
    // These bytes sit at the edges of the UTF-8 rules: the second byte must be at least A0 after
    // E0, at most 9F after ED, at least 90 after F0 and at most 8F after F4. C0, C1 and everything
    // from F5 up never occur in valid text.
    const unsigned char bytes[] = {'a',  0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                   0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    // 0x07FF and 0x0800 lie on either side of the step from two to three bytes. The surrogate
    // limits produce both valid pairs and lone halves.
    const std::uint16_t units[] = {'a', 0x00E9, 0x07FF, 0x0800, 0x20AC, 0xD800, 0xDBFF,
                                   0xDC00, 0xDFFF, 0xFEFF, 0xFFFE, 0xFFFF};
    // A fixed seed makes every run test the same sequence, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest eight bits are dropped because they repeat with short periods in such a
        // generator. The result lies in 0 to n - 1, so n must not be zero.
        return (seed >> 8) % n;
    };
    // Succeeds only if iconv consumed all input and made no irreversible substitution. The second
    // call, without input, flushes any state it holds. After a failure the output may be partial,
    // so callers compare it only on success.
    auto viaIconv = [](const char* to, const char* from, const void* in, std::size_t size, std::string& out) {
        iconv_t cd = iconv_open(to, from);
        // Large enough for every round: at most 11 input bytes, or 5 units giving 15 bytes. Lack
        // of room therefore can't pass for invalid input.
        char buffer[128];
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = buffer;
        std::size_t inLeft = size, outLeft = sizeof(buffer);
        bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == 0 && inLeft == 0 &&
                  iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == 0;
        iconv_close(cd);
        out.assign(buffer, outPtr);
        return ok;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::uint32_t n = next(12); n > 0; --n)
            text += char(bytes[next(sizeof(bytes))]);
        SCOPED_TRACE(testing::PrintToString(text));
        std::string expected;
        // Naming the byte order keeps iconv from writing a byte order mark. The raw comparison
        // below relies on units being stored low byte first.
        const bool valid = viaIconv("UTF-16LE", "UTF-8", text.data(), text.size(), expected);
        EXPECT_EQ(isValidUtf8(text.data(), text.size()), valid);
        TextRef decoded(UText::createFromBytes(text.data(), text.size(), kEncodingUTF8));
        ASSERT_EQ(decoded.text != nullptr, valid);
        if (valid) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->units()), decoded->length() * 2), expected);
        }

        std::vector<std::uint16_t> run;
        for (std::uint32_t n = next(6); n > 0; --n)
            run.push_back(units[next(sizeof(units) / sizeof(units[0]))]);
        TextRef source(UText::createFromUnits(run.data(), run.size()));
        const bool encodable = viaIconv("UTF-8", "UTF-16LE", run.data(), run.size() * 2, expected);
        std::string encoded;
        EXPECT_EQ(source->getBytes(encoded, kEncodingUTF8), encodable);
        // Five units need at most 15 bytes and a terminator, so only a lone surrogate can make
        // this fail. The unit table holds no zero, so reading the buffer as a C string loses
        // nothing.
        char buffer[32];
        ASSERT_EQ(source->getCString(buffer, sizeof(buffer), kEncodingUTF8), encodable);
        if (encodable) {
            EXPECT_EQ(encoded, expected);
            EXPECT_EQ(std::string(buffer), expected);
        }
    }
}

// The descriptors other encodings keep between conversions start every text afresh.
TEST(PlatText, FailedConversionLeavesNoStateBehind) {
    for (int round = 0; round < 3; ++round) {
        // The input ends after a lead byte. If that byte stayed pending, the good text on the next
        // line would decode wrongly; repeating the round also puts a failure after a success.
        EXPECT_EQ(UText::create("\x82", kEncodingShiftJIS_X0213), nullptr);
        TextRef text(UText::create("\x82\xA0z", kEncodingShiftJIS_X0213));
        ASSERT_NE(text.text, nullptr);
        EXPECT_EQ(unitsOf(text.text), (std::vector<std::uint16_t>{0x3042, 'z'}));
    }
}
