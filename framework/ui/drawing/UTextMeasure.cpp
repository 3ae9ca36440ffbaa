/*
 * Turns UTF-8 text into UTF-16 units, and measures and draws it through a device's text layout.
 * The free measure functions set their font on one shared offscreen, made at first need, and then
 * ask it like any other device. Inside a device the order is fixed: prepareText fetches the
 * layout, convertText fills it, the layout is drawn or measured, and its text is taken out again.
 * All conversions share one buffer, so each one overwrites the units of the one before.
 */
#include "framework/ui/drawing/UTextMeasure.h"

#include "framework/foundation/FUtf8.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Module-wide, main thread only: one converter encoding, one buffer that only grows, and one
// measuring offscreen with its bitmap.
struct TextMeasuring {
    bool converterMade = false;
    uint32 encoding = 0;
    std::vector<uint16> buffer;
    UBitmap* bitmap = nullptr;
    UOffscreen* offscreen = nullptr;
};

TextMeasuring& measuring() {
    static TextMeasuring values;
    return values;
}

void createConverter() {
    TextMeasuring& m = measuring();
    if (m.converterMade) return;
    m.encoding = plat::kEncodingUTF8;
    m.converterMade = true;
}

UOffscreen& measuringOffscreen() {
    createMeasuringOffscreen();
    return *measuring().offscreen;
}

constexpr int32 kWidthLimit = 32767;

} // namespace

void createMeasuringOffscreen() {
    TextMeasuring& m = measuring();
    createConverter();
    if (m.offscreen) return;
    m.bitmap = new UBitmap(UPoint(500, 100));
    m.offscreen = new UOffscreen(m.bitmap);
}

bool hasMeasuringOffscreen() {
    return measuring().offscreen != nullptr;
}

// The offscreen goes before the bitmap it was built on. The buffer stays, and the next measuring
// makes the converter and offscreen anew.
void releaseTextMeasuring() {
    TextMeasuring& m = measuring();
    if (m.offscreen) m.offscreen->release();
    if (m.bitmap) m.bitmap->release();
    m.offscreen = nullptr;
    m.bitmap = nullptr;
    m.converterMade = false;
    m.encoding = 0;
}

uint32 getTextConverterEncoding() {
    return measuring().converterMade ? measuring().encoding : 0;
}

bool convertUIText(const char* text, bool symbolFont, const uint16*& units, size_t& count) {
    createConverter();
    TextMeasuring& m = measuring();
    const size_t n = text ? std::strlen(text) : 0;
    // One unit per byte at most: a four-byte sequence gives two; the buffer never shrinks.
    if (m.buffer.size() < n) m.buffer.resize(n);
    units = m.buffer.data();
    count = 0;
    // Read as unsigned, since a byte such as 0xB7 must give 0xF0B7; as a negative char it would
    // land below 0xF000.
    const auto* bytes = reinterpret_cast<const uint8*>(text);
    if (symbolFont) {
        for (size_t i = 0; i < n; ++i)
            m.buffer[count++] = uint16(0xF000 + bytes[i]);
        return true;
    }
    for (size_t i = 0; i < n;) {
        size_t length = 0;
        uint32 code = FUtf8::decode(text + i, n - i, length);
        // Stepping over one byte keeps the loop moving and lets decoding resume at the next byte.
        if (length == 0) code = 0xFFFD, length = 1;
        // Code points past 16 bits become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D
        // and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            m.buffer[count++] = uint16(0xD800 + (code >> 10));
            m.buffer[count++] = uint16(0xDC00 + (code & 0x3FF));
        } else {
            m.buffer[count++] = uint16(code);
        }
        i += length;
    }
    return true;
}

int32 measureStringWidth(const UFont& font, const char* text) {
    if (!text || !*text) return 0;
    UOffscreen& offscreen = measuringOffscreen();
    offscreen.setFont(font);
    return offscreen.getStringWidth(text);
}

void measureFontMetrics(const UFont& font, UFontMetrics& out) {
    UOffscreen& offscreen = measuringOffscreen();
    offscreen.setFont(font);
    offscreen.getFontMetrics(out);
}

int32 measureStringBounds(const UFont& font, const char* text, FTypes::Rect& out) {
    UOffscreen& offscreen = measuringOffscreen();
    offscreen.setFont(font);
    return offscreen.getStringBounds(text, out);
}

// --- the device's text operations ---

void UPhysicalDrawDevice::setFont(const UFont& value) {
    font = value;
    // The layout is fetched only when text is next prepared, so several font changes in a row cost
    // one lookup.
    fontChanged = true;
}

bool UPhysicalDrawDevice::prepareText() {
    if (!applyClip()) return false;
    if (fontChanged || !textLayout) {
        textLayout = font.getTextLayout();
        fontChanged = false;
    }
    applyShadow();
    return true;
}

bool UPhysicalDrawDevice::convertText(const char* text) {
    createConverter();
    if (!textLayout) return false;
    const uint16* units = nullptr;
    size_t count = 0;
    if (!convertUIText(text, font.isSymbolFont(), units, count)) return false;
    textLayout->setText(units, count);
    return true;
}

void UPhysicalDrawDevice::drawString(const char* text, const FTypes::Point& point) {
    if (!text || !prepareText()) return;
    if (font.getMode() == UFont::kOpaque) {
        const int32 width = getStringWidth(text);
        UFontMetrics metrics;
        getFontMetrics(metrics);
        // For a baseline at 100, ascent 12 and descent 3, the erased area runs from 87 to 104, one
        // more than the text height at either end.
        eraseRect(FTypes::Rect(point.x, point.y + metrics.descent - metrics.height - 1, point.x + width,
                               point.y + metrics.descent + 1));
    }
    // Must follow the opaque branch, because getStringWidth empties the layout when it is done.
    if (!convertText(text)) return;
    if (context) {
        context->setShouldAntialias(true);
        textLayout->draw(*context, point.x, point.y);
        // Text is drawn antialiased whatever the device's own setting, which is put back here.
        context->setShouldAntialias(contextState->antialias);
    }
    textLayout->setText(nullptr, 0);
}

void UPhysicalDrawDevice::drawChar(char c, const FTypes::Point& point) {
    // A byte of 0x80 or above is no whole sequence alone, so outside symbol fonts it shows as
    // U+FFFD.
    const char text[2] = {c, 0};
    drawString(text, point);
}

int32 UPhysicalDrawDevice::getStringWidth(const char* text) {
    if (!text || !prepareText() || !convertText(text)) return 0;
    const double edge = textLayout->getTrailingEdge();
    textLayout->setText(nullptr, 0);
    // Wider texts keep the largest width instead of wrapping negative.
    return int32(std::min<double>(std::lround(edge), kWidthLimit));
}

void UPhysicalDrawDevice::getFontMetrics(UFontMetrics& out) {
    // The result is not needed: the numbers come from the font, even where nothing can be drawn.
    prepareText();
    const UFont::Metrics* metrics = font.getMetrics();
    if (!metrics) return;
    const double size = font.getSize();
    // The font's metrics are per unit of size and are cut to whole numbers: an ascent of 0.77 at
    // size 12 is 9.24 and gives 9. The sign is dropped, and the height leaves out the leading.
    out.ascent = int32(std::abs(metrics->ascent) * size);
    out.descent = int32(std::abs(metrics->descent) * size);
    out.leading = int32(std::abs(metrics->leading) * size);
    out.height = out.ascent + out.descent;
}

int32 UPhysicalDrawDevice::getStringBounds(const char* text, FTypes::Rect& out) {
    UFontMetrics metrics;
    getFontMetrics(metrics);
    const int32 width = getStringWidth(text);
    out = FTypes::Rect(0, 0, width, metrics.height);
    return metrics.height;
}

void UPhysicalDrawDevice::drawStringInRect(const char* text, const FTypes::Rect& rect, int32 alignment, int32 margin) {
    if (!text) return;
    UFontMetrics metrics;
    getFontMetrics(metrics);
    const int32 width = getStringWidth(text);
    FTypes::Point baseline;
    // The low four bits choose the horizontal place: 1 left, 2 right, otherwise centred, where the
    // margin is ignored and text wider than the rectangle sticks out on both sides.
    switch (alignment & 0x0F) {
    case 1:
        baseline.x = rect.left + margin;
        break;
    case 2:
        baseline.x = rect.right - width - margin;
        break;
    default:
        baseline.x = rect.left + (rect.right - rect.left - width) / 2;
        break;
    }
    switch (alignment & 0xF0) {
    case 0x10:
        baseline.y = rect.top + metrics.ascent - metrics.descent + 1;
        break;
    case 0x20:
        baseline.y = rect.bottom;
        break;
    default:
        // In a rectangle from 0 to 40, ascent 12 and descent 3 leave 25 spare; half of that is 12,
        // so the baseline is 24.
        baseline.y = rect.top + metrics.ascent + (rect.bottom - rect.top - (metrics.ascent + metrics.descent)) / 2;
        break;
    }
    drawString(text, baseline);
}
