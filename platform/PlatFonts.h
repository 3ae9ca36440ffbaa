#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Fonts found through fontconfig and drawn through FreeType. A font id stays the same for a
// family name across runs (a hash of it); 0 is no font. The classic face names ("System",
// "Geneva", "Helvetica", "Courier", "Times", "Times Roman", "Symbol", "Osaka") stand for the
// generic families of the machine.

// Style bits of a text run.
enum : std::uint32_t {
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontCondensed = 0x10,
    kFontExtended = 0x20
};

// Per point of size; descent is negative. What the face cannot give stays 0.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double averageAdvanceWidth = 0;
    double maxAdvanceWidth = 0;
    double minLeftSideBearing = 0;
    double minRightSideBearing = 0;
    double stemWidth = 0;
    double stemHeight = 0;
    double capHeight = 0;
    double xHeight = 0;
    double italicAngle = 0;
    double underlinePosition = 0;
    double underlineThickness = 0;
};

// The id of the family of that name, or of its classic alias; 0 when no font matches.
std::int32_t findFont(const char* name);
// The family of an id found before; empty for others.
std::string fontName(std::int32_t id);
// The font the theme uses for dialogs.
std::string themeFontName();
bool getFontMetrics(std::int32_t id, FontMetrics& out);
// The trailing edge of unjustified UTF-16 text in pixels at that size.
double measureText(std::int32_t id, double size, std::uint32_t style, const std::uint16_t* units, std::size_t count);
// The names of the machine's font families and of the classic names that stand for one of them,
// sorted byte-wise, without duplicates.
std::vector<std::string> installedFontNames();
// One entry of a face's name table: the name code (4 is the full name), platform (0 Unicode,
// 1 Macintosh, 3 Windows), script and language as the table numbers them, and the text in UTF-8.
struct FontNameRecord {
    std::int32_t nameCode = 0;
    std::int32_t platform = 0;
    std::int32_t script = 0;
    std::int32_t language = 0;
    std::string text;
};
// The name records of the plain face of an id; false for an id without a face. Classic names
// have no records of their own.
bool fontNameRecords(std::int32_t id, std::vector<FontNameRecord>& out);
// True for the classic names that stand for a family of the machine ("Geneva", "Osaka", ...).
bool isClassicFontName(const char* name);
// Makes the fonts of a folder (the bundle's fonts folder) available to findFont.
bool addFontFolder(const std::string& path);

namespace detail {
// A Cairo scaled font of an id at that size and style, the caller's to destroy; null for an
// unknown id.
void* scaledFont(std::int32_t id, double size, std::uint32_t style, bool antialias);
// Calls run with a Cairo scaled font and the UTF-8 text of each run of characters one face
// draws: the font's own, or another of the machine for characters it lacks (transient font
// matching). Lone surrogates become U+FFFD; units U+F000..U+F0FF, the bytes of symbol text,
// stand for their low byte, as the machine's fonts carry no glyphs there.
void forEachRun(std::int32_t id, double size, std::uint32_t style, bool antialias, const std::uint16_t* units,
                std::size_t count, const std::function<void(void*, const char*)>& run);
} // namespace detail

} // namespace plat
