/*
 * Checks the display that writes text with a bitmap font: how long texts are shortened, when the
 * title is added, and where the text lives without a value. The fixture letters its own glyph
 * bitmap and gives letters the width 10 and dots 3, and the widths in the tests rest on these two
 * numbers. Most checks call the text methods directly; the last test draws in a window and
 * compares pixels and a golden picture.
 */
#include "framework/ui/windows/UBitmapTextDisplay.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/windows/UBitmapFont.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The standard set in 10 x 10 cells, 16 to a row, each glyph lettered into its cell.
UDIBitmap* letteredCells(const UFont& letters) {
    return paintBitmap(160, 60, [&](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0x102010u)));
        port.fillRect(URect(0, 0, 160, 60));
        port.setFont(letters);
        // Glyph i is character 32 + i in column i % 16 of row i / 16, the layout the font assumes
        // for its standard set. For example 'A' has i = 33 and goes to x = 10, y = 20.
        for (int32 i = 0; i < 95; ++i) {
            const char glyph[2] = {char(32 + i), 0};
            const int32 x = i % 16 * 10, y = i / 16 * 10;
            port.drawStringInRect(glyph, URect(x, y, x + 10, y + 10), 1, 1);
        }
    });
}

class UBitmapTextDisplayTest : public ControlFixture {
protected:
    UBitmapTextDisplayTest() {
        UFont letters(scheme->getFont(2), 9);
        letters.setColor(UColor(0x40FF60u));
        cells = letteredCells(letters);
        // The width is given as 10 for all characters; the dot then gets 3, so the three dots of a
        // shortened text take only 9.
        font = UBitmapFont::create(cells, "standard", 16, 10, UBitmapFont::kLeftRight);
        font->setCharWidth('.', 3);
    }
    // Gives back the fixture's two references, the font before the bitmap it was made from.
    ~UBitmapTextDisplayTest() override {
        font->release();
        cells->release();
    }
    UDIBitmap* cells = nullptr;
    UBitmapFont* font = nullptr;
};

TEST_F(UBitmapTextDisplayTest, LongTextsLoseTheirMiddleUntilStrictlyNarrower) {
    UBitmapTextDisplay display(URect(0, 0, 300, 12), UTextDisplay::kFitString, nullptr, font, nullptr, -1);
    // Letters 10 wide, dots 3.
    struct Case {
        const char* text;
        int32 width;
        // What fitText returns. It is true even where the text comes back unchanged because it is
        // exactly as wide or nothing fits; only the text of 7 characters gives false.
        bool answer;
        const char* fitted;
    };
    // With 20 letters a text is 200 wide. Three dots alone take 9, which fits a width of 10 but
    // not 5. The last text has the same 20 characters, three of them two bytes long, and must be
    // cut at the same places: characters are counted, not bytes, and none is split.
    const Case cases[] = {
        {"abcdefg", 10, false, "abcdefg"},                           // 7 characters stay
        {"abcdefghijklmnopqrst", 190, true, "abcdefgh...mnopqrst"},  // 10 too wide: 8 + 8
        {"abcdefghijklmnopqrst", 200, true, "abcdefghijklmnopqrst"}, // exactly as wide
        {"abcdefghi", 10, true, "..."},                              // the first part's count < 0
        {"abcdefghi", 5, true, "abcdefghi"},                         // nothing fits
        {"\xC3\xA4\xC3\xB6\xC3\xBC"
         "abcdefghijklmnopq",
         190, true,
         "\xC3\xA4\xC3\xB6\xC3\xBC"
         "abcde...jklmnopq"},
    };
    for (const Case& c : cases) {
        FString text(c.text);
        EXPECT_EQ(display.fitText(text, URect(0, 0, c.width, 10)), c.answer) << c.text;
        EXPECT_STREQ(text.str(), c.fitted) << c.text << " in " << c.width;
    }
}

TEST_F(UBitmapTextDisplayTest, TheTitleFollowsUnlessTheValueIsInactiveAndHidden) {
    auto* level = new UIntValue(0, 100);
    level->setValue(42);
    for (int32 style : {0, int32(UTextDisplay::kHideInactive)}) {
        UBitmapTextDisplay display(URect(0, 0, 300, 12), style | UTextDisplay::kNoTitle, level, font, "dB", -1);
        for (bool enabled : {true, false}) {
            // Set before each reading, since the pass for the first style leaves the value
            // disabled.
            level->setEnabled(enabled);
            FString plain, drawn;
            display.getText(plain);
            display.getDrawnText(drawn, URect(0, 0, 300, 12));
            // The title is missing in just one of the four combinations, a disabled value with the
            // hiding style. getText leaves the title out in every case.
            const bool titled = enabled || !style;
            EXPECT_EQ(std::string(drawn.str()), std::string(plain.str()) + (titled ? " dB" : ""))
                << style << " " << enabled;
        }
    }
    level->release();
}

TEST_F(UBitmapTextDisplayTest, WithoutAValueTheTextLivesInAValueOfItsOwn) {
    // With no value passed in, the display makes one of its own and the title becomes its first
    // text. setText then writes into that value.
    UBitmapTextDisplay display(URect(0, 0, 300, 12), 0, nullptr, font, "Volume", -1);
    ASSERT_NE(display.getValue(), nullptr);
    FString text, drawn;
    display.getText(text);
    EXPECT_STREQ(text.str(), "Volume");
    display.getDrawnText(drawn, URect(0, 0, 300, 12));
    EXPECT_STREQ(drawn.str(), "Volume") << "drawn once, not again as its title";
    display.setText("Pan");
    display.getText(text);
    EXPECT_STREQ(text.str(), "Pan");
    // Another display's own value is its own.
    UBitmapTextDisplay other(URect(0, 0, 300, 12), 0, nullptr, font, "Level", -1);
    EXPECT_NE(other.getValue(), display.getValue());
    UBitmapTextDisplay empty(URect(0, 0, 300, 12), 0, nullptr, font, nullptr, -1);
    FString none;
    empty.getDrawnText(none, URect(0, 0, 300, 12));
    // An empty text may come back as a null pointer, which EXPECT_STREQ does not treat as equal to
    // "".
    EXPECT_STREQ(none.str() ? none.str() : "", "");
}

TEST_F(UBitmapTextDisplayTest, LedTextsLook) {
    auto* root = new UView(URect(0, 0, 160, 50));
    auto* level = new UIntValue(0, 100);
    level->setValue(42);
    auto* right = new UBitmapTextDisplay(URect(5, 5, 155, 17), UTextDisplay::kNoTitle, level, font, "Hz", -1);
    right->setJustification(UTextDisplay::kRight);
    right->setBrush(UBrush(UColor(0x000000u)));
    root->addView(right);
    auto* fitted = new UBitmapTextDisplay(URect(5, 25, 125, 37), UTextDisplay::kFitString, nullptr, font, nullptr, -1);
    // 19 characters of 10 are 190 wide in an area of 120, so this one is drawn shortened.
    fitted->setText("Grand Piano Layer 2");
    fitted->setBrush(UBrush(UColor(0x000000u)));
    root->addView(fitted);
    // The display needs a reference of its own to the value, since it is drawn only after this
    // release.
    level->release();
    UDocWindow* window = showInWindow(root, URect(100, 100, 260, 150));
    const Pixels p = snapshot(window);
    // The text is 5 characters or 50 wide and stands at the right, so this point at the left end
    // shows the brush alone.
    EXPECT_EQ(p.at(6, 6), 0x000000u) << "the brush fills the area";
    EXPECT_EQ(p.at(3, 6), 0xE8E8E8u) << "nothing outside it";
    EXPECT_TRUE(matchesGolden("bitmap-text-displays", window));
}

} // namespace
