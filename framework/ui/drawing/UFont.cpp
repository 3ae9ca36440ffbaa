#include "framework/ui/drawing/UFont.h"

#include "platform/PlatGraphics.h"

#include <cstring>
#include <memory>
#include <vector>

CM_IMPLEMENT_CLASS(UFont, CmObject, 0)

namespace {

constexpr const char* kThemeFontNames[] = {"System", "Geneva", "Helvetica", "Courier", "Times", "Symbol"};

// Main thread only; owns the layouts.
std::vector<std::unique_ptr<UTextLayout>>& layouts() {
    static std::vector<std::unique_ptr<UTextLayout>> list;
    return list;
}

struct StandardFonts {
    bool looked = false;
    std::string names[UFontTable::kStandardCount];
    int32 ids[UFontTable::kStandardCount] = {};
};

StandardFonts& standardFonts() {
    static StandardFonts table;
    return table;
}

float component(uint16 value) {
    return float(value >> 8) / 255.f;
}

} // namespace

double UTextLayout::getTrailingEdge() const {
    return plat::measureText(fontId, size, uint32(uint16(style)), textUnits, textCount);
}

void UTextLayout::draw(plat::Context& context, double x, double y) const {
    const float rgba[4] = {component(color.red), component(color.green), component(color.blue), 1.f};
    context.showText(fontId, size, uint32(uint16(style)), rgba, textUnits, textCount, x, y);
}

UFont::UFont(const UFont& other)
    : CmObject(other), size(other.size), style(other.style), mode(other.mode), scale(other.scale),
      encodingOptions(other.encodingOptions), color(other.color), metrics(other.metrics), fontId(other.fontId),
      name(other.name) {}

UFont& UFont::operator=(const UFont& other) {
    size = other.size;
    style = other.style;
    mode = other.mode;
    scale = other.scale;
    encodingOptions = other.encodingOptions;
    color = other.color;
    metrics = other.metrics;
    fontId = other.fontId;
    name = other.name;
    return *this;
}

void UFont::setColor(const UColor& value) {
    color.kind = value.kind;
    color.red = value.red;
    color.green = value.green;
    color.blue = value.blue;
}

void UFont::setFont(int32 id, const char* fontName) {
    fontId = id;
    name = fontName ? fontName : "";
    metrics.reset();
}

void UFont::setFace(const char* fontName) {
    setFont(plat::findFont(fontName), fontName);
}

void UFont::resolveDefault() {
    if (fontId != 0) return;
    fontId = UFontTable::getDefaultFontId();
    name = UFontTable::getDefaultFontName();
}

const UFont::Metrics* UFont::getMetrics() {
    if (!metrics) {
        resolveDefault();
        Metrics read;
        if (!plat::getFontMetrics(fontId, read)) return nullptr;
        metrics = read;
    }
    return &*metrics;
}

UTextLayout* UFont::getTextLayout() {
    resolveDefault();
    for (const auto& layout : layouts())
        if (layout->matches(fontId, size, style, color)) return layout.get();
    layouts().push_back(std::make_unique<UTextLayout>(fontId, size, style, color));
    return layouts().back().get();
}

int32 UFont::getThemeFontIndex(const char* fontName) {
    if (!fontName) return -1;
    for (int32 i = 0; i < 6; ++i)
        if (std::strcmp(kThemeFontNames[i], fontName) == 0) return i;
    return -1;
}

const char* UFont::getThemeFontName(int32 index) {
    return index >= 0 && index < 6 ? kThemeFontNames[index] : nullptr;
}

void UFont::releaseLayouts() {
    layouts().clear();
}

void UFontTable::initStandardFonts() {
    StandardFonts& table = standardFonts();
    const std::string names[kStandardCount] = {plat::themeFontName(), "Geneva", "Helvetica", "Courier",
                                               "Times Roman",         "Symbol", "Osaka"};
    for (int32 i = 0; i < kStandardCount; ++i) {
        table.names[i] = names[i];
        table.ids[i] = plat::findFont(names[i].c_str());
    }
    table.looked = true;
}

int32 UFontTable::getStandardFont(int32 index) {
    if (!standardFonts().looked) initStandardFonts();
    return index >= 0 && index < kStandardCount ? standardFonts().ids[index] : 0;
}

const char* UFontTable::getStandardFontName(int32 index) {
    if (!standardFonts().looked) initStandardFonts();
    return index >= 0 && index < kStandardCount ? standardFonts().names[index].c_str() : "";
}

int32 UFontTable::getDefaultFontId() {
    return getStandardFont(kTheme);
}

const char* UFontTable::getDefaultFontName() {
    return getStandardFontName(kTheme);
}
