#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

#include <unordered_map>
#include <vector>

class UBitmap;
class UDrawPort;

// Lettering drawn from one bitmap of glyph cells in a grid: a character list names the
// character of each cell in order, and every character has a width, measured from the start of
// its cell. Character lists and drawn texts are UTF-8, looked up as Mac OS Roman bytes (a byte that
// starts no UTF-8 character stands for itself); a character outside that set has no glyph unless
// the list names it. Two layouts: left to right, and bottom to top over a
// bitmap whose glyphs are turned a quarter turn anticlockwise.
class UBitmapFont : public CmObject {
    CM_DECLARE_CLASS(UBitmapFont, CmObject)
public:
    // Drawing directions of the skin's "bitmapfont" resource.
    enum : int32 { kLeftRight = 0x1, kRightLeft = 0x2, kTopBottom = 0x4, kBottomTop = 0x8 };
    // Justification bits of drawText.
    enum : int32 { kLeft = 0x1, kRight = 0x2, kTop = 0x10, kBottom = 0x20 };

    // "standard" (the 95 printable ASCII characters), "capitals" (A to Z) and "extended" (the
    // standard set, then the upper half of the Mac OS Roman set as the lettering's codes) name the
    // built-in sets; any other text lists the characters in cell order. Direction 0x8 exactly
    // gives a bottom-to-top font, anything else left to right. Columns below 1 count as 1. Null
    // without a bitmap or without characters: such a font would have no cells.
    static UBitmapFont* create(UBitmap* bitmap, const char* chars, int32 columns, int32 givenWidth, int32 direction);
    ~UBitmapFont() override;

    UBitmap* getBitmap() const { return bitmap; }
    int32 getColumns() const { return columns; }
    int32 getCharacterCount() const { return characterCount; }
    int32 getCellWidth() const { return cellWidth; }
    int32 getCellHeight() const { return cellHeight; }
    int32 getDrawWidth() const { return drawWidth; }
    int32 getDrawHeight() const { return drawHeight; }

    // The code the font looks the next character of a UTF-8 text up under; text moves past it.
    static uint32 nextCharacter(const char*& text);
    // The grid position of the character (a Mac OS Roman byte), -1 when the font has none.
    int32 getGlyphIndex(uint32 code) const;
    // The width table covers every character, those without glyph too: the given width, else the
    // cell width, until one is set.
    int32 getCharWidth(uint32 code) const;
    void setCharWidth(uint32 code, int32 width);
    // The cell width times the factor, truncated.
    void setCharWidthFactor(uint32 code, float factor);
    // Draws the glyphs at that line height, their widths in proportion.
    void setHeight(int32 height);
    // The widths of the text's characters at the drawn scale.
    int32 getStringWidth(const char* text) const;
    // The glyph's part of the bitmap; empty for a character without glyph.
    virtual URect getGlyphRect(uint32 code) const = 0;

    // Draws from the start point along the text direction; characters without glyph leave a
    // blank of their width.
    virtual void drawString(const char* text, UDrawPort& port, const UPoint& start, int16 mode) = 0;
    // Placed in the area by the justification bits; the margin applies along the text.
    virtual void drawText(const char* text, UDrawPort& port, const URect& area, int32 alignment, int32 margin,
                          int16 mode) = 0;

protected:
    UBitmapFont(UBitmap* bitmap, const std::vector<uint32>& characters, int32 columns);
    UBitmapFont(const UBitmapFont& other);
    UBitmapFont& operator=(const UBitmapFont&) = delete;

    // Cells of that size, every character as wide as the given width when it is above 0.
    void setCells(int32 width, int32 height, int32 givenWidth);
    int32 getRows() const { return rows; }

private:
    struct Glyph {
        int16 index = -1;
        int16 width = 0;
    };
    const Glyph* findGlyph(uint32 code) const;
    Glyph* glyphFor(uint32 code);

    UBitmap* bitmap = nullptr;
    int32 columns = 1;
    int32 rows = 0;
    int32 characterCount = 0;
    int32 cellWidth = 0;
    int32 cellHeight = 0;
    int32 drawWidth = 0;
    int32 drawHeight = 0;
    int16 startWidth = 0;
    // Characters below 256 directly, others by code.
    Glyph low[256];
    std::unordered_map<uint32, Glyph> high;
};

class UBitmapFontLR : public UBitmapFont {
    CM_DECLARE_CLASS(UBitmapFontLR, UBitmapFont)
    CM_DECLARE_CLONE(UBitmapFontLR)
public:
    UBitmapFontLR(UBitmap* bitmap, const std::vector<uint32>& characters, int32 columns, int32 givenWidth);
    UBitmapFontLR(const UBitmapFontLR& other) = default;

    URect getGlyphRect(uint32 code) const override;
    void drawString(const char* text, UDrawPort& port, const UPoint& start, int16 mode) override;
    void drawText(const char* text, UDrawPort& port, const URect& area, int32 alignment, int32 margin,
                  int16 mode) override;
};

// A left-to-right font over the standard set, each character as wide as its cell. It answers as
// a left-to-right font; the skin's fonts over "standard" without a given width are of this kind.
class UBitmapStandardFont : public UBitmapFontLR {
public:
    UBitmapStandardFont(UBitmap* bitmap, int32 columns);
    UBitmapStandardFont(const UBitmapStandardFont& other) = default;
    CmObject* clone() const override { return new UBitmapStandardFont(*this); }
};

// Runs upwards from the start point, which is the bottom-left corner of the text.
class UBitmapFontBT : public UBitmapFont {
    CM_DECLARE_CLASS(UBitmapFontBT, UBitmapFont)
    CM_DECLARE_CLONE(UBitmapFontBT)
public:
    UBitmapFontBT(UBitmap* bitmap, const std::vector<uint32>& characters, int32 columns, int32 givenWidth);
    UBitmapFontBT(const UBitmapFontBT& other) = default;

    URect getGlyphRect(uint32 code) const override;
    void drawString(const char* text, UDrawPort& port, const UPoint& start, int16 mode) override;
    void drawText(const char* text, UDrawPort& port, const URect& area, int32 alignment, int32 margin,
                  int16 mode) override;
};
