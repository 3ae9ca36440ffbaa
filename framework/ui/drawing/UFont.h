#pragma once

#include "framework/ui/drawing/UColor.h"
#include "platform/PlatFonts.h"

#include <cstddef>
#include <memory>
#include <string>

namespace plat {
class Context;
}

// One run of text in one font, size, style and colour: what measures and draws the UTF-16 text
// it is pointed at. Layouts live in a module-wide cache, one per distinct size, style, name and
// colour, for the life of the program.
class UTextLayout {
public:
    UTextLayout(int32 fontId, const char* name, int32 size, int16 style, const UColor& color)
        : fontId(fontId), name(name ? name : ""), size(size), style(style), color(color) {}
    UTextLayout(const UTextLayout&) = delete;
    UTextLayout& operator=(const UTextLayout&) = delete;

    bool matches(const char* fontName, int32 pointSize, int16 styleBits, const UColor& textColor) const;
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
    std::string name;
    int32 size;
    int16 style;
    UColor color;
    const uint16* textUnits = nullptr;
    size_t textCount = 0;
};

// A copyable font value: size, style bits, text mode, scale, encoding options, colour, shared
// metrics, font id and name.
class UFont : public CmObject {
    CM_DECLARE_CLASS(UFont, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFont)
public:
    enum : int16 { kBold = 1, kItalic = 2, kUnderline = 4, kCondensed = 0x10, kExtended = 0x20 };
    enum : int16 { kTransparent = 0, kOpaque = 1 };
    enum : int32 { kSymbolEncoding = 2 };
    enum : int32 { kThemeFontCount = 6 };
    // Per point of size, in the order the platform gives them.
    using Metrics = plat::FontMetrics;

    UFont() = default;
    UFont(const UFont& other);
    UFont(const UFont& other, int32 size);
    UFont(int32 fontId, const char* name, int32 size, int16 style, int16 mode, float scale);
    // Theme indices of 6 or more count as 0; the metrics are made at once.
    UFont(int32 themeIndex, int32 size, int16 style, int16 mode, float scale);
    UFont& operator=(const UFont& other);

    // Same font id; nothing else is compared.
    bool operator==(const UFont& other) const { return fontId == other.fontId; }

    int32 getSize() const { return size; }
    void setSize(int value) { size = value; }
    int16 getStyle() const { return style; }
    void setStyle(int value) { style = int16(value); }
    void addStyle(int bits) { style = int16(style | bits); }
    void removeStyle(int bits) { style = int16(style & ~bits); }
    void setMode(int value) { mode = int16(value); }
    int16 getMode() const { return mode; }
    float getScale() const { return scale; }
    void setScale(float value) { scale = value; }
    // Bit 2: a symbol font, whose bytes are drawn as they are.
    int32 getEncodingOptions() const { return encodingOptions; }
    void setEncodingOptions(int32 value) { encodingOptions = value; }
    bool isSymbolFont() const { return (encodingOptions & kSymbolEncoding) != 0; }
    // Copies the components; the member's identity and count stay.
    void setColor(const UColor& value);
    const UColor& getColor() const { return color; }
    UColor& getColor() { return color; }

    int32 getFontId() const { return fontId; }
    const char* getName() const { return name.c_str(); }
    // Sets id and name and drops the shared metrics.
    void setFontID(int32 id, const char* fontName);
    void setFont(int32 id, const char* fontName) { setFontID(id, fontName); }
    // The face of that name (id 0 when the machine has none).
    void setFace(const char* fontName);
    // Id and name of the theme font table of the user's language; new metrics.
    void setThemeFont(int32 themeIndex);

    // Made on first use from the face and shared by copies (null when there is no face).
    const Metrics* getMetrics();
    // Replaces the metrics (a face's metrics known beforehand).
    void setMetrics(const Metrics& value) { metrics = std::make_shared<const Metrics>(value); }

    // The layout of the module-wide cache for this font, made when missing; id 0 takes the font
    // table's default font first.
    UTextLayout* getTextLayout();

    // "System" 0, "Geneva" 1, "Helvetica" 2, "Courier" 3, "Times" 4, "Symbol" 5, else -1.
    static int32 findThemeFontIndex(const char* fontName);
    static int32 getThemeFontIndex(const char* fontName) { return findThemeFontIndex(fontName); }
    static const char* getThemeFontName(int32 index);
    // Gives the theme font tables the ids of the installed fonts of their names.
    static void initThemeFonts();
    // Id and name of a theme table entry of the user's language (index 6 or more counts as 0).
    static int32 getThemeFontId(int32 index);
    static const char* getThemeFontFace(int32 index);

    // Forgets every layout of the cache; the number it held.
    static void releaseLayouts();
    static int32 countLayouts();

private:
    int32 size = 12;
    int16 style = 0;
    int16 mode = kTransparent;
    float scale = 1.f;
    int32 encodingOptions = 0;
    UColor color{0};
    std::shared_ptr<const Metrics> metrics;
    int32 fontId = 0;
    std::string name;
};

// A font with a stored name: the entry of the font table and the archived form of a font.
class UFontDesc : public UFont {
    CM_DECLARE_CLASS(UFontDesc, UFont)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFontDesc)
public:
    UFontDesc() = default;
    UFontDesc(const UFontDesc& other) = default;
    UFontDesc(int32 fontId, const char* name);

    const char* getStoredName() const { return storedName.c_str(); }

    // Another font of the same name, byte for byte.
    bool isEqual(const CmObject* other) const override;
    // Byte-wise order of the names; -1 against what is not a font.
    int32 compare(const CmObject* other) const override;
    // Font id, then the stored name.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

private:
    std::string storedName;
};
