/*
 * The tests cover shortening a string to a width and breaking a text into lines, measuring them
 * and drawing them aligned. Line breaking is checked through a helper that collects the lines of a
 * wrapped text as strings, and alignment by looking for inked pixel columns in the fixture's
 * bitmap. Expected widths are measured with the same font rather than written as numbers, so the
 * tests don't depend on exact glyph sizes.
 */
#include "framework/ui/drawing/UWrappedText.h"

#include "framework/object/FString.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

UFont testFont() {
    UFont font;
    font.setFace("Geneva");
    return font;
}

// Bitmap, device and port each refer to the one before, so their order of declaration matters.
// TearDown resets the language even when a test stops early at a failed assertion.
struct TextFixture : ::testing::Test {
    UDIBitmap bitmap{UPoint(200, 40), 32};
    UOffscreen device{&bitmap};
    UDrawPort port{&device, UPoint(0, 0)};

    void SetUp() override { port.setFont(testFont()); }
    void TearDown() override { ULanguage::get().reset(); }

    int32 width(const char* text) { return port.getStringWidth(text); }
    // The rect is only 10 high, less than one line of this font, yet all lines are returned: the
    // height doesn't limit the breaking.
    std::vector<std::string> lines(const char* text, int32 rectWidth) {
        const UWrappedText wrapped(text, URect(0, 0, rectWidth, 10), testFont());
        std::vector<std::string> out;
        for (int32 i = 0; i < wrapped.getLineCount(); ++i)
            out.push_back(wrapped.getLine(i));
        return out;
    }
    // The leftmost and rightmost columns with ink, once the drawing reached the pixels.
    std::pair<int, int> inkColumns() {
        // Drawing may still be pending in the context, so it is flushed before the bytes are read.
        // A bitmap without ink gives {-1, -1}.
        device.getContext()->synchronize();
        int first = -1, last = -1;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 40; ++y)
                if (bitmap.getBuffer()[y * bitmap.getRowBytes() + x * 4] != 0) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
};

using TruncateStringToFitTest = TextFixture;
using UWrappedTextTest = TextFixture;

// Texts of up to seven characters are refused with false and left alone, however narrow the rect.
// From eight on the answer is true, whether or not anything had to be cut.
TEST_F(TruncateStringToFitTest, ShortTextsStayAndLongOnesLoseTheirEndOrMiddle) {
    FString seven("ABCDEFG");
    EXPECT_FALSE(truncateStringToFit(port, seven, URect(0, 0, 1, 10), 0));
    EXPECT_STREQ(seven.str(), "ABCDEFG");

    FString fits("ABCDEFGH");
    EXPECT_TRUE(truncateStringToFit(port, fits, URect(0, 0, 1000, 10), 0));
    EXPECT_STREQ(fits.str(), "ABCDEFGH");

    FString eight("ABCDEFGH");
    // The rect is one pixel wider than the expected result, so the shortened text just fits while
    // the full one doesn't.
    EXPECT_TRUE(truncateStringToFit(port, eight, URect(0, 0, width("ABC...GH") + 1, 10), 0));
    EXPECT_STREQ(eight.str(), "ABC...GH");

    FString ten("ABCDEFGHIJ");
    EXPECT_TRUE(truncateStringToFit(port, ten, URect(0, 0, width("ABC...HIJ") + 1, 10), 1));
    EXPECT_STREQ(ten.str(), "ABC...HIJ");

    // Characters are counted, not bytes: seven umlauts stay, and a cut never splits one.
    FString umlauts("ÄÖÜäöüß");
    EXPECT_FALSE(truncateStringToFit(port, umlauts, URect(0, 0, 1, 10), 0));
    EXPECT_STREQ(umlauts.str(), "ÄÖÜäöüß");
    // These twelve characters take fourteen bytes in UTF-8. A cut counted in bytes would keep "Kä"
    // where "Käs" is expected.
    FString word("Käsebrötchen");
    EXPECT_TRUE(truncateStringToFit(port, word, URect(0, 0, width("Käs...en") + 1, 10), 0));
    EXPECT_STREQ(word.str(), "Käs...en");

    // With no width at all nothing sensible can be kept, so the text stays unchanged and the
    // answer is still true. An unlisted mode such as 7 is accepted too.
    for (int32 w : {0, -10}) {
        FString none("ABCDEFGHIJ");
        EXPECT_TRUE(truncateStringToFit(port, none, URect(0, 0, w, 10), 1));
        EXPECT_STREQ(none.str(), "ABCDEFGHIJ");
        EXPECT_TRUE(truncateStringToFit(port, none, URect(0, 0, w, 10), 7));
    }
}

// The space at which a line breaks belongs to neither line. A word wider than the rect gets a line
// to itself, "\r\n" counts as one break, two in a row leave an empty line, and a tab becomes five
// spaces. A null text has no lines.
TEST_F(UWrappedTextTest, WordsWrapAtTheWidthAndLongWordsStayWhole) {
    const int32 both = width("alpha beta");
    EXPECT_EQ(lines("alpha beta", both + 5), (std::vector<std::string>{"alpha beta"}));
    EXPECT_EQ(lines("alpha beta", width("alpha") + 5), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(lines("extraordinarily", 10), (std::vector<std::string>{"extraordinarily"}));
    EXPECT_EQ(lines("one\r\ntwo", 1000), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(lines("one\r\n\r\ntwo", 1000), (std::vector<std::string>{"one", "", "two"}));
    EXPECT_EQ(lines("\tindented", 1000), (std::vector<std::string>{"     indented"}));
    EXPECT_TRUE(lines(nullptr, 100).empty());
}

TEST_F(UWrappedTextTest, NoWidthStillMovesOnThroughTheText) {
    // Every line takes at least a word, or a character where a line would stay empty.
    EXPECT_EQ(lines("a b\tc", 0), (std::vector<std::string>{"a", "b", "     c"}));
    // At width 0 the expanded tab stays with the word after it, while a negative width puts the
    // five spaces on a line of their own.
    EXPECT_EQ(lines("a b\tc", -5), (std::vector<std::string>{"a", "b", "     ", "c"}));
    EXPECT_FALSE(lines("\t\tx y", -5).empty());
    // Under Japanese a line may break after any character, so width 0 gives one character per
    // line. This holds for Latin letters too: "ab\ncd" makes four lines.
    ULanguage::get().setLanguage(ULanguage::kJapanese);
    // Lines break between UTF-8 characters, never inside one; a cut one at the end is kept.
    EXPECT_EQ(lines("日本語", 0), (std::vector<std::string>{"日", "本", "語"}));
    EXPECT_EQ(lines("日\xE6\x9C", 0), (std::vector<std::string>{"日", "\xE6\x9C"}));
    EXPECT_EQ(lines("ab\ncd", 0).size(), 4u);
}

// An empty text answers false. Otherwise the width is that of the widest line, and the height must
// agree between measuring, the wrapped text object and the height function.
TEST_F(UWrappedTextTest, MeasuringAndHeights) {
    UPoint size;
    EXPECT_FALSE(measureWrappedText("", testFont(), size));
    ASSERT_TRUE(measureWrappedText("wide line\nx", testFont(), size));
    EXPECT_EQ(size.x, measureStringWidth(testFont(), "wide line"));
    const UWrappedText two("a\nb", URect(0, 0, 100, 10), testFont());
    EXPECT_EQ(size.y, two.getTotalHeight());
    EXPECT_EQ(getWrappedTextHeight("a\nb", 100, testFont()), two.getTotalHeight());
    EXPECT_GT(two.getLineHeight(), 10);
}

TEST_F(UWrappedTextTest, LinesAreAlignedWhenDrawn) {
    device.setClipRect(URect(0, 0, 200, 40));
    drawWrappedText(port, "III", URect(0, 0, 200, 40), testFont(), 1);
    const auto left = inkColumns();
    EXPECT_LT(left.first, 5);
    // The old ink is wiped before each new drawing, or inkColumns would report both texts
    // together. Alignment 1 is left, 2 right and 0 centred.
    std::fill(bitmap.getBuffer(), bitmap.getBuffer() + 40 * bitmap.getRowBytes(), 0);
    drawWrappedText(port, "III", URect(0, 0, 200, 40), testFont(), 2);
    const auto right = inkColumns();
    EXPECT_GT(right.second, 193);
    std::fill(bitmap.getBuffer(), bitmap.getBuffer() + 40 * bitmap.getRowBytes(), 0);
    // Drawing answers the height the text takes, the same as measuring it at that width.
    EXPECT_EQ(drawWrappedText(port, "III", URect(0, 0, 200, 40), testFont(), 0),
              getWrappedTextHeight("III", 200, testFont()));
    const auto centred = inkColumns();
    EXPECT_NEAR((centred.first + centred.second) / 2, 100, 3);
}

} // namespace
