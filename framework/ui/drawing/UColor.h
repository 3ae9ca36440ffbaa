#pragma once

#include "framework/object/CmObject.h"

namespace FTypes {
class String;
}

// The platform's record of a colour: three 16-bit components.
struct RGBColor {
    uint16 red = 0;
    uint16 green = 0;
    uint16 blue = 0;
};

// The colour value of the toolkit: three 16-bit components. A colour made from 8-bit values
// keeps each in the high byte of its component, and every 8-bit read-out takes the high byte.
// kind -1 is an explicit colour; other negative kinds are owners' markers for "no colour yet";
// kinds >= 0 would index a platform colour table and are never made here.
class UColor : public CmObject {
    CM_DECLARE_CLASS(UColor, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UColor)
public:
    static constexpr int32 kStandardColorCount = 33;

    int16 kind = -1;
    uint16 red = 0;
    uint16 green = 0;
    uint16 blue = 0;

    UColor() = default;
    UColor(uint16 r, uint16 g, uint16 b) : red(r), green(g), blue(b) {}
    // Each 8-bit part of 0xRRGGBB becomes the high byte of its component; higher bits are ignored.
    explicit UColor(uint32 rgb) { setRGB(rgb); }
    explicit UColor(int standardIndex) { setStandardColor(standardIndex); }
    // from + (to - from) x t per component, truncated toward zero.
    UColor(const UColor& from, const UColor& to, float t);
    // The current skin's colour of that name when there is one, else the standard colour.
    UColor(const char* name, int standardIndex);
    UColor(const UColor& other)
        : CmObject(other), kind(other.kind), red(other.red), green(other.green), blue(other.blue) {}
    UColor& operator=(const UColor& other) {
        kind = other.kind;
        red = other.red;
        green = other.green;
        blue = other.blue;
        return *this;
    }

    // Kinds must match; for negative kinds the components decide, for table kinds the index alone.
    bool operator==(const UColor& other) const {
        return kind == other.kind && (kind >= 0 || (red == other.red && green == other.green && blue == other.blue));
    }
    // Two colours sharing a marker kind (below -1) are never different by it.
    bool operator!=(const UColor& other) const {
        if (kind == other.kind && kind < -1) return false;
        return !(*this == other);
    }

    // 0xRRGGBB from the high bytes of the components.
    uint32 getRGB() const { return (uint32(red >> 8) << 16) | (uint32(green >> 8) << 8) | uint32(blue >> 8); }
    void setRGB(uint32 rgb);
    void setComponents(uint16 r, uint16 g, uint16 b);
    // Callers pass 0..32; another index gives black.
    void setStandardColor(int index);
    void setRGBColor(const RGBColor& rgb) { setComponents(rgb.red, rgb.green, rgb.blue); }
    void toRGBColor(RGBColor& out) const;

    // Each 0..255; hue 255 is a full turn. The setters leave the kind alone.
    void getHLS(int& hue, int& lightness, int& saturation) const;
    void setHLS(int hue, int lightness, int saturation);
    void getHSV(int& hue, int& saturation, int& value) const;
    void setHSV(int hue, int saturation, int value);
    UColor& adjustLightness(float factor);
    UColor& invert();

    // The key of the first equal standard colour, else "#RRGGBB".
    void toString(FTypes::String& out) const;
    // "#RRGGBB" (seven characters, never fails) or a standard key; false leaves out unchanged.
    static bool fromString(const char* text, UColor& out);
    // The translated display name; "Unknown Color" outside 0..32.
    static const char* getStandardColorName(int index);
    // The key of a standard colour, null outside 0..32.
    static const char* getStandardColorKey(int index);

    // Binary form: red, blue, green as unsigned 16-bit values.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
};
