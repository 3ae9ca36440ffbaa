#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"

#include <gtest/gtest.h>

#include <string>

TEST(FUIDTest, FourWordFormIsStoredMostSignificantByteFirst) {
    FUID id(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(id.getData()[i], i + 1);
    EXPECT_EQ(id.getWord(1), 0x01020304u);
    EXPECT_EQ(id.getWord(4), 0x0D0E0F10u);
    EXPECT_EQ(id.getWord(0), 0u);
    EXPECT_EQ(id.getWord(5), 0u);
}

TEST(FUIDTest, TextFormsOfTheRootInterface) {
    FUID id(0, 0, 0xC0000000, 0x46);
    EXPECT_EQ(id, FUnknown::iid);
    char plain[33], braced[39], declaration[84];
    id.toString(plain);
    EXPECT_STREQ(plain, "0000000000000000C000000000000046");
    id.toBracedString(braced);
    EXPECT_STREQ(braced, "{00000000-0000-0000-C000-000000000046}");
    id.printDeclaration(declaration, 0);
    EXPECT_STREQ(declaration, "INLINE_UID (0x00000000, 0x00000000, 0xC0000000, 0x00000046)");
    FUID(1, 2, 3, 4).printDeclaration(declaration, 2);
    EXPECT_STREQ(declaration, "FUID (0x00000001, 0x00000002, 0x00000003, 0x00000004)");
    id.printDeclaration(declaration, 1);
    EXPECT_STREQ(declaration, "DECLARE_UID (0x00000000, 0x00000000, 0xC0000000, 0x00000046)");
    id.printDeclaration(declaration, 9);
    EXPECT_STREQ(declaration, "DECLARE_CLASS_IID (Interface, 0x00000000, 0x00000000, 0xC0000000, 0x00000046)");
    id.toString(nullptr);
    id.printDeclaration(nullptr, 0);
}

TEST(FUIDTest, EveryTextFormParsesBack) {
    FUID original;
    ASSERT_TRUE(original.generate());
    char plain[33], braced[39];
    original.toString(plain);
    original.toBracedString(braced);
    FUID a, b;
    EXPECT_TRUE(a.fromString(plain));
    EXPECT_TRUE(b.fromBracedString(braced));
    EXPECT_EQ(a, original);
    EXPECT_EQ(b, original);

    std::string lower = plain;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    FUID c;
    EXPECT_TRUE(c.fromString(lower.c_str()));
    EXPECT_EQ(c, original);
}

TEST(FUIDTest, WrongLengthsFailAndLeaveTheIdentifierUnchanged) {
    const FUID before(1, 2, 3, 4);
    const char* plainCases[] = {nullptr, "", "0000000000000000C00000000000004",
                                "0000000000000000C0000000000000460"};
    for (const char* text : plainCases) {
        FUID id = before;
        EXPECT_FALSE(id.fromString(text)) << (text ? text : "null");
        EXPECT_EQ(id, before);
    }
    const char* bracedCases[] = {nullptr, "", "{00000000-0000-0000-C000-00000000004}",
                                 "{00000000-0000-0000-C000-0000000000460}"};
    for (const char* text : bracedCases) {
        FUID id = before;
        EXPECT_FALSE(id.fromBracedString(text)) << (text ? text : "null");
        EXPECT_EQ(id, before);
    }
}

TEST(FUIDTest, BracedFormIgnoresSeparatorCharactersAndBadDigitsReadAsFarAsTheyGo) {
    FUID id;
    EXPECT_TRUE(id.fromBracedString("x00000000y0000z0000wC000v000000000046q"));
    EXPECT_EQ(id, FUnknown::iid);
    // A pair whose second character is no digit gives the value of the first alone; no digit gives 0.
    EXPECT_TRUE(id.fromString("1zzz000000000000000000000000000F"));
    EXPECT_EQ(id.getData()[0], 1);
    EXPECT_EQ(id.getData()[1], 0);
    EXPECT_EQ(id.getData()[15], 0x0F);
}

TEST(FUIDTest, ValidityAndGeneration) {
    EXPECT_FALSE(FUID().isValid());
    TUID bytes = {};
    bytes[15] = 1;
    EXPECT_TRUE(FUID(bytes).isValid());
    EXPECT_FALSE(FUID(static_cast<const uint8*>(nullptr)).isValid());

    FUID a, b;
    ASSERT_TRUE(a.generate());
    ASSERT_TRUE(b.generate());
    EXPECT_TRUE(a.isValid());
    EXPECT_NE(a, b);
}
