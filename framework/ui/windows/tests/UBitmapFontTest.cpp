/*
 * Checks how bitmap fonts cut a bitmap into cells, look characters up, measure and draw them, and
 * how a bitmap section acts as a window onto another bitmap. The drawing tests share one path: an
 * offscreen device paints the source pixels, the font or section is drawn through a port onto a
 * second bitmap, and a small lambda reads that bitmap's bytes back. The expected numbers follow
 * from the bitmap's size, the column count and the number of characters, so changing one of them
 * means working out the others again.
 */
#include "framework/ui/windows/UBitmapFont.h"

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/windows/UBitmapSection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deleter for Held: objects here are reference counted, so the pointer gives its reference back
// instead of deleting. An object that something else still refers to outlives its Held.
struct Release {
    void operator()(CmObject* object) const { releaseObject(object); }
};
template <class T> using Held = std::unique_ptr<T, Release>;

TEST(UBitmapFontTest, CellsFollowTheBitmapColumnsAndCharacters) {
    // 95 characters at 16 to a row need 6 rows, so 160 x 60 pixels make cells of 160 / 16 = 10 by
    // 60 / 6 = 10.
    Held<UDIBitmap> bitmap(new UDIBitmap(UPoint(160, 60), 32));
    Held<UBitmapFont> font(UBitmapFont::create(bitmap.get(), "standard", 16, 0, UBitmapFont::kLeftRight));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isTypeOf("UBitmapFontLR"));
    EXPECT_EQ(font->getCharacterCount(), 95);
    EXPECT_EQ(font->getCellWidth(), 10);
    EXPECT_EQ(font->getCellHeight(), 10) << "six rows";
    // The standard set starts at the space, so 'A' is 65 - 32 = 33. That is column 33 % 16 = 1 of
    // row 33 / 16 = 2, which puts its cell at (10, 20).
    EXPECT_EQ(font->getGlyphIndex('A'), 33);
    EXPECT_EQ(font->getGlyphRect('A'), URect(10, 20, 20, 30));
    EXPECT_EQ(font->getStringWidth("AB"), 20);
    EXPECT_EQ(font->getStringWidth(""), 0);

    // The fourth argument gives every character the width 7 in place of the cell width, so two
    // letters measure 14.
    Held<UBitmapFont> given(UBitmapFont::create(bitmap.get(), "standard", 16, 7, 0));
    EXPECT_EQ(given->getStringWidth("AB"), 14);
    given->setCharWidth('A', 3);
    // The factor applies to the cell width and not to the given width: 0.5 * 10 = 5, and with the
    // 3 set for A the string measures 8.
    given->setCharWidthFactor('B', 0.5f);
    EXPECT_EQ(given->getStringWidth("AB"), 8);
    // Cells are 10 high, so a height of 20 scales by 2. The draw width becomes 2 * 10, and the
    // string 2 * 8 = 16, its single widths included.
    given->setHeight(20);
    EXPECT_EQ(given->getDrawWidth(), 20);
    EXPECT_EQ(given->getStringWidth("AB"), 16) << "drawn at twice the size";

    Held<UBitmapFont> capitals(UBitmapFont::create(bitmap.get(), "capitals", 26, 0, 0));
    EXPECT_EQ(capitals->getGlyphIndex('a'), -1);
    EXPECT_EQ(capitals->getStringWidth("aA"), 2 * capitals->getCellWidth()) << "a blank of one cell";

    // 216 characters at 16 to a row take 14 rows, so the same bitmap gives lower cells here.
    // Indexes are looked up by Mac OS Roman byte, while strings are read as UTF-8: the two bytes
    // of the last check are one character and count as one cell.
    Held<UBitmapFont> extended(UBitmapFont::create(bitmap.get(), "extended", 16, 0, 0));
    EXPECT_EQ(extended->getCharacterCount(), 216);
    EXPECT_EQ(extended->getGlyphIndex(0xC4), 163) << "its last position";
    EXPECT_EQ(extended->getGlyphIndex('?'), 204);
    EXPECT_EQ(extended->getGlyphIndex(0x99), 137) << "under exactly the table's byte";
    EXPECT_EQ(extended->getStringWidth("\xC3\x84"), extended->getCellWidth()) << "UTF-8 text";
}

TEST(UBitmapFontTest, UTF8TextIsDrawnThroughItsMacRomanBytes) {
    // 216 extended glyphs in 14 rows of 10 x 10 cells; glyph 163 (column 3, row 10) red.
    Held<UDIBitmap> glyphs(new UDIBitmap(UPoint(160, 140), 32));
    {
        // The port and the device live in a block of their own, so both are gone before the font
        // reads the painted pixels.
        UOffscreen device(glyphs.get());
        device.setClipRect(URect(0, 0, 160, 140));
        UDrawPort port(&device, UPoint(0, 0));
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(URect(30, 100, 40, 110));
    }
    Held<UBitmapFont> font(UBitmapFont::create(glyphs.get(), "extended", 16, 0, 0));
    EXPECT_EQ(font->getGlyphRect(0xC4), URect(30, 100, 40, 110));
    // Room for three cells: the blank, the glyph, and one that must stay untouched, to show that
    // two characters advance by two cells and no more.
    Held<UDIBitmap> canvas(new UDIBitmap(UPoint(30, 10), 32));
    {
        UOffscreen device(canvas.get());
        device.setClipRect(URect(0, 0, 30, 10));
        UDrawPort port(&device, UPoint(0, 0));
        // The florin is Mac OS Roman C4; the A with diaeresis (Mac OS Roman 80) is not in the table.
        font->drawString("\xC3\x84\xC6\x92", port, UPoint(0, 0), 4);
    }
    // Reads one pixel as 0xRRGGBB. A pixel has 4 bytes with red, green and blue in the last three,
    // and rows are stepped by getRowBytes because a row may be longer than its pixels.
    auto pixel = [&](int x, int y) {
        const uint8* p = canvas->getBuffer() + y * canvas->getRowBytes() + x * 4;
        return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(pixel(5, 5), 0u) << "a blank first";
    EXPECT_EQ(pixel(15, 5), 0xFF0000u) << "glyph 163";
    EXPECT_EQ(pixel(25, 5), 0u);
}

TEST(UBitmapFontTest, ListedCharactersAreMacRomanAndBadGeometryMakesNoDivision) {
    Held<UDIBitmap> bitmap(new UDIBitmap(UPoint(40, 20), 32));
    // e acute, then a character Mac OS Roman lacks (U+0416).
    Held<UBitmapFont> listed(UBitmapFont::create(bitmap.get(), "a\xC3\xA9z\xD0\x96", 4, 7, 0));
    ASSERT_NE(listed, nullptr);
    // The list is 6 bytes long but counts as 4 characters, two of them written in two bytes each.
    // They fill one row of 4 cells.
    EXPECT_EQ(listed->getCharacterCount(), 4);
    EXPECT_EQ(listed->getGlyphIndex(0x8E), 1) << "its Mac OS Roman byte";
    // 0xE9 is the Unicode number of e acute. The lookup takes Mac OS Roman bytes, so that number
    // finds nothing.
    EXPECT_EQ(listed->getGlyphIndex(0xE9), -1);
    EXPECT_EQ(listed->getGlyphIndex('z'), 2);
    EXPECT_EQ(listed->getStringWidth("\xC3\xA9\xD0\x96"), 14) << "the listed character outside the set has its glyph";
    EXPECT_EQ(listed->getStringWidth("\xD0\x97\xFF"), 14)
        << "the given width for one it lacks and for a stray byte, as the width table says";
    EXPECT_EQ(listed->getCharWidth('q'), 7);
    // A code too large for one byte still gets the given width, so callers need not check the
    // range first.
    EXPECT_EQ(listed->getCharWidth(0x416), 7);
    // An empty list or a missing bitmap gives no font at all, while bad column counts and empty
    // bitmaps below still give a usable one.
    EXPECT_EQ(UBitmapFont::create(bitmap.get(), "", 4, 0, 0), nullptr);
    EXPECT_EQ(UBitmapFont::create(nullptr, "ab", 4, 0, 0), nullptr);
    // A column count below 1 is taken as 1. Both characters then stand in one column, so a cell is
    // 40 / 1 = 40 wide and 20 / 2 = 10 high.
    for (int32 columns : {0, -3}) {
        Held<UBitmapFont> font(UBitmapFont::create(bitmap.get(), "ab", columns, 0, 0));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getColumns(), 1);
        EXPECT_EQ(font->getCellWidth(), 40);
        EXPECT_EQ(font->getCellHeight(), 10);
    }
    // Here the columns run along the bitmap's height, from the bottom up: 20 / 2 = 10 is the cell
    // width and the full 40 its height. Glyph b, the second, is therefore the upper half.
    Held<UBitmapFont> upwards(UBitmapFont::create(bitmap.get(), "ab", 2, 0, UBitmapFont::kBottomTop));
    ASSERT_TRUE(upwards->isTypeOf("UBitmapFontBT"));
    EXPECT_EQ(upwards->getCellWidth(), 10) << "the bitmap's height over the columns";
    EXPECT_EQ(upwards->getCellHeight(), 40);
    EXPECT_EQ(upwards->getGlyphRect('b'), URect(0, 0, 40, 10));
    Held<UDIBitmap> empty(new UDIBitmap(UPoint(0, 0), 32));
    Held<UBitmapFont> zero(UBitmapFont::create(empty.get(), "ab", 2, 0, 0));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getStringWidth("ab"), 0) << "a cell width of 0 divides nothing";
}

TEST(UBitmapFontTest, DrawnGlyphsComeFromTheirCells) {
    // Glyph a white, glyph b red, each 4 pixels wide.
    Held<UDIBitmap> glyphs(new UDIBitmap(UPoint(8, 4), 32));
    {
        UOffscreen device(glyphs.get());
        device.setClipRect(URect(0, 0, 8, 4));
        UDrawPort port(&device, UPoint(0, 0));
        port.setBrush(UBrush(UColor(0xFFFFFFu)));
        port.fillRect(URect(0, 0, 4, 4));
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(URect(4, 0, 8, 4));
    }
    // Two columns over 8 pixels give cells of 4 x 4.
    Held<UBitmapFont> font(UBitmapFont::create(glyphs.get(), "ab", 2, 0, 0));
    Held<UDIBitmap> canvas(new UDIBitmap(UPoint(20, 10), 32));
    {
        UOffscreen device(canvas.get());
        device.setClipRect(URect(0, 0, 20, 10));
        UDrawPort port(&device, UPoint(0, 0));
        // The text is 4 high and sits at the bottom of 10 rows, so it covers y 6 to 9. With a
        // margin of 2, b takes x 2 to 5 and a takes 6 to 9; the pixels read below lie inside each
        // glyph, left of the margin and above the text.
        font->drawText("ba", port, URect(0, 0, 20, 10), UBitmapFont::kLeft | UBitmapFont::kBottom, 2, 4);
    }
    auto pixel = [&](int x, int y) {
        const uint8* p = canvas->getBuffer() + y * canvas->getRowBytes() + x * 4;
        return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(pixel(3, 8), 0xFF0000u) << "b first, from x = margin, at the bottom";
    EXPECT_EQ(pixel(7, 8), 0xFFFFFFu);
    EXPECT_EQ(pixel(1, 8), 0u);
    EXPECT_EQ(pixel(3, 2), 0u);
}

// A character without glyph takes its table width in measuring and drawing alike, in both layouts.
TEST(UBitmapFontTest, CharactersWithoutGlyphAdvanceByTheirTableWidth) {
    // Both glyphs are red all over, so any red pixel on the canvas marks where a glyph was put and
    // a blank shows as 0.
    Held<UDIBitmap> glyphs(new UDIBitmap(UPoint(8, 4), 32));
    {
        UOffscreen device(glyphs.get());
        device.setClipRect(URect(0, 0, 8, 4));
        UDrawPort port(&device, UPoint(0, 0));
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(URect(0, 0, 8, 4));
    }
    for (int32 direction : {int32(UBitmapFont::kLeftRight), int32(UBitmapFont::kBottomTop)}) {
        Held<UBitmapFont> font(UBitmapFont::create(glyphs.get(), "ab", 2, 0, direction));
        // The cell width is 8 / 2 = 4 from left to right, but 4 / 2 = 2 from bottom to top, where
        // the columns divide the height. The expectations are written in terms of it to hold for
        // both.
        const int32 cell = font->getCellWidth();
        EXPECT_EQ(font->getStringWidth("xa"), 2 * cell) << "no width given: the cell width";
        font->setCharWidth('x', 1);
        font->setCharWidthFactor('y', 0.5f);
        EXPECT_EQ(font->getStringWidth("xa"), 1 + cell);
        EXPECT_EQ(font->getStringWidth("y"), cell / 2);
        Held<UDIBitmap> canvas(new UDIBitmap(UPoint(20, 20), 32));
        {
            UOffscreen device(canvas.get());
            device.setClipRect(URect(0, 0, 20, 20));
            UDrawPort port(&device, UPoint(0, 0));
            // Text running upwards starts at the bottom edge, y = 20. The blank of x takes row 19
            // alone, and a follows from row 18 up.
            font->drawString("xa", port, direction == UBitmapFont::kLeftRight ? UPoint(0, 0) : UPoint(0, 20), 4);
        }
        auto pixel = [&](int x, int y) {
            const uint8* p = canvas->getBuffer() + y * canvas->getRowBytes() + x * 4;
            return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
        };
        if (direction == UBitmapFont::kLeftRight) {
            EXPECT_EQ(pixel(0, 1), 0u) << "the blank of x";
            EXPECT_EQ(pixel(1, 1), 0xFF0000u) << "a right after it";
        } else {
            EXPECT_EQ(pixel(1, 19), 0u);
            EXPECT_EQ(pixel(1, 18), 0xFF0000u);
        }
    }
}

TEST(UBitmapSectionTest, AWindowOntoItsSourceShowsTheSourcesChanges) {
    Held<UDIBitmap> source(new UDIBitmap(UPoint(10, 10), 32));
    // The rectangle is left, top, right, bottom within the source, so the section is 6 - 2 = 4
    // wide and 8 - 3 = 5 high. Its own bounds start at 0 again.
    Held<UBitmapSection> section(new UBitmapSection(source.get(), URect(2, 3, 6, 8)));
    EXPECT_EQ(section->getWidth(), 4);
    EXPECT_EQ(section->getHeight(), 5);
    URect bounds;
    EXPECT_EQ(section->getBounds(bounds), URect(0, 0, 4, 5));
    // The section holds a reference to its source, and the clone below adds a third: cloning
    // shares the source and copies no pixels.
    EXPECT_EQ(source->getRefCount(), 2);
    // Filled after the section was made, so the green found in the copy shows that the section
    // reads its source when asked.
    source->fill(UColor(0x00FF00u));
    Held<UBitmap> copy(section->getSection(URect(1, 1, 3, 3)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getWidth(), 2);
    // Byte 2 of a pixel is its green.
    EXPECT_EQ(static_cast<UDIBitmap*>(copy.get())->getBuffer()[2], 0xFF);
    EXPECT_EQ(section->getSection(URect(5, 6, 9, 9)), nullptr) << "outside the window";
    Held<UBitmapSection> clone(static_cast<UBitmapSection*>(section->clone()));
    EXPECT_EQ(clone->getSectionRect(), URect(2, 3, 6, 8));
    EXPECT_EQ(source->getRefCount(), 3);
}

TEST(UBitmapSectionTest, DrawingReadsOnlyTheSectionsPartOfTheHeldBitmap) {
    // Green, with red at (10, 20, 15, 25).
    Held<UDIBitmap> held(new UDIBitmap(UPoint(40, 40), 32));
    {
        UOffscreen device(held.get());
        device.setClipRect(URect(0, 0, 40, 40));
        UDrawPort port(&device, UPoint(0, 0));
        port.setBrush(UBrush(UColor(0x00FF00u)));
        port.fillRect(URect(0, 0, 40, 40));
        port.setBrush(UBrush(UColor(0xFF0000u)));
        port.fillRect(URect(10, 20, 15, 25));
    }
    Held<UBitmapSection> section(new UBitmapSection(held.get(), URect(10, 20, 30, 40)));
    EXPECT_EQ(section->getWidth(), 20);
    EXPECT_EQ(section->getHeight(), 20);
    // Reaches 10 pixels past the held bitmap's right and bottom edges.
    Held<UBitmapSection> overhang(new UBitmapSection(held.get(), URect(30, 30, 50, 50)));
    Held<UDIBitmap> canvas(new UDIBitmap(UPoint(40, 20), 32));
    {
        UOffscreen device(canvas.get());
        device.setClipRect(URect(0, 0, 40, 20));
        UDrawPort port(&device, UPoint(0, 0));
        // Section coordinates are offset by (10, 20) in the held bitmap. The first 5 x 5 pixels
        // are exactly the red square; the 6 x 6 of the next call also take in one green column and
        // row.
        port.drawBitmapRect(section.get(), URect(0, 0, 5, 5), URect(0, 0, 5, 5), UBitmap::kModeCopy);
        port.drawBitmapRect(section.get(), URect(0, 0, 6, 6), URect(6, 0, 12, 6), UBitmap::kModeCopy);
        // Of these 20 x 20 pixels only the first 10 x 10 exist in the held bitmap. They land at x
        // 20 to 29, y 0 to 9, unscaled, and the rest of the target keeps what it had.
        port.drawBitmapRect(overhang.get(), URect(0, 0, 20, 20), URect(20, 0, 40, 20), UBitmap::kModeCopy);
    }
    auto pixel = [&](int x, int y) {
        const uint8* p = canvas->getBuffer() + y * canvas->getRowBytes() + x * 4;
        return uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(pixel(11, 5), 0x00FF00u) << "the held bitmap's (15, 25)";
    EXPECT_EQ(pixel(29, 9), 0x00FF00u) << "the part inside the held bitmap";
    EXPECT_EQ(pixel(30, 10), 0u) << "nothing read past its edges";
    EXPECT_EQ(pixel(39, 19), 0u);
    // The rectangle is (40, 40, 50, 50) in the held bitmap, which ends at 40. It lies inside the
    // section, yet there are no pixels to copy.
    EXPECT_EQ(overhang->getSection(URect(10, 10, 20, 20)), nullptr) << "wholly outside the held bitmap";
}

} // namespace
