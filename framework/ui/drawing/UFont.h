#pragma once

#include "framework/ui/drawing/UColor.h"
#include "platform/PlatFonts.h"

#include <cstddef>
#include <optional>
#include <string>

namespace plat {
class Context;
}

// One run of text in one font, size, style and colour: what measures and draws the UTF-16 text
// it is pointed at. Layouts live in a module-wide list, shared by every font with the same
// attributes.
class UTextLayout {
public:
    UTextLayout(int32 fontId, int32 size, int16 style, const UColor& color)
        : fontId(fontId), size(size), style(style), color(color) {}

    bool matches(int32 id, int32 pointSize, int16 styleBits, const UColor& textColor) const {
        return fontId == id && size == pointSize && style == styleBits && color == textColor;
    }
    void setText(const uint16* units, size_t count) {
        textUnits = units;
        textCount = count;
    }
    size_t getTextLength() const { return textCount; }
    const uint16* getText() const { return textUnits; }
    // The trailing edge of the text after it, in pixels.
    double getTrailingEdge() const;
    // Baseline from (x, y).
    void draw(plat::Context& context, double x, double y) const;

private:
    int32 fontId;
    int32 size;
    int16 style;
    UColor color;
    const uint16* textUnits = nullptr;
    size_t textCount = 0;
};

// A copyable font description: size, style bits, text mode, scale, encoding options, colour,
// cached metrics, font id and name.
class UFont : public CmObject {
    CM_DECLARE_CLASS(UFont, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFont)
public:
    enum : int16 { kBold = 1, kItalic = 2, kUnderline = 4, kCondensed = 0x10, kExtended = 0x20 };
    enum : int16 { kTransparent = 0, kOpaque = 1 };
    enum : int32 { kSymbolEncoding = 2 };
    using Metrics = plat::FontMetrics;

    UFont() = default;
    UFont(const UFont& other);
    UFont& operator=(const UFont& other);

    int32 getSize() const { return size; }
    void setSize(int value) { size = value; }
    int16 getStyle() const { return style; }
    void setStyle(int value) { style = int16(value); }
    void setMode(int value) { mode = int16(value); }
    int16 getMode() const { return mode; }
    float getScale() const { return scale; }
    void setScale(float value) { scale = value; }
    int32 getEncodingOptions() const { return encodingOptions; }
    void setEncodingOptions(int32 value) { encodingOptions = value; }
    bool isSymbolFont() const { return (encodingOptions & kSymbolEncoding) != 0; }
    // Copies the components; the member's identity and count stay.
    void setColor(const UColor& value);
    const UColor& getColor() const { return color; }
    UColor& getColor() { return color; }

    int32 getFontId() const { return fontId; }
    const char* getName() const { return name.c_str(); }
    // Sets id and name and drops the cached metrics and layout.
    void setFont(int32 id, const char* fontName);
    // The face of that name, or of the font table's default when none matches.
    void setFace(const char* fontName);

    // Per point of size, made on first use from the face (null when there is no face).
    const Metrics* getMetrics();
    // Replaces the cached metrics (a face's metrics known beforehand).
    void setMetrics(const Metrics& value) { metrics = value; }

    // The layout of the module-wide list with this font's attributes, made when missing; id 0
    // takes the font table's default font first.
    UTextLayout* getTextLayout();

    // The theme font table: "System" 0, "Geneva" 1, "Helvetica" 2, "Courier" 3, "Times" 4,
    // "Symbol" 5.
    static int32 getThemeFontIndex(const char* fontName);
    static const char* getThemeFontName(int32 index);

    // Forgets every layout of the module-wide list.
    static void releaseLayouts();

private:
    void resolveDefault();

    int32 size = 12;
    int16 style = 0;
    int16 mode = kTransparent;
    float scale = 1.f;
    int32 encodingOptions = 0;
    UColor color{0};
    std::optional<Metrics> metrics;
    int32 fontId = 0;
    std::string name;
};

// The standard fonts of the system and the default one.
class UFontTable {
public:
    enum : int32 { kTheme = 0, kGeneva, kHelvetica, kCourier, kTimes, kSymbol, kOsaka, kStandardCount };

    // Looks the standard fonts up (the theme font, "Geneva", "Helvetica", "Courier", "Times Roman",
    // "Symbol", "Osaka") and remembers their font numbers.
    static void initStandardFonts();
    // 0 for a font not found.
    static int32 getStandardFont(int32 index);
    static const char* getStandardFontName(int32 index);
    // The theme font, looked up when needed.
    static int32 getDefaultFontId();
    static const char* getDefaultFontName();
};
