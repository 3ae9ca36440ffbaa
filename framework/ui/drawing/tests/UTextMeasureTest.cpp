/*
 * These tests pin down how text is measured, converted to UTF-16 and drawn, mostly against a font
 * whose metrics are fixed in advance so that expected pixels can be worked out by hand. The
 * measuring tests call free functions that create a shared offscreen when first needed, and
 * releaseTextMeasuring drops it again. The drawing tests go through an offscreen over a bitmap and
 * compare either the traced graphics calls or the resulting pixels. State such as the current
 * language outlives a test, so the test that changes it also resets it.
 */
#include "framework/ui/drawing/UTextMeasure.h"

#include "framework/ui/application/ULanguage.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "platform/PlatFonts.h"
#include "platform/PlatText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A font of the fixture with metrics known beforehand: ascent 0.75, descent -0.25 per point.
UFont knownFont(int size = 12) {
    // At the default size of 12 this gives an ascent of 0.75 * 12 = 9 and a descent of 0.25 * 12 =
    // 3 pixels, the numbers the expectations below are built from.
    UFont font;
    font.setFace("Helvetica");
    font.setSize(size);
    UFont::Metrics metrics;
    metrics.ascent = 0.75;
    metrics.descent = -0.25;
    font.setMetrics(metrics);
    return font;
}

// The device holds the bitmap's address, so the bitmap is declared first and destroyed after it.
struct TextFixture : ::testing::Test {
    UDIBitmap bitmap{UPoint(200, 100), 32};
    UOffscreen device{&bitmap};
    DrawTrace trace;

    void SetUp() override { device.setFont(knownFont()); }
};

using UTextDrawingTest = TextFixture;

// The release comes first because an earlier test may have left an offscreen behind. Null and
// empty texts must answer 0 without creating one, while the first real text does create it.
TEST(UTextMeasureTest, NoTextMeasuresZeroWithoutAnOffscreen) {
    releaseTextMeasuring();
    EXPECT_EQ(measureStringWidth(knownFont(), nullptr), 0);
    EXPECT_EQ(measureStringWidth(knownFont(), ""), 0);
    EXPECT_FALSE(hasMeasuringOffscreen());
    EXPECT_GT(measureStringWidth(knownFont(), "Sample"), 20);
    EXPECT_TRUE(hasMeasuringOffscreen());
    URect bounds;
    // The result is the text's height, 9 + 3 = 12, while the width arrives through bounds.
    EXPECT_EQ(measureStringBounds(knownFont(), "Sample", bounds), 12);
    EXPECT_EQ(bounds.right, measureStringWidth(knownFont(), "Sample"));
}

TEST(UTextMeasureTest, MetricsAreWholePixelsOfTheSize) {
    UFontMetrics metrics;
    measureFontMetrics(knownFont(), metrics);
    // The font's descent is negative, but the measured one is a positive distance below the
    // baseline, so the height is the plain sum 9 + 3.
    EXPECT_EQ(metrics.ascent, 9);
    EXPECT_EQ(metrics.descent, 3);
    EXPECT_EQ(metrics.height, 12);
    // The face's own metrics come from the font file.
    UFont plain;
    plain.setFace("Geneva");
    const UFont::Metrics* own = plain.getMetrics();
    ASSERT_NE(own, nullptr);
    EXPECT_GT(own->ascent, 0.5);
    EXPECT_LT(own->descent, 0);
}

TEST(UTextMeasureTest, WidthIsTheTrailingEdgeAndWideTextsKeepTheLargestWidth) {
    UFont font = knownFont();
    const int32 one = measureStringWidth(font, "m");
    // Widths are whole pixels, so four times one rounded width may differ a little from the width
    // of four letters.
    EXPECT_NEAR(measureStringWidth(font, "mmmm"), 4 * one, 2);
    // Two hundred letters exceed the limit as soon as each is wider than about 164 pixels, which a
    // W at size 400 is. The result then stays at 32767, the largest signed 16-bit value, instead
    // of wrapping round.
    font.setSize(400);
    const std::string wide(200, 'W');
    EXPECT_EQ(measureStringWidth(font, wide.c_str()), 32767);
}

TEST(UTextMeasureTest, UnknownFontNamesTakeTheDefaultFont) {
    // Id 0 stands for the default font, so a known name must give another id, and the same one
    // each time it is looked up.
    EXPECT_EQ(plat::findFont("No Such Font At All"), 0);
    EXPECT_NE(plat::findFont("Courier"), 0);
    EXPECT_EQ(plat::findFont("Courier"), plat::findFont("Courier"));
    UFont font;
    font.setFace("No Such Font At All");
    EXPECT_EQ(font.getFontId(), 0);
    EXPECT_GT(measureStringWidth(font, "abc"), 0);
    // Theme font names are matched with their case, and -1 means no match.
    EXPECT_EQ(UFont::getThemeFontIndex("Times"), 4);
    EXPECT_EQ(UFont::getThemeFontIndex("times"), -1);
    EXPECT_STREQ(UFont::getThemeFontName(5), "Symbol");
}

TEST(UTextMeasureTest, CharactersAFaceLacksComeFromAnotherFont) {
    // Of the fixture's faces only the sans one has Hebrew.
    const uint16 alef[] = {0x05D0};
    const int32 serif = plat::findFont("Times");
    const int32 sans = plat::findFont("Helvetica");
    // If both names led to the same font, the comparisons below would hold without any
    // substitution.
    ASSERT_NE(serif, sans);
    EXPECT_DOUBLE_EQ(plat::measureText(serif, 20, 0, alef, 1), plat::measureText(sans, 20, 0, alef, 1));
    const uint16 mixed[] = {'a', 0x05D0, 'b'};
    const uint16 latin[] = {'a', 'b'};
    // Only the missing character changes font: the mixed text is as wide as its Latin letters in
    // the serif face plus the alef in the sans one. The tolerance covers floating point sums.
    EXPECT_NEAR(plat::measureText(serif, 20, 0, mixed, 3),
                plat::measureText(serif, 20, 0, latin, 2) + plat::measureText(sans, 20, 0, alef, 1), 1e-6);
}

TEST(UTextMeasureTest, TextsAreReadAsUtf8InEveryLanguage) {
    const uint16* units = nullptr;
    size_t count = 0;
    // With the symbol flag set, the character code is moved up by 0xF000, so 'a' (0x61) becomes
    // 0xF061.
    ASSERT_TRUE(convertUIText("a", true, units, count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(units[0], 0xF061) << "symbol fonts take glyph codes";

    struct Case {
        const char* what;
        const char* text;
        std::vector<uint16> units;
    };
    // Valid sequences become UTF-16, with a surrogate pair above 0xFFFF: U+1D11E less 0x10000 is
    // 0xD11E, whose upper bits give 0xD834 and lower ten bits 0xDD1E. Malformed input is never
    // dropped. Each byte of an overlong form or an encoded surrogate yields its own 0xFFFD, and
    // reading goes on at the next byte, so the slash after the overlong form survives.
    const Case cases[] = {
        {"a umlaut from another program", "\xC3\xA4", {0x00E4}},
        {"mixed", "K\xC3\xA4se \xE2\x82\xAC", {'K', 0x00E4, 's', 'e', ' ', 0x20AC}},
        {"beyond the basic plane", "\xF0\x9D\x84\x9E", {0xD834, 0xDD1E}},
        {"a Mac Roman byte", "\x8A", {0xFFFD}},
        {"a cut sequence", "a\xC3", {'a', 0xFFFD}},
        {"an overlong slash", "\xC0\xAF/", {0xFFFD, 0xFFFD, '/'}},
        {"a surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
    };
    // The language never changes how a text reads.
    for (const int32 language : {int32(ULanguage::kEnglish), int32(ULanguage::kJapanese)}) {
        // Releasing before the switch keeps measuring state made under one language from being
        // carried into the next.
        releaseTextMeasuring();
        ULanguage::get().setLanguage(language);
        for (const Case& c : cases) {
            ASSERT_TRUE(convertUIText(c.text, false, units, count)) << c.what;
            EXPECT_EQ(std::vector<uint16>(units, units + count), c.units) << c.what;
        }
        EXPECT_EQ(getTextConverterEncoding(), uint32(plat::kEncodingUTF8));
    }
    ULanguage::get().reset();
    // One a umlaut is one character wide, not two.
    UFont font = knownFont(20);
    EXPECT_EQ(measureStringWidth(font, "\xC3\xA4"), measureStringWidth(font, "a"));
    releaseTextMeasuring();
}

// A traced showText holds the glyph count, x and the baseline. For 0x11 with margin 4, x is 10 + 4
// = 14 and the baseline 27. For 0x22 with margin 3, the text ends 3 pixels before the right edge
// and the baseline lies on the bottom edge, 40. For 0 the text is centred both ways: in a rect 5
// pixels too narrow it starts at 10 - 5 / 2 = 8, the half being cut towards zero, and the baseline
// is 20 + 9 + 4 = 33.
TEST_F(UTextDrawingTest, AlignmentsPlaceTheBaseline) {
    const int32 w = device.getStringWidth("Label");
    device.drawStringInRect("Label", URect(10, 20, 110, 40), 0x11, 4);
    EXPECT_EQ(trace.last("showText"), (std::vector<double>{5, 14, 20 + 9 - 3 + 1}));
    device.drawStringInRect("Label", URect(10, 20, 110, 40), 0x22, 3);
    EXPECT_EQ(trace.last("showText"), (std::vector<double>{5, double(110 - w - 3), 40}));
    device.drawStringInRect("Label", URect(10, 20, 10 + w - 5, 40), 0, 0);
    EXPECT_EQ(trace.last("showText"), (std::vector<double>{5, 8, 20 + 9 + (20 - 12) / 2}));
    // The trace is emptied so that the count below covers just the two null texts.
    trace.clear();
    device.drawStringInRect(nullptr, URect(10, 20, 110, 40), 0, 0);
    device.drawString(nullptr, UPoint(1, 1));
    EXPECT_EQ(trace.count("showText"), 0);
    EXPECT_EQ(device.getStringWidth(""), 0);
    EXPECT_EQ(device.getStringWidth(nullptr), 0);
}

TEST(UTextMeasureTest, LineBreaksAndOtherControlsLayOutAsSpacesWithoutAGlyph) {
    UFont font = knownFont(20);
    // The literals are split after the hex escapes because a following 'b' would be read as
    // another hex digit.
    for (const char* text : {"a\nb", "a\rb", "a\tb",
                             "a\x01"
                             "b",
                             "a\x7F"
                             "b"})
        EXPECT_EQ(measureStringWidth(font, text), measureStringWidth(font, "a b")) << int(text[1]);
    UDIBitmap canvas(UPoint(60, 30), 32);
    canvas.fill(UColor(0xFFFFFFu));
    {
        UOffscreen device(&canvas);
        device.setFont(font);
        device.drawString("\n\r\t\x02", UPoint(4, 22));
    }
    // Rows are stepped by getRowBytes, which may be larger than the 240 bytes of pixels checked in
    // each. One byte that is no longer 0xFF means a control character left ink.
    for (int32 y = 0; y < 30; y++)
        for (int32 x = 0; x < 60 * 4; x++)
            ASSERT_EQ(canvas.getBuffer()[y * canvas.getRowBytes() + x], 0xFF) << x / 4 << "," << y;
}

// The traced rect is x, y, width and height. For a baseline at 50 the box starts at 50 - 9 - 1 =
// 40 and is 9 + 3 + 2 = 14 high, one spare pixel above and one below.
TEST_F(UTextDrawingTest, OpaqueTextErasesItsBoxFirst) {
    UFont font = knownFont();
    font.setMode(UFont::kOpaque);
    device.setFont(font);
    const int32 w = device.getStringWidth("Box");
    device.drawString("Box", UPoint(30, 50));
    // (x, y - ascent - 1, x + width, y + descent + 1), erased half a pixel off the grid.
    EXPECT_EQ(trace.last("fillRect"), (std::vector<double>{30, 50 - 9 - 1, double(w), 9 + 3 + 2}));
    EXPECT_DOUBLE_EQ(trace.last("setRGBFillColor")[3], 1.0);
}

TEST_F(UTextDrawingTest, AntialiasingIsRestoredAfterDrawing) {
    for (bool recorded : {true, false}) {
        UBrush brush;
        brush.antialias = recorded;
        device.setBrush(brush);
        device.fillRect(URect(0, 0, 1, 1));
        device.drawString("aa", UPoint(10, 30));
        // The graphics context and the device's own record of it must both match the brush again.
        // If they disagreed, later drawing that relies on the record would use the wrong setting.
        EXPECT_EQ(device.getContext()->shouldAntialias(), recorded);
        EXPECT_EQ(device.getContextState()->antialias, recorded);
    }
}

TEST_F(UTextDrawingTest, CharactersAndSymbolFontsDraw) {
    device.drawChar('x', UPoint(5, 20));
    EXPECT_EQ(trace.last("showText"), (std::vector<double>{1, 5, 20}));
    UFont symbol = knownFont();
    symbol.setEncodingOptions(UFont::kSymbolEncoding);
    device.setFont(symbol);
    // Marking the font as a symbol font changes how its text is encoded, yet with this face the
    // widths stay those of the ordinary font.
    EXPECT_EQ(device.getStringWidth("abc"), measureStringWidth(knownFont(), "abc"));
}

// One font object is changed step by step, so a setting lasts until it is set again: "Serif" still
// has the size 12 and the blue given for the Courier line. Each change is followed by setFont
// before the next text is drawn.
TEST(UTextDrawingGolden, StylesAndSizes) {
    UDIBitmap canvas(UPoint(120, 60), 32);
    canvas.fill(UColor(0xFFFFFFu));
    {
        UOffscreen device(&canvas);
        UFont font;
        font.setFace("Geneva");
        font.setSize(10);
        device.setFont(font);
        device.drawString("Plain 10", UPoint(4, 14));
        font.setStyle(UFont::kBold);
        font.setColor(UColor(0xA00000u));
        device.setFont(font);
        device.drawString("Bold red", UPoint(4, 28));
        font.setFace("Courier");
        font.setStyle(UFont::kItalic | UFont::kUnderline);
        font.setSize(12);
        font.setColor(UColor(0x0000A0u));
        device.setFont(font);
        device.drawString("Mono ä", UPoint(4, 44));
        font.setFace("Times");
        font.setStyle(0);
        font.setMode(UFont::kOpaque);
        device.setBrush(UBrush(UColor(0xC0E0C0u)));
        device.setFont(font);
        device.drawString("Serif", UPoint(70, 44));
    }
    EXPECT_TRUE(golden::matchesGolden("text-styles", canvas.getBuffer(), 120, 60, canvas.getRowBytes()));
}

} // namespace
