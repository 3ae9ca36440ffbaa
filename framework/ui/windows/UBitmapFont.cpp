/*
 * Measures and draws text with glyphs cut from a bitmap that is a grid of equal cells. create
 * turns a set name or a literal list into character codes and picks the class; the base
 * constructor gives the codes their cell numbers, and the subclass constructor then derives the
 * cell size from the bitmap. Lists and texts are decoded by the same function, so equal characters
 * get equal codes. Character widths are kept in cell pixels and scaled by the draw width over the
 * cell width when used. The bottom to top font does the same with the axes swapped.
 */
#include "framework/ui/windows/UBitmapFont.h"

#include "framework/foundation/FUtf8.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "platform/PlatText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Cell numbers are stored as int16, so more columns than this could not be filled.
constexpr int32 kMaxColumns = std::numeric_limits<int16>::max();

// Positions 95 on of the extended set, in the order of the upper half of the Mac OS Roman set:
// each is looked up under exactly this byte, as skins made for it expect.
constexpr uint8 kExtendedCodes[] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8, 0xEA, 0xEB,
    0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC, 0x3F, 0xB0, 0xA2, 0xA3,
    0xA7, 0xA5, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x96, 0xC6, 0xD8, 0xB0, 0xB1, 0x3F, 0x3F, 0xA5, 0xB5,
    0xB6, 0xB7, 0xB8, 0x3F, 0xBA, 0xAA, 0xBA, 0x3F, 0xE6, 0xF8, 0xBF, 0xA1, 0xAC, 0xC3, 0xC4, 0xC5, 0xC6, 0xAB,
    0xBB, 0xC9, 0xC0, 0xC3, 0xD5, 0xCE, 0x2D, 0xCF, 0x2D, 0x22, 0x27, 0xF7, 0x3F, 0xFF, 0xD9, 0xDA, 0xA4, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0xB7, 0xE2, 0xE3, 0xE4, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCB, 0xCC, 0xD3,
    0xD4, 0x3F, 0xD2, 0xDA, 0xDB, 0xD9, 0xF5, 0xF6, 0xF7, 0xAF, 0xF9, 0xFA, 0xFB};
// A byte's place in the table is its cell in the bitmap, after the 95 ASCII characters. An entry
// more or less would shift the glyphs behind it.
static_assert(sizeof(kExtendedCodes) == 121);

// Above every byte: a character Mac OS Roman lacks is looked up as this plus its code point,
// which only a character list naming that same character gives a glyph.
constexpr uint32 kOutsideMacRoman = 0x100;

// The Mac OS Roman byte of the UTF-8 character at p (ASCII as it is), a code above 0xFF for a
// character outside that set, or the byte itself where no UTF-8 character starts; p moves past it.
uint32 decodeNext(const char*& p) {
    size_t length = 0;
    const size_t left = std::strlen(p);
    const uint32 code = FUtf8::decode(p, left < 4 ? left : 4, length);
    // Moving on by one byte keeps the callers' loops going on malformed text.
    if (length == 0) return uint8(*p++);
    const char* start = p;
    p += length;
    if (code < 0x80) return code;
    plat::UText* text = plat::UText::createFromBytes(start, length, plat::kEncodingUTF8);
    std::string roman;
    const bool known = text && text->getBytes(roman, plat::kEncodingMacRoman) && roman.size() == 1;
    if (text) text->release();
    // The letter é becomes 0x8E, its Mac OS Roman byte. The Cyrillic letter U+0416 is not in that
    // set and becomes 0x516.
    return known ? uint8(roman[0]) : kOutsideMacRoman + code;
}

// Three names stand for built-in sets; other text is itself the list of characters, in cell order.
std::vector<uint32> characterSet(const char* chars) {
    std::vector<uint32> out;
    const bool extended = std::strcmp(chars, "extended") == 0;
    if (extended || std::strcmp(chars, "standard") == 0) {
        for (uint32 c = 0x20; c <= 0x7E; ++c)
            out.push_back(c);
        if (extended)
            for (uint8 code : kExtendedCodes)
                out.push_back(code);
        return out;
    }
    if (std::strcmp(chars, "capitals") == 0) {
        for (uint32 c = 'A'; c <= 'Z'; ++c)
            out.push_back(c);
        return out;
    }
    for (const char* p = chars; *p;)
        out.push_back(decodeNext(p));
    return out;
}

} // namespace

UBitmapFont* UBitmapFont::create(UBitmap* bitmap, const char* chars, int32 columns, int32 givenWidth, int32 direction) {
    if (!bitmap || !chars) return nullptr;
    const std::vector<uint32> characters = characterSet(chars);
    if (characters.empty()) return nullptr;
    // At least one column, because the grid computations divide by this number.
    columns = std::clamp(columns, int32(1), kMaxColumns);
    if (direction == kBottomTop) return new UBitmapFontBT(bitmap, characters, columns, givenWidth);
    // The standard class takes no width of its own, so a given width needs the general class even
    // for this set.
    if (givenWidth <= 0 && std::strcmp(chars, "standard") == 0) return new UBitmapStandardFont(bitmap, columns);
    return new UBitmapFontLR(bitmap, characters, columns, givenWidth);
}

UBitmapFont::UBitmapFont(UBitmap* glyphs, const std::vector<uint32>& characters, int32 columnCount)
    : bitmap(glyphs), columns(std::clamp(columnCount, int32(1), kMaxColumns)) {
    if (bitmap) bitmap->addRef();
    // A character listed twice keeps its last cell.
    const size_t count = std::min(characters.size(), size_t(std::numeric_limits<int16>::max()));
    for (size_t i = 0; i < count; ++i)
        glyphFor(characters[i])->index = int16(i);
    characterCount = int32(count);
    // Rounded up, so a partly filled last row counts: 95 characters in 16 columns need 6 rows.
    rows = int32((int64(count) + columns - 1) / columns);
}

UBitmapFont::UBitmapFont(const UBitmapFont& other)
    : CmObject(other), bitmap(other.bitmap), columns(other.columns), rows(other.rows),
      characterCount(other.characterCount), cellWidth(other.cellWidth), cellHeight(other.cellHeight),
      drawWidth(other.drawWidth), drawHeight(other.drawHeight), startWidth(other.startWidth), high(other.high) {
    if (bitmap) bitmap->addRef();
    std::memcpy(low, other.low, sizeof low);
}

UBitmapFont::~UBitmapFont() {
    releaseObject(bitmap);
}

uint32 UBitmapFont::nextCharacter(const char*& text) {
    return decodeNext(text);
}

const UBitmapFont::Glyph* UBitmapFont::findGlyph(uint32 code) const {
    // Low codes have an entry even without a glyph; callers tell the two apart by a negative
    // index. High codes are looked up with find, so that asking does not add an entry.
    if (code < 256) return &low[code];
    const auto found = high.find(code);
    return found == high.end() ? nullptr : &found->second;
}

UBitmapFont::Glyph* UBitmapFont::glyphFor(uint32 code) {
    return code < 256 ? &low[code] : &high[code];
}

// Needs the characters to be registered already, which the base constructor has done by the time a
// subclass calls this. It sets all widths anew, so single widths are to be set afterwards.
void UBitmapFont::setCells(int32 width, int32 height, int32 givenWidth) {
    cellWidth = width;
    cellHeight = height;
    drawHeight = cellHeight;
    drawWidth = cellWidth;
    // A given width changes how far the characters advance, not how the bitmap is divided into
    // cells.
    startWidth = int16(std::clamp(givenWidth > 0 ? givenWidth : cellWidth, int32(0), int32(INT16_MAX)));
    for (Glyph& glyph : low)
        glyph.width = startWidth;
    for (auto& [code, glyph] : high)
        glyph.width = startWidth;
}

int32 UBitmapFont::getGlyphIndex(uint32 code) const {
    const Glyph* glyph = findGlyph(code);
    return glyph ? glyph->index : -1;
}

int32 UBitmapFont::getCharWidth(uint32 code) const {
    const Glyph* glyph = findGlyph(code);
    // A character without an entry still takes up the starting width, as a gap.
    return glyph ? glyph->width : startWidth;
}

void UBitmapFont::setCharWidth(uint32 code, int32 width) {
    if (code >= 256 && !findGlyph(code)) glyphFor(code)->width = startWidth;
    glyphFor(code)->width = int16(std::clamp(width, int32(INT16_MIN), int32(INT16_MAX)));
}

void UBitmapFont::setCharWidthFactor(uint32 code, float factor) {
    // Cut towards zero: a cell 15 wide and a factor of 0.5 give 7.
    const double width = std::trunc(double(cellWidth) * double(factor));
    // An infinite or undefined result leaves the width as it was.
    if (!std::isfinite(width)) return;
    // Limited while still a double, because converting a value outside the int32 range is
    // undefined.
    setCharWidth(code, int32(std::clamp(width, double(INT16_MIN), double(INT16_MAX))));
}

void UBitmapFont::setHeight(int32 height) {
    drawHeight = height;
    // Keeps the cell's proportions: a cell of 10 by 20 drawn 30 high becomes 15 wide. The
    // character widths themselves stay in cell pixels.
    drawWidth = cellHeight > 0 ? int32(std::trunc(float(height) * float(cellWidth) / float(cellHeight))) : cellWidth;
}

int32 UBitmapFont::getStringWidth(const char* text) const {
    if (!text || cellWidth <= 0) return 0;
    int64 sum = 0;
    while (*text) {
        const uint32 code = nextCharacter(text);
        sum += getCharWidth(code);
    }
    // Scales the sum once, while drawString cuts each advance separately. Three characters 3 wide,
    // at 15 over 10, measure 13 here but advance 4 each, 12 in all.
    const int64 width = sum * drawWidth / cellWidth;
    return int32(std::clamp(width, int64(INT32_MIN), int64(INT32_MAX)));
}

// --- left to right ---

UBitmapFontLR::UBitmapFontLR(UBitmap* glyphs, const std::vector<uint32>& characters, int32 columnCount,
                             int32 givenWidth)
    : UBitmapFont(glyphs, characters, columnCount) {
    const int32 rowCount = getRows();
    // Whole pixels per cell; what the division leaves over at the right and bottom edges belongs
    // to no cell.
    setCells(glyphs ? glyphs->getWidth() / getColumns() : 0,
             glyphs && rowCount > 0 ? glyphs->getHeight() / rowCount : 0, givenWidth);
}

UBitmapStandardFont::UBitmapStandardFont(UBitmap* glyphs, int32 columnCount)
    : UBitmapFontLR(glyphs, characterSet("standard"), columnCount, -1) {}

URect UBitmapFontLR::getGlyphRect(uint32 code) const {
    const int32 glyph = getGlyphIndex(code);
    if (glyph < 0) return URect();
    const int32 line = glyph / getColumns(), column = glyph % getColumns();
    const int32 left = column * getCellWidth(), top = line * getCellHeight();
    // As wide as the character, not the cell, so a narrow character takes the left part of its
    // cell.
    return URect(left, top, left + getCharWidth(code), top + getCellHeight());
}

void UBitmapFontLR::drawString(const char* text, UDrawPort& port, const UPoint& start, int16 mode) {
    if (!text || getCellWidth() <= 0) return;
    URect dest(start.x, start.y, start.x, start.y + getDrawHeight());
    FTypes::Rect clip;
    port.getClipRect(clip);
    while (*text) {
        const uint32 code = nextCharacter(text);
        const int32 advance = int32(int64(getCharWidth(code)) * getDrawWidth() / getCellWidth());
        // A missing glyph paints nothing but moves the pen, so the text keeps its measured layout.
        if (getGlyphIndex(code) < 0) {
            dest.offsetBy(advance, 0);
            continue;
        }
        dest.right = dest.left + advance;
        // Skips glyphs wholly outside the clip; one that merely touches its edge is still drawn.
        // The pen moves on in both cases.
        if (dest.left <= clip.right && clip.left <= dest.right && dest.top <= clip.bottom && clip.top <= dest.bottom)
            port.drawBitmapRect(getBitmap(), getGlyphRect(code), dest, mode);
        dest.offsetBy(advance, 0);
    }
}

void UBitmapFontLR::drawText(const char* text, UDrawPort& port, const URect& area, int32 alignment, int32 margin,
                             int16 mode) {
    const int32 width = getStringWidth(text);
    int32 x, y;
    // The low four bits choose the horizontal place and the next four the vertical one; other
    // values centre. The margin counts for left and right alone. For an area from 0 to 100 and a
    // text 40 wide, centring gives 30, and right with a margin of 5 gives 55.
    switch (alignment & 0xF) {
    case kLeft:
        x = area.left + margin;
        break;
    case kRight:
        x = area.right - width - margin;
        break;
    default:
        x = area.left + (area.getWidth() - width) / 2;
        break;
    }
    switch (alignment & 0xF0) {
    case kTop:
        y = area.top;
        break;
    case kBottom:
        y = area.bottom - getDrawHeight();
        break;
    default:
        y = area.top + (area.getHeight() - getDrawHeight()) / 2;
        break;
    }
    drawString(text, port, UPoint(x, y), mode);
}

// --- bottom to top ---

UBitmapFontBT::UBitmapFontBT(UBitmap* glyphs, const std::vector<uint32>& characters, int32 columnCount,
                             int32 givenWidth)
    : UBitmapFont(glyphs, characters, columnCount) {
    const int32 rowCount = getRows();
    // The text runs up the bitmap, so the cell width is a share of the bitmap's height, and the
    // cell height a share of its width.
    setCells(glyphs ? glyphs->getHeight() / getColumns() : 0,
             glyphs && rowCount > 0 ? glyphs->getWidth() / rowCount : 0, givenWidth);
}

URect UBitmapFontBT::getGlyphRect(uint32 code) const {
    const int32 glyph = getGlyphIndex(code);
    if (glyph < 0) return URect();
    const int32 band = glyph / getColumns(), cell = glyph % getColumns();
    // Cells are counted from the bottom. With 16 columns and cells 10 wide and 12 high, glyph 18
    // is cell 2 of band 1: its bottom is at 140 and it spans 12 to 24 across.
    const int32 bottom = (getColumns() - cell) * getCellWidth();
    // A narrow character takes the lower part of its cell, since its left side is at the bottom.
    return URect(band * getCellHeight(), bottom - getCharWidth(code), (band + 1) * getCellHeight(), bottom);
}

void UBitmapFontBT::drawString(const char* text, UDrawPort& port, const UPoint& start, int16 mode) {
    if (!text || getCellWidth() <= 0) return;
    // The start point is the lower left corner of the text, and the rectangle grows upwards from
    // there.
    URect dest(start.x, start.y, start.x + getDrawHeight(), start.y);
    FTypes::Rect clip;
    port.getClipRect(clip);
    while (*text) {
        const uint32 code = nextCharacter(text);
        const int32 advance = int32(int64(getCharWidth(code)) * getDrawWidth() / getCellWidth());
        if (getGlyphIndex(code) < 0) {
            dest.offsetBy(0, -advance);
            continue;
        }
        dest.top = dest.bottom - advance;
        if (dest.left <= clip.right && clip.left <= dest.right && dest.top <= clip.bottom && clip.top <= dest.bottom)
            port.drawBitmapRect(getBitmap(), getGlyphRect(code), dest, mode);
        // The next glyph stands on the top edge of this one.
        dest.bottom = dest.top;
    }
}

void UBitmapFontBT::drawText(const char* text, UDrawPort& port, const URect& area, int32 alignment, int32 margin,
                             int16 mode) {
    const int32 width = getStringWidth(text);
    int32 x, y;
    // Alignment is meant along the turned text: left starts at the bottom of the area and right
    // ends at its top. Since y is where the text starts, right adds the width. In an area from 0
    // to 100, a centred text 40 long starts at 70 and ends at 30.
    switch (alignment & 0xF) {
    case kLeft:
        y = area.bottom - margin;
        break;
    case kRight:
        y = area.top + width + margin;
        break;
    default:
        y = area.bottom - (area.getHeight() - width) / 2;
        break;
    }
    // The top of the turned letters points left, so top means the area's left edge and bottom its
    // right edge.
    switch (alignment & 0xF0) {
    case kTop:
        x = area.left;
        break;
    case kBottom:
        x = area.right - getDrawHeight();
        break;
    default:
        x = area.left + (area.getWidth() - getDrawHeight()) / 2;
        break;
    }
    drawString(text, port, UPoint(x, y), mode);
}
