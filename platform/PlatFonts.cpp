/*
 * Finds fonts through fontconfig, loads them as Cairo faces and measures UTF-16 text with them.
 * findFont matches a name and enters its family in the registry under an id made from that family;
 * the calls that take an id find nothing for one not entered, so findFont has to come first.
 * findFace makes a face on demand, keeps it in the registry entry by style, and scaledFontOf turns
 * it into a sized font for each use. Text goes through forEachRun, which splits it into runs of
 * one face and borrows fallback faces for characters the primary lacks.
 */
#include "platform/PlatFonts.h"

#include "platform/PlatResources.h"
#include "platform/PlatUtf8.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own, Clang through __has_feature, so
// both are asked.
#define PLAT_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_LEAK_SANITIZER 1
#endif
#endif
#if defined(PLAT_LEAK_SANITIZER)
// fontconfig keeps the machine's parsed configuration until exit, without a reference the leak
// checker can see: every program that finds fonts here would report it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include <strings.h>
#include <unistd.h>

namespace plat {

namespace {

// A face with the characters it has and the shear of a slant the font has no face for
// (fontconfig's matrix).
struct Face {
    // Copies of a Face share both pointers without counting references. The caches hold them for
    // good, so a user of a copy must not destroy them.
    cairo_font_face_t* face = nullptr;
    FcCharSet* charset = nullptr;
    double shear = 0;

    // With no charset known, every character counts as present and no fallback is looked for.
    bool has(std::uint32_t c) const { return !charset || FcCharSetHasChar(charset, c); }
};

struct FontEntry {
    std::string family;
    // Keyed by the bold and italic bits alone; condensed and extended text shares these faces and
    // differs only in its font matrix.
    std::map<std::uint32_t, Face> faces;
};

// The face of an id for the style's weight and slant; null face for an unknown id.
Face findFace(std::int32_t id, std::uint32_t style);

// Main thread only, like all drawing; the faces live as long as the process. The bundle's
// fonts folder joins the machine's fonts on first use.
std::map<std::int32_t, FontEntry>& registry() {
    static std::map<std::int32_t, FontEntry> map;
    // Runs once, before the map is first handed out, so lookups that start here already see the
    // bundle's fonts. addFontFolder must not call registry(): entering this initialiser again
    // while it runs is undefined.
    static const bool bundleFonts = [] {
        const std::string folder = resourcesFolder();
        if (!folder.empty()) addFontFolder(folder + "/Fonts");
        return true;
    }();
    (void)bundleFonts;
    return map;
}

struct Alias {
    const char* name;
    const char* family;
};
// Names are compared exactly, case included. ":lang=ja" is no family but a mark that findFont
// replaces with the result of japaneseFamily().
constexpr Alias kAliases[] = {
    {"System", "sans-serif"},  {"Lucida Grande", "sans-serif"}, {"Geneva", "sans-serif"}, {"Helvetica", "sans-serif"},
    {"Chicago", "sans-serif"}, {"Monaco", "monospace"},         {"Courier", "monospace"}, {"Times", "serif"},
    {"Times Roman", "serif"},  {"Symbol", "sans-serif"},        {"Osaka", ":lang=ja"}};

const char* aliasFamily(const char* name) {
    for (const Alias& alias : kAliases)
        if (std::strcmp(alias.name, name) == 0) return alias.family;
    return nullptr;
}

// An FNV-1a hash of the name, so a family gets the same id in every run. The mask keeps the id
// from being negative, and 0 becomes 1 because findFont answers 0 for no font.
std::int32_t idOfFamily(const std::string& family) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : family) {
        hash ^= c;
        hash *= 16777619u;
    }
    const auto id = std::int32_t(hash & 0x7FFFFFFF);
    return id == 0 ? 1 : id;
}

// The best match of fontconfig for the family and style (and a character, when not 0); the
// caller destroys it.
FcPattern* matchFamily(const char* family, std::uint32_t style, std::uint32_t character = 0) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (character) {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, character);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        // The pattern holds its own reference to the set, so this one can go at once.
        FcCharSetDestroy(wanted);
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & kFontBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & kFontItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects both substitutions to have been made: first the configuration's rules,
    // then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// A face of the machine that has hiragana, for the Japanese classic name; empty when none.
std::string japaneseFamily() {
    static const std::string family = [] {
        std::string found;
        if (FcPattern* match = matchFamily("sans-serif", 0, 0x3042)) {
            FcCharSet* charset = nullptr;
            FcChar8* name = nullptr;
            // A match is only the nearest font and may lack the character asked for, so its
            // charset is checked. The name belongs to the match and is copied before that is
            // destroyed.
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                FcCharSetHasChar(charset, 0x3042) && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                found = reinterpret_cast<char*>(name);
            FcPatternDestroy(match);
        }
        return found;
    }();
    return family;
}

} // namespace

std::int32_t findFont(const char* name) {
    if (!name || !*name) return 0;
    auto& fonts = registry();
    const char* alias = aliasFamily(name);
    std::string japanese;
    if (alias && std::strcmp(alias, ":lang=ja") == 0) {
        japanese = japaneseFamily();
        if (japanese.empty()) return 0;
        alias = japanese.c_str();
    }
    FcPattern* match = matchFamily(alias ? alias : name, 0);
    if (!match) return 0;
    FcChar8* family = nullptr;
    std::string found;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) found = reinterpret_cast<char*>(family);
    FcPatternDestroy(match);
    // fontconfig always offers something; a name of its own must be found as it is.
    if (found.empty() || (!alias && strcasecmp(found.c_str(), name) != 0)) return 0;
    // The id follows the family matched, not the name asked for: "Helvetica" and "Geneva" both
    // stand for sans-serif, so they share one id and fontName gives the real family.
    const std::int32_t id = idOfFamily(found);
    fonts[id].family = found;
    return id;
}

std::string fontName(std::int32_t id) {
    auto it = registry().find(id);
    return it == registry().end() ? std::string() : it->second.family;
}

std::string themeFontName() {
    return "System";
}

bool getFontMetrics(std::int32_t id, FontMetrics& out) {
    // Measured at 1000 and divided again, so the results are fractions of the font size: an ascent
    // of 905 becomes 0.905.
    constexpr double kSize = 1000;
    auto* font = static_cast<cairo_scaled_font_t*>(detail::scaledFont(id, kSize, 0, true));
    if (!font) return false;
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    cairo_text_extents_t capital;
    cairo_text_extents_t small;
    cairo_scaled_font_text_extents(font, "H", &capital);
    cairo_scaled_font_text_extents(font, "x", &small);
    // What the face's own tables give; the rest stays 0.
    if (FT_Face face = cairo_ft_scaled_font_lock_face(font)) {
        // Table values are in design units: -150 with 2048 units per em gives about -0.073. A face
        // that states no units divides by 1 instead of 0.
        const double em = face->units_per_EM ? double(face->units_per_EM) : 1.0;
        out.underlinePosition = face->underline_position / em;
        out.underlineThickness = face->underline_thickness / em;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
            out.averageAdvanceWidth = os2->xAvgCharWidth / em;
        if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
            out.minLeftSideBearing = hhea->min_Left_Side_Bearing / em;
            out.minRightSideBearing = hhea->min_Right_Side_Bearing / em;
        }
        // The angle is 16.16 fixed point: -786432 / 65536 is -12 degrees.
        if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
            out.italicAngle = post->italicAngle / 65536.0;
        // The tables belong to the locked face, so they are read before this; each successful lock
        // needs its unlock.
        cairo_ft_scaled_font_unlock_face(font);
    }
    cairo_scaled_font_destroy(font);
    out.ascent = extents.ascent / kSize;
    // Cairo counts descent as positive, while here below the baseline is negative: 212 becomes
    // -0.212.
    out.descent = -extents.descent / kSize;
    out.leading = std::max(0.0, extents.height - extents.ascent - extents.descent) / kSize;
    out.maxAdvanceWidth = extents.max_x_advance / kSize;
    // Cairo's y axis points down, so the top of "H" has a negative bearing: -716 becomes a cap
    // height of 0.716.
    out.capHeight = -capital.y_bearing / kSize;
    out.xHeight = -small.y_bearing / kSize;
    return true;
}

std::vector<std::string> installedFontNames() {
    // Called only for its first-use effect: the bundle's fonts must have joined before the list is
    // taken.
    registry();
    std::vector<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                names.emplace_back(reinterpret_cast<char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (const Alias& alias : kAliases)
        if (findFont(alias.name) != 0) names.emplace_back(alias.name);
    // unique drops only neighbours, so the sort comes first. A machine with a font really named
    // "Symbol" would otherwise list it twice, once as an alias.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

double measureText(std::int32_t id, double size, std::uint32_t style, const std::uint16_t* units, std::size_t count) {
    double width = 0;
    detail::forEachRun(id, size, style, true, units, count, [&](void* font, const char* text) {
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(static_cast<cairo_scaled_font_t*>(font), text, &extents);
        // Adds the advance, not the inked width, so spaces at the end of a run count too.
        width += extents.x_advance;
    });
    return width;
}

bool addFontFolder(const std::string& path) {
    if (access(path.c_str(), R_OK) != 0) return false;
    return FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

namespace {

// The face of a match, null face when Cairo cannot use it; the match stays the caller's.
Face faceOfMatch(FcPattern* match) {
    Face made;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) made.shear = matrix->xy;
    FcCharSet* charset = nullptr;
    // Takes a reference of its own: the charset found belongs to the match, which the caller
    // destroys soon after.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
        made.charset = FcCharSetCopy(charset);
    made.face = cairo_ft_font_face_create_for_pattern(match);
    // Cairo reports failure through an error object rather than null, so the status has to be
    // asked, and the object still destroyed.
    if (cairo_font_face_status(made.face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(made.face);
        if (made.charset) FcCharSetDestroy(made.charset);
        return {};
    }
    return made;
}

Face findFace(std::int32_t id, std::uint32_t style) {
    auto it = registry().find(id);
    if (it == registry().end()) return {};
    const std::uint32_t key = style & (kFontBold | kFontItalic);
    auto& faces = it->second.faces;
    auto found = faces.find(key);
    if (found != faces.end()) return found->second;
    FcPattern* match = matchFamily(it->second.family.c_str(), key);
    if (!match) return {};
    const Face made = faceOfMatch(match);
    FcPatternDestroy(match);
    // Only a usable face is kept; after a failure the next call matches again.
    if (made.face) faces[key] = made;
    return made;
}

// Another font of the machine for a character the face lacks: transient font matching. The
// face itself when none has it.
Face fallbackFace(const Face& primary, std::uint32_t c, std::uint32_t style) {
    static std::map<std::pair<std::uint32_t, std::uint32_t>, Face> fallbacks;
    const auto key = std::make_pair(c, style & (kFontBold | kFontItalic));
    auto found = fallbacks.find(key);
    if (found != fallbacks.end()) return found->second.face ? found->second : primary;
    Face made;
    if (FcPattern* match = matchFamily("sans-serif", key.second, c)) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch && FcCharSetHasChar(charset, c))
            made = faceOfMatch(match);
        FcPatternDestroy(match);
    }
    // Keyed by character and style, not by the primary font, so one fallback serves all fonts. A
    // null face is stored as well: a character no font has is searched for once, and later calls
    // go straight to the primary.
    fallbacks[key] = made;
    return made.face ? made : primary;
}

cairo_scaled_font_t* scaledFontOf(const Face& face, double size, std::uint32_t style, bool antialias) {
    if (!face.face || size <= 0) return nullptr;
    // Both widths are made by scaling, not by another face; condensed wins when both bits are set.
    const double widthScale = (style & kFontCondensed) ? 0.85 : (style & kFontExtended) ? 1.15 : 1.0;
    cairo_matrix_t fontMatrix;
    // Size 10, condensed, with a shear of 0.2 gives x scale 8.5, shear -2 and y scale 10. The
    // shear is negated because y points down: a point 1 above the baseline moves 2 to the right.
    cairo_matrix_init(&fontMatrix, size * widthScale, 0, -face.shear * size, size, 0, 0);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // Without hinting, advances grow in proportion to the size, which getFontMetrics relies on
    // when it divides by its own.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face.face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(font);
        return nullptr;
    }
    return font;
}

// The characters of UTF-16 text; lone surrogates become U+FFFD, U+F000..U+F0FF their low byte.
// Line breaks, tabs and the other controls have no glyph on a line: each lays out as a space.
std::vector<std::uint32_t> characters(const std::uint16_t* units, std::size_t count) {
    std::vector<std::uint32_t> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = units[i];
        if ((c != 0 && c < 0x20) || c == 0x7F) {
            c = ' ';
        } else if (c >= 0xF000 && c <= 0xF0FF) {
            c &= 0xFF;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the second unit
            // is then skipped.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // Drops zero units, and U+F000 whose low byte is 0. The run's text is passed on as a C
        // string, which a zero would cut short.
        if (c != 0) out.push_back(c);
    }
    return out;
}

} // namespace

bool isClassicFontName(const char* name) {
    return name && aliasFamily(name) != nullptr;
}

bool fontNameRecords(std::int32_t id, std::vector<FontNameRecord>& out) {
    // Cleared first, so a failed call leaves an empty list. The size used below has no bearing on
    // the names.
    out.clear();
    auto* font = static_cast<cairo_scaled_font_t*>(detail::scaledFont(id, 12, 0, true));
    if (!font) return false;
    if (FT_Face face = cairo_ft_scaled_font_lock_face(font)) {
        const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
            FontNameRecord record;
            record.nameCode = name.name_id;
            record.platform = name.platform_id;
            record.script = name.encoding_id;
            record.language = name.language_id;
            // Unicode and Windows names are UTF-16 big-endian; the others single bytes, of which
            // only ASCII is read as it stands.
            if (name.platform_id == 0 || name.platform_id == 3) {
                std::vector<std::uint16_t> units;
                // Joins two bytes to a unit, high byte first: 00 41 gives 0x0041, 'A'. An odd byte
                // at the end is ignored.
                for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
                    units.push_back(std::uint16_t(name.string[k] << 8 | name.string[k + 1]));
                record.text = unitsToUtf8(units.data(), units.size());
            } else {
                for (FT_UInt k = 0; k < name.string_len; ++k)
                    record.text += name.string[k] < 0x80 ? char(name.string[k]) : '?';
            }
            out.push_back(std::move(record));
        }
        cairo_ft_scaled_font_unlock_face(font);
    }
    cairo_scaled_font_destroy(font);
    return true;
}

namespace detail {

// The result is a cairo_scaled_font_t that the caller owns and must destroy; null for an unknown
// id or a size of 0 or less.
void* scaledFont(std::int32_t id, double size, std::uint32_t style, bool antialias) {
    return scaledFontOf(findFace(id, style), size, style, antialias);
}

void forEachRun(std::int32_t id, double size, std::uint32_t style, bool antialias, const std::uint16_t* units,
                std::size_t count, const std::function<void(void*, const char*)>& run) {
    const Face primary = findFace(id, style);
    if (!primary.face || !units) return;
    std::string text;
    cairo_font_face_t* current = nullptr;
    Face currentFace;
    auto flush = [&] {
        // The first character always brings a change of face while no text is waiting, so an empty
        // run is not reported.
        if (text.empty()) return;
        if (cairo_scaled_font_t* font = scaledFontOf(currentFace, size, style, antialias)) {
            run(font, text.c_str());
            // The font lives only for the callback, which must not keep it or the text.
            cairo_scaled_font_destroy(font);
        }
        text.clear();
    };
    for (std::uint32_t c : characters(units, count)) {
        const Face face = primary.has(c) ? primary : fallbackFace(primary, c, style);
        if (face.face != current) {
            // The waiting text must go out before currentFace changes, since flush draws on it.
            // Where the primary lacks only the middle character of "aXb", the runs are "a", "X"
            // and "b".
            flush();
            current = face.face;
            currentFace = face;
        }
        appendUtf8(text, c);
    }
    // The loop flushes only on a change of face, so the last run is still waiting here.
    flush();
}

} // namespace detail

} // namespace plat
