/*
 * Keeps font values and turns them into layouts that measure and draw text. Setting a font's id
 * and name drops its shared metrics, which getMetrics reads again when next asked. getTextLayout
 * finds or adds the matching layout in a module-wide cache, and the caller gives it text before
 * measuring or drawing. Theme indices go through a Western and a Japanese table, whose ids are
 * filled from UFontTable on first use. Font id 0 falls back to that table's default font.
 */
#include "framework/ui/drawing/UFont.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FTerminator.h"
#include "framework/object/FString.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/drawing/UFontTable.h"
#include "platform/PlatGraphics.h"

#include <cstring>
#include <vector>

CM_IMPLEMENT_CLASS(UFont, CmObject, 0)
CM_IMPLEMENT_CLASS(UFontDesc, UFont, 0)

namespace {

// The order gives the theme index that both tables below share. These are look-up names, not
// faces: "Times" is index 4, whose Western face is "Times Roman".
constexpr const char* kThemeFontNames[] = {"System", "Geneva", "Helvetica", "Courier", "Times", "Symbol"};

struct ThemeFont {
    int32 id;
    const char* name;
};
// Filled with the ids of the installed fonts by initThemeFonts.
ThemeFont westernThemeFonts[UFont::kThemeFontCount] = {{0, "Chicago"},  {3, "Geneva"},       {21, "Helvetica"},
                                                       {22, "Courier"}, {20, "Times Roman"}, {23, "Symbol"}};
ThemeFont japaneseThemeFonts[UFont::kThemeFontCount] = {{0, "Osaka"}, {0, "Osaka"}, {0, "Osaka"},
                                                        {0, "Osaka"}, {0, "Osaka"}, {23, "Symbol"}};
bool themeFontsInitialised = false;

// The language is read on each call, so a change of language takes effect at the next look-up. An
// index outside 0 to 5 becomes 0: 7 and -1 both give the first entry.
ThemeFont& themeFont(int32 index) {
    if (!themeFontsInitialised) UFont::initThemeFonts();
    if (index < 0 || index >= UFont::kThemeFontCount) index = 0;
    const bool japanese = ULanguage::get().getLanguage() == ULanguage::kJapanese;
    return (japanese ? japaneseThemeFonts : westernThemeFonts)[index];
}

// Main thread only; the cache owns its layouts for the life of the program.
std::vector<std::unique_ptr<UTextLayout>>& layouts() {
    static std::vector<std::unique_ptr<UTextLayout>> list;
    return list;
}

FTerminator fontTableTerminator(UFontTable::deleteInstance, "UFontTable");

// Only the high byte counts: 0xFFFF gives 255 / 255 = 1, 0x8000 gives 128 / 255, about 0.5, and
// 0x00FF gives 0.
float component(uint16 value) {
    return float(value >> 8) / 255.f;
}

} // namespace

// The font id is not compared, so fonts that agree in name, size, style and colour share a layout.
// fontName must not be null.
bool UTextLayout::matches(const char* fontName, int32 pointSize, int16 styleBits, const UColor& textColor) const {
    return size == pointSize && style == styleBits && name == fontName && color == textColor;
}

double UTextLayout::getTrailingEdge() const {
    // Going through uint16 keeps a negative style from spreading its sign bit into the upper half:
    // -1 becomes 0xFFFF, not 0xFFFFFFFF.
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

UFont::UFont(const UFont& other, int32 pointSize) : UFont(other) {
    size = pointSize;
}

UFont::UFont(int32 id, const char* fontName, int32 pointSize, int16 styleBits, int16 textMode, float fontScale)
    : size(pointSize), style(styleBits), mode(textMode), scale(fontScale), fontId(id), name(fontName ? fontName : "") {}

UFont::UFont(int32 themeIndex, int32 pointSize, int16 styleBits, int16 textMode, float fontScale)
    : size(pointSize), style(styleBits), mode(textMode), scale(fontScale) {
    setThemeFont(themeIndex);
}

UFont& UFont::operator=(const UFont& other) {
    size = other.size;
    style = other.style;
    mode = other.mode;
    scale = other.scale;
    encodingOptions = other.encodingOptions;
    setColor(other.color);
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

void UFont::setFontID(int32 id, const char* fontName) {
    fontId = id;
    name = fontName ? fontName : "";
    // The metrics belong to the old face; the reset drops only this font's share, and copies made
    // earlier keep theirs.
    metrics.reset();
}

void UFont::setFace(const char* fontName) {
    setFontID(plat::findFont(fontName), fontName);
}

void UFont::setThemeFont(int32 themeIndex) {
    const ThemeFont& entry = themeFont(themeIndex);
    setFontID(entry.id, entry.name);
    getMetrics();
}

// A failed read is not remembered, so a later call tries again. Only id 0 borrows the default
// font's metrics; another id without metrics yields null.
const UFont::Metrics* UFont::getMetrics() {
    if (!metrics) {
        Metrics read;
        if (!plat::getFontMetrics(fontId, read)) {
            const UFontDesc* fallback = fontId == 0 ? UFontTable::getInstance()->getDefaultFont() : nullptr;
            if (!fallback || !plat::getFontMetrics(fallback->getFontId(), read)) return nullptr;
        }
        metrics = std::make_shared<const Metrics>(read);
    }
    return metrics.get();
}

UTextLayout* UFont::getTextLayout() {
    // This changes the font itself: it takes the default font's id and name before the search, and
    // its metrics are dropped.
    if (fontId == 0) {
        if (const UFontDesc* fallback = UFontTable::getInstance()->getDefaultFont())
            setFontID(fallback->getFontId(), fallback->getName());
    }
    for (const auto& layout : layouts())
        if (layout->matches(name.c_str(), size, style, color)) return layout.get();
    // unique_ptr keeps each layout at its address while the vector grows. Equal fonts get the same
    // layout, so its text must be set again before each use; another user may have replaced it.
    layouts().push_back(std::make_unique<UTextLayout>(fontId, name.c_str(), size, style, color));
    return layouts().back().get();
}

int32 UFont::findThemeFontIndex(const char* fontName) {
    if (!fontName) return -1;
    for (int32 i = 0; i < kThemeFontCount; ++i)
        if (std::strcmp(kThemeFontNames[i], fontName) == 0) return i;
    return -1;
}

const char* UFont::getThemeFontName(int32 index) {
    return index >= 0 && index < kThemeFontCount ? kThemeFontNames[index] : nullptr;
}

void UFont::initThemeFonts() {
    themeFontsInitialised = true;
    UFontTable* table = UFontTable::getInstance();
    // Entry 0 takes the id of the platform's theme font but keeps its own name, which is why the
    // loop starts at 1. A font that is not found leaves the listed id, such as 3 for Geneva.
    if (const UFontDesc* system = table->findFont(plat::themeFontName().c_str()))
        westernThemeFonts[0].id = system->getFontId();
    for (int32 i = 1; i < kThemeFontCount; ++i)
        if (const UFontDesc* found = table->findFont(westernThemeFonts[i].name))
            westernThemeFonts[i].id = found->getFontId();
    for (ThemeFont& entry : japaneseThemeFonts)
        if (const UFontDesc* found = table->findFont(entry.name)) entry.id = found->getFontId();
}

int32 UFont::getThemeFontId(int32 index) {
    return themeFont(index).id;
}

const char* UFont::getThemeFontFace(int32 index) {
    return themeFont(index).name;
}

// Every pointer that getTextLayout has handed out ends here and must be fetched anew.
void UFont::releaseLayouts() {
    layouts().clear();
}

int32 UFont::countLayouts() {
    return int32(layouts().size());
}

UFontDesc::UFontDesc(int32 id, const char* fontName)
    : UFont(id, fontName, 12, 0, kTransparent, 1.f), storedName(fontName ? fontName : "") {}

bool UFontDesc::isEqual(const CmObject* other) const {
    return other && other->isKindOf(UFont::kClassName) &&
           std::strcmp(static_cast<const UFont*>(other)->getName(), getName()) == 0;
}

int32 UFontDesc::compare(const CmObject* other) const {
    if (!other || !other->isKindOf(UFont::kClassName)) return -1;
    return std::strcmp(getName(), static_cast<const UFont*>(other)->getName());
}

// The fields are read in the order in which write puts them, and nothing is assigned until both
// are in, so a failed read leaves the font unchanged.
bool UFontDesc::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    uint32 id = 0;
    FString stored;
    if (!stream || !stream->readInt32u(&id) || !stored.read(archive)) return false;
    // A font archived under the first name is taken under the second, and write then stores the
    // second.
    if (stored.compare("Morvantic Notation") == 0) stored = "Morvantic Notat Legacy";
    storedName = stored.getText() ? stored.getText() : "";
    setFontID(int32(id), storedName.c_str());
    return true;
}

bool UFontDesc::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    FString stored(storedName.c_str());
    return stream && stream->writeInt32u(uint32(getFontId())) && stored.write(archive);
}
