/*
 * Pins down the exact numbers of the colour class: its text forms, comparison rules, conversions,
 * stored forms and the lifetime of the global colour space. Components have 16 bits, but many
 * conversions work on the upper byte and truncate, so the expected values are often one step below
 * the rounded result. The kind member also matters, because it can decide a comparison or a
 * colour's text regardless of the components.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FTypesString.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/drawing/UPalette.h"
#include "framework/ui/values/tests/ValueArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void expectComponents(const UColor& c, uint16 r, uint16 g, uint16 b) {
    EXPECT_EQ(c.red, r);
    EXPECT_EQ(c.green, g);
    EXPECT_EQ(c.blue, b);
}

std::string text(const UColor& c) {
    FTypes::String out;
    c.toString(out);
    return out.str();
}

TEST(UColorTest, TextFormsReadHexAndKeysAndPreferTheFirstKey) {
    struct Case {
        const char* text;
        bool ok;
        uint32 rgb;
    };
    // Hex digits are read in pairs up to the first character that is no hex digit, and the rest
    // stays 0. "#12G456" therefore keeps red 0x12 and loses the 56, and "#1G3456" gives red 0x01.
    // The length must still be exactly six digits, and names are case-sensitive.
    const Case cases[] = {
        {"#ff8000", true, 0xFF8000}, {"#FF8000", true, 0xFF8000},
        {"#12G456", true, 0x120000}, {"#1G3456", true, 0x010000},
        {"black", true, 0x000000},   {"lightyellow", true, 0xFFFFC8},
        {"gray10", true, 0xEBEBEB},  {"#FFF", false, 0},
        {"Black", false, 0},         {"#", false, 0},
        {"#1234567", false, 0},      {"", false, 0},
    };
    for (const Case& c : cases) {
        // The values 1, 2, 3 show that a failed parse leaves the output untouched.
        UColor out(uint16(1), uint16(2), uint16(3));
        EXPECT_EQ(UColor::fromString(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out.getRGB(), c.rgb) << c.text;
            EXPECT_EQ(out.kind, -1);
        } else {
            expectComponents(out, 1, 2, 3);
        }
    }
    UColor out;
    EXPECT_FALSE(UColor::fromString(nullptr, out));

    EXPECT_EQ(text(UColor(25)), "lightyellow");
    expectComponents(UColor(25), 0xFF00, 0xFF00, 0xC800);
    EXPECT_EQ(text(UColor(3)), "gray5");
    EXPECT_EQ(text(UColor(uint16(0x1234), uint16(0), uint16(0))), "#120000");
    // Standard white has components of 0xFF00. The 0xFFFF colour below prints the same upper bytes
    // but does not match it, so it comes out as hex.
    EXPECT_EQ(text(UColor(uint16(0xFF00), uint16(0xFF00), uint16(0xFF00))), "white");
    EXPECT_EQ(text(UColor(uint16(0xFFFF), uint16(0xFFFF), uint16(0xFFFF))), "#FFFFFF");
    // A marker kind matches no standard colour.
    UColor marker(1);
    marker.kind = -2;
    EXPECT_EQ(text(marker), "#FFFFFF");

    EXPECT_STREQ(UColor::getStandardColorName(30), "Gold");
    EXPECT_STREQ(UColor::getStandardColorName(33), "Unknown Color");
    EXPECT_STREQ(UColor::getStandardColorName(-1), "Unknown Color");
}

TEST(UColorTest, ConstructorsKindsAndComparison) {
    const UColor packed(uint32(0xFFA500));
    expectComponents(packed, 0xFF00, 0xA500, 0);
    EXPECT_EQ(packed.getRGB(), 0xFFA500u);
    // The top byte 0x7F is ignored, and each remaining byte becomes the upper half of a component.
    expectComponents(UColor(uint32(0x7F123456)), 0x1200, 0x3400, 0x5600);
    const UColor named("windowback", 0);
    expectComponents(named, 0, 0, 0);
    EXPECT_EQ(named.kind, -1);
    EXPECT_EQ(UColor(), UColor(0));

    UColor a(1), b(1);
    a.kind = b.kind = -2;
    b.red = 0;
    // With both kinds at -2 and different reds, == and != both answer false, so neither can be
    // written as the negation of the other.
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a != b);
    b.kind = -1;
    EXPECT_TRUE(a != b);
    a.kind = b.kind = 4;
    // An equal kind of 4 is enough here, although a still has white's red and b has 0.
    EXPECT_TRUE(a == b);
    RGBColor record{1, 2, 3};
    a.toRGBColor(record);
    EXPECT_EQ(record.red, 0);
}

TEST(UColorTest, ConversionsTruncateAsEveryStepDoes) {
    UColor inverted(uint16(0), uint16(0xFF00), uint16(0x8000));
    inverted.invert();
    // 0x80 is 128, and 255 - 128 = 127 gives 0x7F00.
    expectComponents(inverted, 0xFF00, 0, 0x7F00);

    UColor black(0);
    expectComponents(black.adjustLightness(2.f), 0xFF00, 0xFF00, 0xFF00);
    UColor white(1);
    // 255 * 0.5 = 127.5 is cut to 127, hence 0x7F00; the blend below keeps the lower byte and
    // gives 0x7F80.
    expectComponents(white.adjustLightness(0.5f), 0x7F00, 0x7F00, 0x7F00);

    expectComponents(UColor(UColor(0), UColor(1), 0.5f), 0x7F80, 0x7F80, 0x7F80);
    // Out-of-range blends stay within the components.
    expectComponents(UColor(UColor(0), UColor(1), 2.f), 0xFFFF, 0xFFFF, 0xFFFF);
    // A share of -1 ends at 0, while the share of 2 above ends at 0xFFFF, beyond white's own
    // 0xFF00.
    expectComponents(UColor(UColor(0), UColor(1), -1.f), 0, 0, 0);

    UColor red(12);
    int h, l, s;
    red.getHLS(h, l, s);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(l, 127);
    EXPECT_EQ(s, 255);
    red.setHLS(h, l, s);
    // Lightness (255 + 0) / 2 is cut to 127, and twice 127 is 254, so red returns as 0xFE00.
    expectComponents(red, 0xFE00, 0, 0);

    UColor orange(27);
    int v;
    orange.getHSV(h, s, v);
    EXPECT_EQ(v, 255);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(h, 27);
    UColor back;
    back.setHSV(h, s, v);
    EXPECT_EQ(back.red, 0xFF00);
    EXPECT_EQ(back.blue, 0);
    // Every sector comes back near its colour (each step truncates).
    for (int index : {12, 15, 18, 21, 24, 27, 19, 23}) {
        const UColor colour(index);
        colour.getHSV(h, s, v);
        UColor round;
        round.setHSV(h, s, v);
        EXPECT_NEAR(round.red >> 8, colour.red >> 8, 8) << index;
        EXPECT_NEAR(round.green >> 8, colour.green >> 8, 8) << index;
        EXPECT_NEAR(round.blue >> 8, colour.blue >> 8, 8) << index;
    }
}

TEST(UColorTest, BinaryAndAttributeForms) {
    UColor colour(uint16(0x1100), uint16(0x2200), uint16(0x3300));
    const std::vector<char> bytes = writeToBytes(colour);
    // The stored order is red, blue, green.
    const uint16 expected[] = {0x1100, 0x3300, 0x2200};
    ASSERT_EQ(bytes.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    UColor read(0);
    // A differing kind would make the comparison fail, so reading has to reset it as well.
    read.kind = -2;
    EXPECT_TRUE(readFromBytes(read, bytes));
    EXPECT_EQ(read, colour);
    EXPECT_FALSE(readFromBytes(read, bytes, 3));

    FAttributes attributes;
    EXPECT_TRUE(colour.storeAttributes(attributes));
    EXPECT_EQ(attributes.getInt("Blue"), 0x3300);
    FAttributes partial;
    partial.setInt("Green", 0xFFFF);
    UColor loaded(0);
    EXPECT_TRUE(loaded.loadAttributes(partial));
    expectComponents(loaded, 0, 0xFFFF, 0);

    FClass* record = FClassRegistry::findClass("UColor");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getVersion(), 0);
}

TEST(UColorTest, ColorSpaceIsTheGlobalOneWhileItLives) {
    auto* space = new UColorSpace;
    EXPECT_EQ(UColorSpace::getGlobal(), space);
    EXPECT_EQ(space->getDepth(), 32);
    EXPECT_EQ(space->getColorCount(), 0xFFFFFFFFu);
    EXPECT_EQ(space->getPalette()->getCount(), 256);
    // This drops the sole reference, and the end of the object must also clear the global pointer.
    space->release();
    EXPECT_EQ(UColorSpace::getGlobal(), nullptr);
}

} // namespace
