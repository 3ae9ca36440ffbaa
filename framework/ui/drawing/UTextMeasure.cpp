#include "framework/ui/drawing/UTextMeasure.h"

#include "framework/ui/application/ULanguage.h"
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
    m.encoding = ULanguage::get().getLanguage() == ULanguage::kJapanese ? plat::kEncodingShiftJIS_X0213
                                                                        : plat::kEncodingMacRoman;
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
    if (m.buffer.size() < n) m.buffer.resize(n);
    if (symbolFont) {
        for (size_t i = 0; i < n; ++i)
            m.buffer[i] = uint16(0xF000 + uint8(text[i]));
        units = m.buffer.data();
        count = n;
        return true;
    }
    plat::UText* converted = plat::UText::createFromBytes(text, n, m.encoding);
    if (!converted) return false;
    // One unit per byte at most for both encodings; the buffer never shrinks.
    if (m.buffer.size() < converted->length()) m.buffer.resize(converted->length());
    std::copy_n(converted->units(), converted->length(), m.buffer.begin());
    count = converted->length();
    units = m.buffer.data();
    converted->release();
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
        eraseRect(FTypes::Rect(point.x, point.y + metrics.descent - metrics.height - 1, point.x + width,
                               point.y + metrics.descent + 1));
    }
    if (!convertText(text)) return;
    if (context) {
        context->setShouldAntialias(true);
        textLayout->draw(*context, point.x, point.y);
        context->setShouldAntialias(contextState->antialias);
    }
    textLayout->setText(nullptr, 0);
}

void UPhysicalDrawDevice::drawChar(char c, const FTypes::Point& point) {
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
    prepareText();
    const UFont::Metrics* metrics = font.getMetrics();
    if (!metrics) return;
    const double size = font.getSize();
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
        baseline.y = rect.top + metrics.ascent + (rect.bottom - rect.top - (metrics.ascent + metrics.descent)) / 2;
        break;
    }
    drawString(text, baseline);
}
