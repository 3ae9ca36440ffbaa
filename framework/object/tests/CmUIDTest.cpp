/*
 * Takes ids through the hex, compact, archive and attribute forms of CmUID and back, comparing
 * results with isEqual or as hex digits. Several reader tests start from ids filled with a
 * repeated pattern, so bytes a reader left alone can be told from bytes it wrote. The forms differ
 * in strictness: hex text is taken as far as it goes, bad compact text is refused whole, a cut
 * archive reads as an invalid id, and a short attribute is refused.
 */
#include "framework/object/CmUID.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hex(const CmUID& id) {
    // Sixteen bytes at two digits each, plus the terminating zero.
    char digits[33];
    id.toHexString(digits);
    return digits;
}

std::string compact(const CmUID& id) {
    // Five bits per character: 25 characters carry 125 of the 128 bits, a 26th the last three, and
    // one more byte ends the text.
    char text[27];
    id.toCompactString(text);
    return text;
}

TEST(CmUIDTest, ConstructionEqualityAndClones) {
    CmUID zero;
    EXPECT_FALSE(zero.isValid());
    // The high byte of each word comes first, so these four words must equal the byte sequence 1
    // to 16 below.
    CmUID words(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    EXPECT_EQ(hex(words), "0102030405060708090A0B0C0D0E0F10");
    const TUID bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CmUID fromBytes(bytes);
    EXPECT_TRUE(fromBytes.isEqual(&words));
    EXPECT_FALSE(fromBytes.isEqual(&zero));
    EXPECT_FALSE(fromBytes.isEqual(nullptr));
    CmString text("0102030405060708090A0B0C0D0E0F10");
    // The same digits held by an object of another class do not make it equal.
    EXPECT_FALSE(fromBytes.isEqual(&text));

    CmObject* copy = words.clone();
    ASSERT_TRUE(copy->isKindOf("CmUID"));
    EXPECT_TRUE(copy->isEqual(&words));
    // Both clone and createInstance hand over a reference that the test has to release.
    copy->release();
    CmObject* made = FClassRegistry::createInstance("CmUID");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isEqual(&zero));
    made->release();

    FString out;
    words.toString(out);
    EXPECT_STREQ(out.str(), "0102030405060708090A0B0C0D0E0F10");
}

// Digits fill bytes from the front and the rest keep 0xEE. A missing second digit counts as 0, so
// "ABC" gives AB C0. A character that is no hex digit also counts as 0, so "zz1g" gives 00 10.
// Digits past the 32nd are ignored.
TEST(CmUIDTest, HexTextIsReadLeniently) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0a0B", "0A0BEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
        {"0102030405060708090A0B0C0D0E0F10FFFFFFFF", "0102030405060708090A0B0C0D0E0F10"},
        {"ABC", "ABC0EEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
        {"zz1g", "0010EEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
        {"", "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
        {nullptr, "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
    };
    for (const Case& c : cases) {
        CmUID id(0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE);
        id.fromHexText(c.text);
        EXPECT_EQ(hex(id), c.expected) << (c.text ? c.text : "(null)");
    }
}

TEST(CmUIDTest, CompactTextForm) {
    EXPECT_EQ(compact(CmUID()), std::string(26, '0'));
    // The low five bits of byte 0 form the first character: 0x1F is 31, written 'V'.
    const TUID low = {0x1F};
    EXPECT_EQ(compact(CmUID(low)), "V" + std::string(25, '0'));
    // Bits 5-9 are the top three of byte 0 and the low two of byte 1.
    const TUID carry = {0xE0, 0x03};
    EXPECT_EQ(compact(CmUID(carry)), "0V" + std::string(24, '0'));
    CmUID ones(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    // The last character has three bits left to hold, so its highest value is 7, not 'V'.
    EXPECT_EQ(compact(ones), std::string(25, 'V') + "7");

    for (const CmUID& id :
         {CmUID(), ones, CmUID(0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6978), CmUID(0x80000000, 0, 0, 1)}) {
        CmUID back(0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE);
        ASSERT_TRUE(back.fromCompactString(compact(id).c_str()));
        EXPECT_TRUE(back.isEqual(&id)) << compact(id);
    }
    // Only the first 26 characters are read.
    CmUID back;
    EXPECT_TRUE(back.fromCompactString((compact(ones) + "XYZ").c_str()));
    EXPECT_TRUE(back.isEqual(&ones));
}

TEST(CmUIDTest, CompactCharactersTheFormCannotHoldAreRefused) {
    const std::string valid = "0123456789ABCDEFGHIJKLMNO1";
    CmUID check;
    ASSERT_TRUE(check.fromCompactString(valid.c_str()));
    // The valid form with its first character replaced.
    auto firstAs = [&valid](char c) {
        std::string text = valid;
        text[0] = c;
        return text;
    };
    const std::string refused[] = {
        firstAs('W'),              // past 'V': more than five bits
        firstAs('v'),              // lower case
        firstAs('['),              // between the digits and the letters of no group
        firstAs('/'),              // below '0'
        valid.substr(0, 25) + "8", // the last group has three bits only
        valid.substr(0, 25) + "V", //
        valid.substr(0, 25),       // too short
        "",                        //
    };
    for (const std::string& text : refused) {
        // A refused text must leave the id as it was, even when the bad character is the last one,
        // after 25 good ones.
        CmUID id(0x11111111, 0x22222222, 0x33333333, 0x44444444);
        EXPECT_FALSE(id.fromCompactString(text.c_str())) << text;
        EXPECT_EQ(hex(id), "11111111222222223333333344444444") << text;
    }
    CmUID id;
    EXPECT_FALSE(id.fromCompactString(nullptr));
}

TEST(CmUIDTest, ArchiveForm) {
    CmUID id(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    FMemoryStream stream;
    {
        FSimpleArchive out(&stream, true);
        EXPECT_TRUE(id.write(out));
    }
    // One stream string: count 33, the digits, a zero byte.
    ASSERT_EQ(stream.getSize(), 4 + 33);
    const uint8* data = stream.getData();
    // The count is stored low byte first; putting it together bytewise keeps the check independent
    // of the host's byte order.
    EXPECT_EQ(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24, 33);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data) + 4), hex(id));
    EXPECT_EQ(data[4 + 32], 0);

    // The last pass uses the whole stream and must restore the id. On each shorter cut read still
    // answers true, so isValid is what tells a caller that nothing usable was read.
    for (int64 cut = 0; cut <= stream.getSize(); cut++) {
        FMemoryStream part(stream.getData(), int32(cut));
        FSimpleArchive in(&part, false);
        CmUID back;
        EXPECT_TRUE(back.read(in));
        EXPECT_EQ(back.isEqual(&id), cut == stream.getSize()) << cut;
        if (cut < stream.getSize()) {
            EXPECT_FALSE(back.isValid()) << cut;
        }
    }
}

TEST(CmUIDTest, AttributeForm) {
    // Zero words and a word with leading zeros show that the attribute text keeps its full 32
    // digits.
    CmUID id(0xA1B2C3D4, 0, 0, 0x00FF00FF);
    FAttributes attributes;
    EXPECT_TRUE(id.storeAttributes(attributes));
    EXPECT_STREQ(attributes.getString("GUID"), "A1B2C3D4000000000000000000FF00FF");
    CmUID back;
    EXPECT_TRUE(back.loadAttributes(attributes));
    EXPECT_TRUE(back.isEqual(&id));

    FAttributes empty;
    EXPECT_FALSE(back.loadAttributes(empty));
    // Eight digits would be accepted by fromHexText, but the attribute form refuses them and the
    // id loaded earlier stays.
    attributes.setString("GUID", "A1B2C3D4", true);
    EXPECT_FALSE(back.loadAttributes(attributes));
    EXPECT_TRUE(back.isEqual(&id));
}

} // namespace
