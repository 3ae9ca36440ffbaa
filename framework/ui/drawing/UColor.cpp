/*
 * Converts colours between 16-bit components and 8-bit RGB, HLS, HSV, text, binary and attribute
 * forms. The conversions meet at the three components: 8-bit input passes through fromByte into
 * the high byte, and the 8-bit read-outs shift it down again. One table of standard colours serves
 * the lookups by index and by key, and toString searches it before it falls back to hex digits.
 */
#include "framework/ui/drawing/UColor.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FTypesString.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/UIWizard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

CM_IMPLEMENT_CLASS(UColor, CmObject, 0)

namespace {

// key is the text form, compared exactly and with case; name is for display and gets translated;
// rgb is 0xRRGGBB.
struct StandardColor {
    const char* key;
    const char* name;
    uint32 rgb;
};

// gray5 and gray10 share one value, so that colour always prints as "gray5".
constexpr StandardColor kStandardColors[UColor::kStandardColorCount] = {
    {"black", "Black", 0x000000},
    {"white", "White", 0xFFFFFF},
    {"gray5", "Gray 5", 0xEBEBEB},
    {"gray10", "Gray 10", 0xEBEBEB},
    {"gray20", "Gray 20", 0xDEDEDE},
    {"gray30", "Gray 30", 0xC8C8C8},
    {"gray40", "Gray 40", 0xB4B4B4},
    {"gray50", "Gray 50", 0xA0A0A0},
    {"gray60", "Gray 60", 0x8C8C8C},
    {"gray70", "Gray 70", 0x787878},
    {"gray80", "Gray 80", 0x6E6E6E},
    {"gray90", "Gray 90", 0x505050},
    {"red", "Red", 0xFF0000},
    {"lightred", "Light Red", 0xFF7D7D},
    {"darkred", "Dark Red", 0x5A0000},
    {"green", "Green", 0x00FF00},
    {"lightgreen", "Light Green", 0x8CFF8C},
    {"darkgreen", "Dark Green", 0x005A00},
    {"blue", "Blue", 0x0000FF},
    {"lightblue", "Light Blue", 0x99C1FF},
    {"darkblue", "Dark Blue", 0x00005A},
    {"magenta", "Magenta", 0xFF00FF},
    {"lightmagenta", "Light Magenta", 0xFFA3FF},
    {"darkmagenta", "Dark Magenta", 0x700070},
    {"yellow", "Yellow", 0xFFFF00},
    {"lightyellow", "Light Yellow", 0xFFFFC8},
    {"darkyellow", "Dark Yellow", 0x646400},
    {"orange", "Orange", 0xFFA500},
    {"lightorange", "Light Orange", 0xFFD564},
    {"darkorange", "Dark Orange", 0x9F6700},
    {"gold", "Gold", 0xFFCC66},
    {"black50", "Black 50", 0x323232},
    {"black70", "Black 70", 0x464646},
};

// The display names, each translated on its first use and kept.
std::array<UTranslatableString, UColor::kStandardColorCount>& standardColorNames() {
    // Built on the first call in table order, so one index fits both arrays.
    static std::array<UTranslatableString, UColor::kStandardColorCount> names = [] {
        std::array<UTranslatableString, UColor::kStandardColorCount> made{};
        for (size_t i = 0; i < made.size(); i++)
            made[i] = {kStandardColors[i].name, false};
        return made;
    }();
    return names;
}

bool validIndex(int index) {
    return index >= 0 && index < UColor::kStandardColorCount;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One channel at angle x of the colour circle, in degrees: it rises from m1 to m2 over 0..60,
// stays at m2 up to 180, falls back until 240 and is m1 beyond. Callers shift the hue by 120
// either way, so one turn added or taken is enough. With m1 0 and m2 1, x 30 gives 0.5.
double hlsValue(double m1, double m2, double x) {
    if (x < 0) x += 360;
    if (x > 360) x -= 360;
    if (x < 60) return m1 + (m2 - m1) * x / 60;
    if (x < 180) return m2;
    if (x < 240) return m1 + (m2 - m1) * (240 - x) / 60;
    return m1;
}

// The low byte stays zero, so 255 becomes 0xFF00, not 0xFFFF. The mask wraps larger values: 256
// gives 0.
uint16 fromByte(int value) {
    return uint16((value & 0xFF) << 8);
}

} // namespace

// Works on all 16 bits, so the low byte can fill up: halfway from 0 to 0xFF00 is 0x7F80. The kinds
// of both ends are ignored; the result is an explicit colour.
UColor::UColor(const UColor& from, const UColor& to, float t) {
    auto mix = [t](uint16 a, uint16 b) {
        const float value = float(a) + (float(b) - float(a)) * t;
        // t outside 0..1 may leave the component range: clamp instead of wrapping.
        return uint16(std::clamp(int32(value), 0, 0xFFFF));
    };
    red = mix(from.red, to.red);
    green = mix(from.green, to.green);
    blue = mix(from.blue, to.blue);
}

UColor::UColor(const char* name, int standardIndex) {
    UIWizard* wizard = UIWizard::peekInstance();
    UIDescription* skin = wizard ? wizard->peekDescription() : nullptr;
    // The checks run left to right, so a missing name, wizard or skin is caught before the lookup,
    // and each of them leads to the standard colour.
    if (!name || !skin || !skin->getColor(name, *this)) setStandardColor(standardIndex);
}

void UColor::setRGB(uint32 rgb) {
    setComponents(fromByte(int(rgb >> 16)), fromByte(int(rgb >> 8)), fromByte(int(rgb)));
}

void UColor::setComponents(uint16 r, uint16 g, uint16 b) {
    kind = -1;
    red = r;
    green = g;
    blue = b;
}

void UColor::setStandardColor(int index) {
    setRGB(validIndex(index) ? kStandardColors[index].rgb : 0);
}

void UColor::toRGBColor(RGBColor& out) const {
    // Without a platform colour table a table kind answers black.
    if (kind >= 0) {
        out = RGBColor{};
        return;
    }
    out.red = red;
    out.green = green;
    out.blue = blue;
}

// Orange 0xFFA500 has max 1, min 0 and green 0.647: lightness 0.5, saturation 1 and hue 0.647 / 6,
// which come out as 127, 255 and 27. The results are truncated, so a trip through HLS can lose a
// step.
void UColor::getHLS(int& hue, int& lightness, int& saturation) const {
    const double r = (red >> 8) / 255.0, g = (green >> 8) / 255.0, b = (blue >> 8) / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    // Greys skip this block and keep hue and saturation 0; the divisions by d need a real
    // difference.
    if (max != min) {
        const double d = max - min;
        s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
        if (r == max)
            h = (g - b) / d;
        else if (g == max)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        // h counts sixths of a turn from red. It is negative when red is the largest and blue
        // exceeds green; adding a full turn brings it back into 0..1.
        h /= 6;
        if (h < 0) h += 1;
    }
    hue = int(h * 255);
    lightness = int(l * 255);
    saturation = int(s * 255);
}

void UColor::setHLS(int hue, int lightness, int saturation) {
    const double l = lightness / 255.0, s = saturation / 255.0;
    double r = l, g = l, b = l;
    // Without saturation the three channels stay at the lightness, and the hue has no effect.
    if (s != 0) {
        // m2 is the highest and m1 the lowest channel value, placed evenly around the lightness;
        // hlsValue picks a point between them for each channel.
        const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double m1 = 2 * l - m2;
        const double h = hue / 255.0 * 360;
        r = hlsValue(m1, m2, h + 120);
        g = hlsValue(m1, m2, h);
        b = hlsValue(m1, m2, h - 120);
    }
    red = fromByte(int(r * 255));
    green = fromByte(int(g * 255));
    blue = fromByte(int(b * 255));
}

void UColor::getHSV(int& hue, int& saturation, int& value) const {
    const int r = red >> 8, g = green >> 8, b = blue >> 8;
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    value = max;
    saturation = max ? int(float(max - min) * 255.f / float(max)) : 0;
    // max is at most 255, so a difference of 1 already gives a saturation of at least 1. Zero
    // therefore means grey, and m below is never zero.
    if (saturation == 0) {
        hue = 0;
        return;
    }
    const float m = float(max - min);
    float h;
    if (max == r)
        h = float(g - b) / m;
    else if (max == g)
        h = 2 + float(b - r) / m;
    else
        h = 4 + float(r - g) / m;
    if (h < 0) h += 6;
    hue = int(h / 6 * 255);
}

void UColor::setHSV(int hue, int saturation, int value) {
    if (saturation == 0) {
        red = green = blue = fromByte(value);
        return;
    }
    // Dividing by 256 keeps hue 255 in the last sector: 1530 / 256 is 5, while 255 would give 6. f
    // is the position inside the sector, p the lowest part, q the falling and t the rising one.
    // Hue 64 at full saturation and value 255 gives sector 1, f 0.5, p 0 and q 127, so red 127,
    // green 255, blue 0.
    const int sector = hue * 6 / 256;
    const double f = hue * 6 / 256.0 - sector;
    const int p = int(value * (1 - saturation / 255.0));
    const int q = int(value * (1 - f * saturation / 255.0));
    const int t = int(value * (1 - (1 - f) * saturation / 255.0));
    // Per sector, which of (v, p, q, t) becomes red, green and blue.
    static constexpr int kSectors[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    const int parts[4] = {value, p, q, t};
    const int* pick = kSectors[std::clamp(sector, 0, 5)];
    const int r = parts[pick[0]], g = parts[pick[1]], b = parts[pick[2]];
    red = fromByte(r);
    green = fromByte(g);
    blue = fromByte(b);
}

UColor& UColor::adjustLightness(float factor) {
    int h, l, s;
    getHLS(h, l, s);
    // Scaling cannot lift black off zero, so there the part of the factor above 1 is the new
    // lightness: 1.5 gives 127. The clamp in the next line keeps large factors from running past
    // white.
    l = (l == 0 && factor > 1) ? int((factor - 1) * 255) : int(float(l) * factor);
    setHLS(h, std::clamp(l, 0, 255), s);
    return *this;
}

UColor& UColor::invert() {
    if (kind == -1) {
        // 0xFF00 is the full value of a colour made from bytes, so such colours invert exactly:
        // 0x1200 becomes 0xED00 and back. Marker kinds are left as they are.
        red = uint16(0xFF00 - red);
        green = uint16(0xFF00 - green);
        blue = uint16(0xFF00 - blue);
    }
    return *this;
}

// The comparison covers the kind and all 16 bits. Components of 0xFF00 print as "white", but
// 0xFFFF each matches no entry and prints as "#FFFFFF".
void UColor::toString(FTypes::String& out) const {
    for (const StandardColor& entry : kStandardColors)
        if (*this == UColor(entry.rgb)) {
            out = entry.key;
            return;
        }
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(red >> 8), unsigned(green >> 8), unsigned(blue >> 8));
    out = text;
}

bool UColor::fromString(const char* text, UColor& out) {
    if (!text || !*text) return false;
    // Text starting with '#' but of another length falls through to the key search and fails
    // there, since no key starts that way.
    if (text[0] == '#' && std::strlen(text) == 7) {
        int parts[3] = {0, 0, 0};
        for (int i = 0; i < 3; i++) {
            const int high = hexDigit(text[1 + 2 * i]), low = hexDigit(text[2 + 2 * i]);
            // Parsing stops at the first bad digit and the remaining parts stay 0: "#12G456" gives
            // red 0x12, green and blue 0.
            if (high < 0) break;
            // A single leading digit is a number of its own, as a two-digit field read takes it.
            if (low < 0) {
                parts[i] = high;
                break;
            }
            parts[i] = high * 16 + low;
        }
        out.setComponents(fromByte(parts[0]), fromByte(parts[1]), fromByte(parts[2]));
        return true;
    }
    for (const StandardColor& entry : kStandardColors)
        if (std::strcmp(text, entry.key) == 0) {
            out.setRGB(entry.rgb);
            return true;
        }
    return false;
}

const char* UColor::getStandardColorName(int index) {
    return validIndex(index) ? standardColorNames()[size_t(index)].getText() : "Unknown Color";
}

const char* UColor::getStandardColorKey(int index) {
    return validIndex(index) ? kStandardColors[index].key : nullptr;
}

bool UColor::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    uint16 r = 0, b = 0, g = 0;
    const bool ok = stream && stream->readInt16u(&r) && stream->readInt16u(&b) && stream->readInt16u(&g);
    // Also runs after a failed read: components the chain did not reach become 0, and the colour
    // becomes explicit.
    setComponents(r, g, b);
    return archive.finishMembers(ok);
}

bool UColor::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    const bool ok = stream && stream->writeInt16u(red) && stream->writeInt16u(blue) && stream->writeInt16u(green);
    return archive.finishMembers(ok);
}

// The full 16-bit components are stored, but not the kind; loadAttributes leaves the kind it
// finds.
bool UColor::storeAttributes(FAttributes& attributes) {
    attributes.setInt("Red", red);
    attributes.setInt("Green", green);
    attributes.setInt("Blue", blue);
    return true;
}

bool UColor::loadAttributes(FAttributes& attributes) {
    attributes.getInt("Red", red);
    attributes.getInt("Green", green);
    attributes.getInt("Blue", blue);
    return true;
}
