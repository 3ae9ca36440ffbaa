/*
 * Holds the look of the user interface, as colours, fonts and metrics by index plus colours by
 * name, and draws standard elements with it. reset() fills a scheme from the tables and the
 * platform theme; readSkinScheme() and applyColorTheme() then overwrite single entries. Fonts are
 * resolved late, at the first getFont() or setFont(). Three static slots hold counted references
 * to schemes, while currentScheme only borrows one. drawElement() sends a kind number to a draw
 * method, which uses either the scheme's own pens and brushes or the fixed colours of
 * kThemeElements.
 */
#include "framework/ui/drawing/UScheme.h"

#include "framework/object/FString.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UHelpButton.h"
#include "framework/ui/controls/UCheckBox.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UShadow.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UScrollBar.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/URadioButton.h"
#include "platform/PlatGraphics.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/drawing/UColorTheme.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/skin/FFontNode.h"
#include "platform/PlatTheme.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// This slot and the next two each own one reference, taken and dropped in replaceScheme().
UScheme* UScheme::applicationScheme = nullptr;
UScheme* UScheme::dialogScheme = nullptr;
UScheme* UScheme::selectorScheme = nullptr;
// Borrowed, not counted. The slot setters and releaseSchemes() therefore redirect or clear it
// before they drop a scheme it may point to.
UScheme* UScheme::currentScheme = nullptr;

namespace {

// Selects the platform query for a row. Brushes and text colours are numbered separately, so theme
// 1 under kBrush (dialogback) and theme 1 under kText (labelcolor) are different colours. With
// kNone the theme number is not used.
enum class Source { kNone, kBrush, kText };

struct ColorRow {
    const char* name;
    // A standard colour index, not an RGB value. It applies when source is kNone or when the
    // platform query fails.
    int32 standardColor;
    Source source;
    int32 theme;
};

// A row's position is its colour index, and the drawing code below uses those indexes as plain
// numbers: getPen(7) is frametop, getBrush(34) is menuback. Inserting or moving a row shifts the
// indexes after it, so such calls would silently pick other colours. The names are also the keys
// in skins and colour themes.
constexpr ColorRow kColors[UScheme::kColorCount] = {
    {"buttonface", 4, Source::kBrush, 29},
    {"buttonhilight", 1, Source::kBrush, 35},
    {"buttontop", 1, Source::kBrush, 33},
    {"buttonbottom", 8, Source::kBrush, 32},
    {"buttontop2", 1, Source::kBrush, 35},
    {"buttonbottom2", 10, Source::kBrush, 34},
    {"frame", 0, Source::kNone, 0},
    {"frametop", 1, Source::kNone, 0},
    {"framebottom", 7, Source::kNone, 0},
    {"frame2", 0, Source::kNone, 0},
    {"frametop2", 1, Source::kNone, 0},
    {"framebottom2", 7, Source::kNone, 0},
    {"datafieldback", 1, Source::kBrush, 26},
    {"datafieldfore", 0, Source::kNone, 0},
    {"datafieldforeinactive", 7, Source::kNone, 0},
    {"datafieldtop", 10, Source::kNone, 0},
    {"datafieldbottom", 1, Source::kNone, 0},
    {"windowback", 4, Source::kBrush, 15},
    {"dialogback", 4, Source::kBrush, 1},
    {"panelback", 4, Source::kBrush, 7},
    {"labelcolor", 0, Source::kText, 1},
    {"labelcolorinactive", 7, Source::kText, 2},
    {"workarea", 3, Source::kBrush, 26},
    {"multipane", 3, Source::kBrush, 1},
    {"focus", 9, Source::kBrush, 19},
    {"select", 12, Source::kNone, 0},
    {"text", 0, Source::kNone, 0},
    {"textselect", 0, Source::kNone, 0},
    {"listback", 1, Source::kBrush, 10},
    {"listfore", 0, Source::kText, 22},
    {"listselect", 5, Source::kBrush, 19},
    {"listselecttext", 0, Source::kText, 22},
    {"tooltipback", 25, Source::kNone, 0},
    {"tooltipfore", 0, Source::kNone, 0},
    {"menuback", 4, Source::kBrush, 54},
    {"hyperlink", 18, Source::kNone, 0},
    {"preferenceheader", 9, Source::kNone, 0},
    {"sortmarker", 7, Source::kNone, 0},
    {"datafieldledback", 0, Source::kNone, 0},
};

struct FontRow {
    const char* name;
    const char* face;
    int32 size;
    int16 style;
};

// The position is the font index, so getFont(1) is label and getFont(4) is data. Size and style
// come from here even when another face has to stand in for the one named.
constexpr FontRow kFonts[UScheme::kFontCount] = {
    {"message", "Lucida Grande", 13, 0},   {"label", "Lucida Grande", 11, 0},   {"smalllabel", "Lucida Grande", 10, 0},
    {"tinylabel", "Lucida Grande", 9, 0},  {"data", "Lucida Grande", 11, 0},    {"smalldata", "Lucida Grande", 10, 0},
    {"largedata", "Lucida Grande", 14, 1}, {"monospaced", "Monaco", 12, 0},     {"smallmonospaced", "Monaco", 9, 0},
    {"list", "Lucida Grande", 11, 0},      {"tab", "Lucida Grande", 12, 0},     {"column", "Lucida Grande", 11, 0},
    {"songpos", "Charcoal", 12, 0},        {"smallsongpos", "Charcoal", 10, 0},
};

struct MetricRow {
    const char* name;
    int32 value;
    // The number passed to queryThemeMetric(), or -1 to stay with the table's value. 0 is a real
    // number here, used by scrollbarwidth, so tests must be for >= 0.
    int32 themeMetric;
};

// The position is the metric index: getMetric(0) is margin, 8 unless a skin changes it.
constexpr MetricRow kMetrics[UScheme::kMetricCount] = {
    {"margin", 8, -1},
    {"buttonheight", 26, -1},
    {"buttonwidth", 82, -1},
    {"datafieldheight", 20, -1},
    {"datafieldwidth", 80, -1},
    {"datafieldborder", 2, -1},
    {"scrollbarwidth", 15, 0},
    {"listrowheight", 14, -1},
    {"radiobuttonheight", 18, -1},
    {"checkboxheight", 18, -1},
    {"texteditframe", 2, -1},
    {"listboxframe", 2, -1},
    {"tabheight", 23, 10},
    {"tabwidth", 50, -1},
    {"taboverlap", 3, -1},
    {"columnheaderheight", 16, -1},
};

constexpr int32 kHighlightBrush = -3;

// Exact, case-sensitive search. N is deduced from the table, so the loop follows the table's
// length. Null and unknown names both give -1, which the setters ignore as out of range.
template <typename Row, size_t N> int32 findName(const Row (&rows)[N], const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(rows[i].name, name) == 0) return int32(i);
    return -1;
}

template <typename Row, size_t N> const char* nameAt(const Row (&rows)[N], int32 index) {
    return index >= 0 && size_t(index) < N ? rows[index].name : nullptr;
}

// Packs the channels as 0xRRGGBB. The uint32 type matters: UColor built from an int takes a
// standard colour index instead.
UColor fromTheme(const plat::ThemeRGB& rgb) {
    return UColor(uint32(rgb.red) << 16 | uint32(rgb.green) << 8 | rgb.blue);
}

bool inRange(int32 index, int32 count) {
    return index >= 0 && index < count;
}

// The new scheme is referenced before the old one is released. In the other order, setting a slot
// to the scheme it already holds could destroy that scheme when the slot has the last reference.
void replaceScheme(UScheme*& slot, UScheme* scheme) {
    if (scheme) scheme->addRef();
    if (slot) slot->release();
    slot = scheme;
}

} // namespace

// Only the metrics get their table values here; theme colours and fonts arrive with reset() or the
// load methods.
UScheme::UScheme() {
    for (int32 i = 0; i < kMetricCount; ++i)
        metrics[i] = kMetrics[i].value;
}

// Named entries are cloned, so later changes to one scheme's colours do not reach the other.
UScheme::UScheme(const UScheme& other) : CmObject(other), transparentColor(other.transparentColor) {
    for (int32 i = 0; i < kColorCount; ++i) {
        pens[i] = other.pens[i];
        brushes[i] = other.brushes[i];
    }
    for (int32 i = 0; i < kFontCount; ++i)
        fonts[i] = other.fonts[i];
    // The pending state goes along with the fonts: a copy made before the first font request does
    // its own lookup later, for the language noted in the original.
    themeFontsPending = other.themeFontsPending;
    themeFontsJapanese = other.themeFontsJapanese;
    for (int32 i = 0; i < kMetricCount; ++i)
        metrics[i] = other.metrics[i];
    for (const USkinColorEntry* entry : other.namedColors)
        namedColors.push_back(new USkinColorEntry(*entry));
}

UScheme::~UScheme() {
    for (USkinColorEntry* entry : namedColors)
        entry->release();
}

// An index out of range gives entry 0, here buttonface, so callers always get a usable reference.
// The brushes serve as the source because setColor() keeps pens and brushes on the same colour.
const UColor& UScheme::getColor(int32 index) const {
    return brushes[inRange(index, kColorCount) ? index : 0].color;
}

const UBrush& UScheme::getBrush(int32 index) const {
    return brushes[inRange(index, kColorCount) ? index : 0];
}

const UPen& UScheme::getPen(int32 index) const {
    return pens[inRange(index, kColorCount) ? index : 0];
}

// The first call may be slow, since it can trigger the lookup of the whole font set. An index out
// of range gives the message font.
const UFont& UScheme::getFont(int32 index) const {
    takeThemeFonts();
    return fonts[inRange(index, kFontCount) ? index : 0];
}

int32 UScheme::getMetric(int32 index) const {
    return metrics[inRange(index, kMetricCount) ? index : 0];
}

void UScheme::setMetric(int32 index, int32 value) {
    if (inRange(index, kMetricCount)) metrics[index] = value;
}

// Unlike the getters, which fall back to entry 0, an index out of range changes nothing. Pen and
// brush must be set together, as drawing code takes either one for the same index.
void UScheme::setColor(int32 index, const UColor& color) {
    if (!inRange(index, kColorCount)) return;
    pens[index].color = color;
    brushes[index].color = color;
}

void UScheme::setFont(int32 index, const UFont& font) {
    // Pending theme fonts have to be taken first. Otherwise the next getFont() would run the
    // lookup and overwrite the font set here.
    takeThemeFonts();
    if (inRange(index, kFontCount)) fonts[index] = font;
}

const USkinColorEntry* UScheme::findEntry(const char* name) const {
    if (!name) return nullptr;
    for (const USkinColorEntry* entry : namedColors)
        if (entry->name.compare(name) == 0) return entry;
    return nullptr;
}

// Leaves out untouched when the name is unknown; the three getNamed methods below rely on the
// result to fill in their own default.
bool UScheme::findColor(const char* name, UColor& out) const {
    const USkinColorEntry* entry = findEntry(name);
    if (!entry) return false;
    out = entry->color;
    return true;
}

// The result is true even for an unknown name, because out then holds the default. The int cast
// selects UColor's standard colour index, while getNamedColorRGB() passes a uint32 for an RGB
// value.
bool UScheme::getNamedColor(const char* name, int32 standardIndex, UColor& out) const {
    if (!findColor(name, out)) out = UColor(int(standardIndex));
    return true;
}

bool UScheme::getNamedColorRGB(const char* name, uint32 rgb, UColor& out) const {
    if (!findColor(name, out)) out = UColor(rgb);
    return true;
}

bool UScheme::getNamedSchemeColor(const char* name, int32 schemeIndex, UColor& out) const {
    if (!findColor(name, out)) out = getColor(schemeIndex);
    return true;
}

// A name already present is changed in place, so the list holds each name once and findEntry() has
// a single match. The cast only lifts the const that findEntry() adds; the entry belongs to this
// scheme.
void UScheme::setNamedColor(const char* name, const UColor& color) {
    if (!name) return;
    if (auto* entry = const_cast<USkinColorEntry*>(findEntry(name))) {
        entry->color = color;
        return;
    }
    namedColors.push_back(new USkinColorEntry(name, color));
}

// Each colour starts from its standard index and is replaced only if its theme query succeeds, so
// a theme that knows just some of the entries still gives a complete set.
bool UScheme::loadThemeColors() {
    for (int32 i = 0; i < kColorCount; ++i) {
        const ColorRow& row = kColors[i];
        UColor color(int(row.standardColor));
        plat::ThemeRGB theme;
        const bool found = (row.source == Source::kBrush && plat::queryThemeBrush(row.theme, 24, false, theme)) ||
                           (row.source == Source::kText && plat::queryThemeTextColor(row.theme, 24, false, theme));
        if (found) color = fromTheme(theme);
        setColor(i, color);
    }
    plat::ThemeRGB highlight;
    // Runs after the loop so that the highlight colour wins for select (25) and listselect (30).
    // When the query fails, both keep what the loop gave them.
    if (plat::queryThemeBrush(kHighlightBrush, 32, true, highlight)) {
        setColor(25, fromTheme(highlight));
        setColor(30, fromTheme(highlight));
    }
    return true;
}

bool UScheme::loadThemeFonts() {
    // The fonts are looked up when one is first asked for or set: the font table reads every
    // installed font, which a plug-in whose editor stays closed never needs.
    themeFontsPending = true;
    // The language is noted now but used only in takeThemeFonts(), so a change in between has no
    // effect on this scheme until its fonts are loaded again.
    themeFontsJapanese = ULanguage::get().getLanguage() == ULanguage::kJapanese;
    for (int32 i = 0; i < kMetricCount; ++i) {
        int32 value = 0;
        // A metric the platform does not report keeps its present value. Two rows take part,
        // scrollbarwidth and tabheight.
        if (kMetrics[i].themeMetric >= 0 && plat::queryThemeMetric(kMetrics[i].themeMetric, value)) metrics[i] = value;
    }
    return true;
}

// Const because getFont() calls it; it fills in fonts that were promised by loadThemeFonts().
// After the first run it returns at once.
void UScheme::takeThemeFonts() const {
    if (!themeFontsPending) return;
    themeFontsPending = false;
    UFontTable* table = UFontTable::getInstance();
    const bool japanese = themeFontsJapanese;
    for (int32 i = 0; i < kFontCount; ++i) {
        UFont& font = fonts[i];
        font.setColor(UColor(0));
        // In Japanese one face serves all the roles, monospaced ones included. A face that is not
        // installed falls back to Lucida Grande, and if that is missing too, the font keeps its
        // present face.
        const UFontDesc* found = table->findFont(japanese ? "Osaka" : kFonts[i].face);
        if (!found) found = table->findFont("Lucida Grande");
        if (found) font = *found;
        // Set after the assignment from the table, which would otherwise replace the role's size
        // and style.
        font.setSize(kFonts[i].size);
        font.setStyle(kFonts[i].style);
    }
}

bool UScheme::reset() {
    for (USkinColorEntry* entry : namedColors)
        entry->release();
    namedColors.clear();
    // A skin's sizes go with it, as its colours and fonts do.
    for (int32 i = 0; i < kMetricCount; ++i)
        metrics[i] = kMetrics[i].value;
    // Both loads come after the metrics have returned to the table, because loadThemeFonts() puts
    // the platform's values for scroll bar width and tab height on top.
    loadThemeColors();
    loadThemeFonts();
    return true;
}

// Applies a skin section entry by entry over what the scheme already has; entries it does not
// mention stay. A null section counts as success. The type tag picks the case, and the cast then
// confirms the node's class before its data is used.
bool UScheme::readSkinScheme(const FSchemeNode* section) {
    if (!section) return true;
    for (int32 i = 0; i < section->countChildren(); ++i) {
        const FTagNode* entry = section->getChild(i);
        const char* name = entry->getName().str();
        switch (entry->getType()) {
        case FTagNode::kCursor:
            if (const auto* cursor = dynamic_cast<const FCursorNode*>(entry)) {
                // Cursors go to UCursor's registry, not into this scheme, so they apply beyond it
                // and reset() does not take them back.
                const int32 index = UCursor::findCursorIndex(name);
                if (index >= 0 && cursor->getImage()) UCursor::registerCursor(index, cursor->getImage());
            }
            break;
        case FTagNode::kColor:
            if (const auto* color = dynamic_cast<const FColorNode*>(entry)) {
                // A colour name outside the table is kept as a named colour, where findColor() can
                // reach it. Unknown sizes and fonts have no such store and are dropped.
                const int32 index = findColorIndex(name);
                if (index >= 0)
                    setColor(index, color->color);
                else
                    setNamedColor(name, color->color);
            }
            break;
        case FTagNode::kSize:
            // An unknown name gives index -1, which setMetric() ignores.
            if (const auto* size = dynamic_cast<const FSizeNode*>(entry)) setMetric(findMetricIndex(name), size->value);
            break;
        case FTagNode::kFont:
            if (const auto* font = dynamic_cast<const FFontNode*>(entry)) {
                const int32 index = findFontIndex(name);
                UFont made;
                // The system font is tried first and the font table only if that fails. If neither
                // works, the scheme keeps its font.
                if (index >= 0 && (font->makeSystemFont(made) || font->makeTableFont(made))) setFont(index, made);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Takes only items whose name starts with the prefix: scheme.listback loses its 7 characters and
// sets listback, index 28. Names not in the colour table are skipped rather than stored as named
// colours, unlike in readSkinScheme().
bool UScheme::applyColorTheme(const UColorTheme* theme) {
    if (!theme) return true;
    constexpr const char* kPrefix = "scheme.";
    constexpr size_t kPrefixLength = 7;
    for (int32 i = 0; i < theme->getItemCount(); ++i) {
        const UColorThemeItem* item = theme->getItem(i);
        const char* name = item->getName();
        if (std::strncmp(name, kPrefix, kPrefixLength) != 0) continue;
        const int32 index = findColorIndex(name + kPrefixLength);
        if (index < 0) continue;
        UColor color;
        item->getColor(color);
        setColor(index, color);
    }
    return true;
}

// With replace, colour nodes already in the section are removed first; without it, the new nodes
// are added beside them. Only the table's colours are written, not the named ones.
void UScheme::writeColors(FSchemeNode* section, bool replace) {
    if (!section) return;
    if (replace) section->removeChildrenOfType(FTagNode::kColor);
    for (int32 i = 0; i < kColorCount; ++i)
        section->addChild(new FColorNode(kColors[i].name, getColor(i)));
}

void UScheme::writeMetrics(FSchemeNode* section, bool replace) {
    if (!section) return;
    if (replace) section->removeChildrenOfType(FTagNode::kSize);
    for (int32 i = 0; i < kMetricCount; ++i)
        section->addChild(new FSizeNode(kMetrics[i].name, getMetric(i)));
}

void UScheme::writeFonts(FSchemeNode* section, bool replace) {
    if (!section) return;
    if (replace) section->removeChildrenOfType(FTagNode::kFont);
    for (int32 i = 0; i < kFontCount; ++i) {
        auto* node = new FFontNode(kFonts[i].name);
        // getFont() resolves fonts still pending, so the nodes describe the actual fonts.
        node->setFont(getFont(i));
        section->addChild(node);
    }
}

int32 UScheme::findColorIndex(const char* name) {
    return findName(kColors, name);
}

int32 UScheme::findFontIndex(const char* name) {
    return findName(kFonts, name);
}

int32 UScheme::findMetricIndex(const char* name) {
    return findName(kMetrics, name);
}

const char* UScheme::getColorName(int32 index) {
    return nameAt(kColors, index);
}

const char* UScheme::getFontName(int32 index) {
    return nameAt(kFonts, index);
}

const char* UScheme::getMetricName(int32 index) {
    return nameAt(kMetrics, index);
}

int32 UScheme::getDefaultColor(int32 index) {
    return kColors[inRange(index, kColorCount) ? index : 0].standardColor;
}

// Without a current scheme the application scheme serves; the result is null when neither is set.
UScheme* UScheme::getCurrentScheme() {
    return currentScheme ? currentScheme : applicationScheme;
}

// The comparison needs the old slot value, so it must come before replaceScheme(). Passing null
// leaves no current scheme if the old one was current.
void UScheme::setApplicationScheme(UScheme* scheme) {
    // A current scheme that was the old one follows, rather than point at a released scheme.
    if (currentScheme && currentScheme == applicationScheme) currentScheme = scheme;
    replaceScheme(applicationScheme, scheme);
}

void UScheme::setDialogScheme(UScheme* scheme) {
    // A current scheme that was the old one follows, rather than point at a released scheme.
    if (currentScheme && currentScheme == dialogScheme) currentScheme = scheme;
    replaceScheme(dialogScheme, scheme);
}

void UScheme::setSelectorScheme(UScheme* scheme) {
    // A current scheme that was the old one follows, rather than point at a released scheme.
    if (currentScheme && currentScheme == selectorScheme) currentScheme = scheme;
    replaceScheme(selectorScheme, scheme);
}

void UScheme::releaseSchemes() {
    // Cleared first, so that no borrowed pointer remains while the slots give up their schemes.
    currentScheme = nullptr;
    replaceScheme(applicationScheme, nullptr);
    replaceScheme(dialogScheme, nullptr);
    replaceScheme(selectorScheme, nullptr);
}

// The fallback is made once, at the first call without an application scheme, and is kept until
// the program ends. It has been constructed but not reset, so it holds the table's metrics and no
// theme colours.
UScheme* UScheme::getSystemScheme() {
    if (applicationScheme) return applicationScheme;
    static UScheme* fallback = new UScheme;
    return fallback;
}

// Uses the table's standard colours throughout and asks the platform only for the highlight, which
// goes to select (25). Here listselect (30) stays at its standard colour.
bool UGrayScheme::loadThemeColors() {
    for (int32 i = 0; i < kColorCount; ++i)
        setColor(i, UColor(int(getDefaultColor(i))));
    plat::ThemeRGB highlight;
    if (plat::queryHighlightColor(highlight)) setColor(25, fromTheme(highlight));
    return true;
}

// --- standard controls and elements ---

namespace {

// The flat look of the theme elements: fill and frame colour, 0 for none.
struct ThemeElement {
    // The number drawThemeElement() searches for; the row's position has no meaning in this table.
    int32 element;
    uint32 fill;
    uint32 frame;
    // Also decides where the frame goes: on the rect's own edge when filled, one pixel outside it
    // when not.
    bool hasFill;
};

constexpr ThemeElement kThemeElements[] = {
    {0, 0, 0x8C8C8C, false},        {7, 0, 0x6E6E6E, false},        {8, 0, 0xB4B4B4, false},
    {2, 0xE4E4E4, 0xA0A0A0, true},  {3, 0xE4E4E4, 0xA0A0A0, true},  {4, 0xF2F2F2, 0x8C8C8C, true},
    {5, 0xB4B4B4, 0x6E6E6E, true},  {11, 0xE6E6E6, 0x8C8C8C, true}, {12, 0xE6E6E6, 0x8C8C8C, true},
    {13, 0xFAFAFA, 0x8C8C8C, true}, {14, 0xD2D2D2, 0x8C8C8C, true}, {15, 0xFAFAFA, 0x8C8C8C, true},
    {16, 0xD2D2D2, 0x8C8C8C, true}, {17, 0, 0xA0A0A0, false},
};

// Extracts one 8-bit channel and scales it to 0..1: 0x8C8C8C with shift 16 gives 140 / 255, about
// 0.55.
double channel(uint32 rgb, int shift) {
    return double((rgb >> shift) & 0xFF) / 255.0;
}

// Draws the element into the port's device context, in device coordinates.
void drawThemeElement(UDrawPort& port, const URect& rect, int32 element) {
    const ThemeElement* look = nullptr;
    for (const ThemeElement& e : kThemeElements)
        if (e.element == element) look = &e;
    UPhysicalDrawDevice* device = port.getPhysicalDevice();
    // An unknown element or a port without a physical device draws nothing.
    if (!look || !device) return;
    URect mapped(rect);
    port.getTransform().mapRect(mapped);
    // All early returns stand before saveGState(), so each save is matched by the restore at the
    // end.
    if (!device->applyClip()) return;
    plat::Context* context = device->getContext();
    if (!context || mapped.isEmpty()) return;
    const plat::GRect box{double(mapped.left), double(mapped.top), double(mapped.getWidth()),
                          double(mapped.getHeight())};
    context->saveGState();
    context->setShouldAntialias(false);
    context->setLineWidth(1);
    context->setRGBStrokeColor(channel(look->frame, 16), channel(look->frame, 8), channel(look->frame, 0), 1);
    // The separator is a single line through the middle, along the longer side. The added 0.5 puts
    // it on a pixel centre: for a box 3 high at y 10 it runs at 10 + 1 + 0.5 = 11.5.
    if (element == 17) {
        context->beginPath();
        if (box.width >= box.height) {
            const double y = box.y + std::floor(box.height / 2) + 0.5;
            context->moveToPoint(box.x, y);
            context->addLineToPoint(box.x + box.width, y);
        } else {
            const double x = box.x + std::floor(box.width / 2) + 0.5;
            context->moveToPoint(x, box.y);
            context->addLineToPoint(x, box.y + box.height);
        }
        context->strokePath();
    } else {
        if (look->hasFill) {
            context->setRGBFillColor(channel(look->fill, 16), channel(look->fill, 8), channel(look->fill, 0), 1);
            context->fillRect(box);
        }
        // The frame kinds (theme, text field and list frames) surround the area they are given,
        // as the callers' insets expect; the other elements frame their own edge.
        const double out = look->hasFill ? 0 : 1;
        context->strokeRect({box.x + 0.5 - out, box.y + 0.5 - out, box.width - 1 + 2 * out, box.height - 1 + 2 * out});
    }
    context->restoreGState();
}

URect inset(const URect& rect, int32 by) {
    URect out(rect);
    out.inset(by);
    return out;
}

// Joins the points in order without closing the line; three points give two segments. At least one
// point is needed, since the first is read unconditionally. The port's current pen is used.
void stroke(UDrawPort& port, std::initializer_list<UPoint> points) {
    auto it = points.begin();
    port.moveTo(*it);
    for (++it; it != points.end(); ++it)
        port.lineTo(*it);
}

} // namespace

// Makes a new control for the caller, or null for an unknown kind. Not all arguments reach each
// kind: the help button gets no value, check boxes and radio buttons no style, scroll bars and
// sliders no title.
UView* UScheme::createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) {
    switch (kind) {
    case 0:
        return new UTextButton(frame, style, value, title);
    case 1:
        return new UHelpButton(frame, style, nullptr, title);
    case 2:
        return new UCheckBox(frame, value, title);
    case 3:
        return new URadioButton(frame, value, title);
    case 4:
        return new UScrollBar(frame, style, value);
    case 5:
        return new USlider(frame, style, value);
    default:
        return nullptr;
    }
}

// The kind is not always the element number of kThemeElements: kinds 9 and 10 end up with elements
// 4 and 5, as the bevel buttons do. An unknown kind draws nothing, yet the result is still true.
bool UScheme::drawElement(UDrawPort& port, const URect& rect, int32 kind, const char* parameter) {
    switch (kind) {
    // The two negative kinds use the pen and brush that the caller has set in the port.
    case -2:
        port.frameRect(rect);
        break;
    case -1:
        port.fillRect(rect);
        break;
    case 0:
    case 1:
        drawThemeFrame(port, rect, kind == 1);
        break;
    case 2:
        drawDialogFrame(port, rect, parameter);
        break;
    case 3:
        drawTitledFrame(port, rect, parameter);
        break;
    case 4:
        drawBevelButton(port, rect);
        break;
    case 5:
    case 6:
        drawBevelButtonOn(port, rect, parameter, kind == 6);
        break;
    case 7:
        drawTextFieldFrame(port, rect);
        break;
    case 8:
        drawInactiveListFrame(port, rect);
        break;
    case 9:
        drawToolButton(port, rect);
        break;
    case 10:
        drawToolButtonOn(port, rect);
        break;
    case 11:
    case 12:
        drawTabPane(port, rect, kind == 11);
        break;
    case 13:
    case 14:
        drawTopTab(port, rect, kind == 13, false);
        break;
    case 15:
    case 16:
        drawBottomTab(port, rect, kind == 15, false);
        break;
    case 17:
        drawThemeSeparator(port, rect);
        break;
    default:
        break;
    }
    return true;
}

void UScheme::drawThemeFrame(UDrawPort& port, const URect& rect, bool corner) {
    // Element 0 has no fill and is stroked one pixel outside its box, so after the inset of 2 the
    // line runs one pixel inside rect.
    drawThemeElement(port, inset(rect, 2), 0);
}

// Draws the box first, then the title on a shaded plate over it. Without a title only the box is
// drawn, at its full height.
void UScheme::drawTitledGroupBox(UDrawPort& port, const URect& rect, const char* title, bool dialog) {
    URect box(rect);
    URect plate;
    const int32 margin = getMetric(0);
    if (title) {
        // The font must be set before measuring, as the plate takes its size from the text; it
        // stays set for drawing the title.
        port.setFont(getFont(1));
        port.getStringBounds(title, plate);
        // With the default margin of 8, a text 60 wide gets a plate 68 wide that starts 8 to the
        // right of the box.
        plate.right += margin;
        if (dialog) plate.bottom += 4;
        plate.offsetBy(box.left + margin, 0);
        box.top += plate.getHeight() / 2;
    }
    if (!dialog) box.offsetBy(1, 1);
    drawThemeElement(port, box, dialog ? 2 : 3);
    if (!title) return;
    const UShadow shadow(UPoint(2, 2), UColor(0), 1.5f, 0.333f);
    port.setShadow(&shadow);
    UColor plateColor;
    UView* view = port.getView();
    UWindow* window = view ? view->getWindow() : nullptr;
    plat::ThemeRGB theme;
    // The theme's brush is used only for windows with this style bit and only if the query
    // succeeds. Otherwise the plate is a lightened version of the view's background, or of a
    // default brush when there is no view.
    if (window && (window->getStyle() & 0x40000) && plat::queryThemeBrush(49, 32, true, theme)) {
        plateColor = fromTheme(theme);
    } else {
        plateColor = view ? view->getBackground().color : UBrush().color;
        plateColor.adjustLightness(1.5f);
    }
    UBrush plateBrush(plateColor);
    plateBrush.alpha = 0.9f;
    port.setBrush(plateBrush);
    port.fillRect(plate);
    // Removed before the text is drawn, so that only the plate casts a shadow, and before the
    // local shadow object goes out of scope.
    port.setShadow(nullptr);
    port.drawStringInRect(title, plate, 0, margin / 2);
}

void UScheme::drawDialogFrame(UDrawPort& port, const URect& rect, const char* title) {
    drawTitledGroupBox(port, rect, title, true);
}

void UScheme::drawTitledFrame(UDrawPort& port, const URect& rect, const char* title) {
    drawTitledGroupBox(port, rect, title, false);
}

void UScheme::drawBevelButton(UDrawPort& port, const URect& rect) {
    drawThemeElement(port, rect, 4);
}

void UScheme::drawBevelButtonOn(UDrawPort& port, const URect& rect, const char* parameter, bool flag) {
    drawThemeElement(port, rect, 5);
}

// The pressed look swaps the two pens: buttontop2 (4) moves from left and top to right and bottom,
// buttonbottom (3) the other way. The lines run on rect.right and rect.bottom themselves, whereas
// drawBevel() stays one pixel short of them.
void UScheme::drawButtonFrame(UDrawPort& port, const URect& rect, bool pressed) {
    const int32 l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (pressed) {
        port.setPen(getPen(3));
        stroke(port, {UPoint(l, b - 1), UPoint(l, t), UPoint(r, t)});
        port.setPen(getPen(4));
        stroke(port, {UPoint(l, b), UPoint(r, b), UPoint(r, t)});
    } else {
        port.setPen(getPen(4));
        stroke(port, {UPoint(l, b - 1), UPoint(l, t), UPoint(r - 1, t)});
        port.setPen(getPen(3));
        stroke(port, {UPoint(l, b), UPoint(r, b), UPoint(r, t)});
    }
}

void UScheme::drawTextFieldFrame(UDrawPort& port, const URect& rect) {
    drawThemeElement(port, inset(rect, 2), 7);
}

void UScheme::drawInactiveListFrame(UDrawPort& port, const URect& rect) {
    drawThemeElement(port, inset(rect, 2), 8);
}

void UScheme::drawToolButton(UDrawPort& port, const URect& rect) {
    drawThemeElement(port, rect, 4);
}

void UScheme::drawToolButtonOn(UDrawPort& port, const URect& rect) {
    drawThemeElement(port, rect, 5);
}

void UScheme::drawTabPane(UDrawPort& port, const URect& rect, bool tabsOnTop) {
    drawThemeElement(port, rect, tabsOnTop ? 11 : 12);
}

void UScheme::drawTopTab(UDrawPort& port, const URect& rect, bool front, bool flag) {
    drawThemeElement(port, rect, front ? 13 : 14);
}

void UScheme::drawBottomTab(UDrawPort& port, const URect& rect, bool front, bool flag) {
    drawThemeElement(port, rect, front ? 15 : 16);
}

void UScheme::drawThemeSeparator(UDrawPort& port, const URect& rect) {
    drawThemeElement(port, rect, 17);
}

// Fills with windowback, then draws datafieldbottom (16) at the left or top and datafieldtop (15)
// at the right or bottom, which gives two differently coloured edges. A vertical separator has
// just the two long lines.
void UScheme::drawSeparator(UDrawPort& port, const URect& rect, bool vertical) {
    const int32 l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    port.setBrush(getBrush(17));
    port.fillRect(rect);
    port.setPen(getPen(16));
    if (vertical) {
        stroke(port, {UPoint(l, t), UPoint(l, b - 1)});
        port.setPen(getPen(15));
        stroke(port, {UPoint(r - 1, b - 2), UPoint(r - 1, t + 1)});
    } else {
        stroke(port, {UPoint(l, b - 2), UPoint(l, t), UPoint(r, t)});
        port.setPen(getPen(15));
        stroke(port, {UPoint(l, b - 1), UPoint(r - 1, b - 1), UPoint(r - 1, t + 1)});
    }
}

void UScheme::drawProgress(UDrawPort& port, const URect& rect, float fraction, const char* text) {
    UFont font(getFont(4));
    font.setColor(getColor(13));
    font.setMode(UFont::kTransparent);
    port.setFont(font);
    // The 18 goes straight to UBrush and is not a scheme index, so the bar's colour does not
    // follow getBrush(18).
    drawProgressBar(port, rect, fraction, text, UBrush(18), font);
}

void UScheme::drawProgressBar(UDrawPort& port, const URect& rect, float fraction, const char* text, const UBrush& brush,
                              const UFont& font) {
    // A negative fraction means there is no progress to show: the area is filled with windowback
    // and the text is left out.
    if (fraction < 0) {
        port.setBrush(getBrush(17));
        port.fillRect(rect);
        return;
    }
    // The split lies within the rect, at the fraction of its width.
    const int32 split = rect.left + int32(fraction * float(rect.getWidth()));
    // For a rect from 10 to 210 and a fraction of 0.25 the split is at 60. The two fills meet
    // there without overlap, and the text goes over both.
    port.setBrush(getBrush(12));
    port.fillRect(URect(split, rect.top, rect.right, rect.bottom));
    port.setBrush(brush);
    port.fillRect(URect(rect.left, rect.top, split, rect.bottom));
    if (!text) return;
    port.setFont(font);
    port.drawStringInRect(text, rect, 0, 0);
}

void UScheme::drawColumnHeader(UDrawPort& port, const URect& rect, int32 state) {
    drawBevel(port, rect, true);
}

void UScheme::drawColumnHeaderText(UDrawPort& port, const URect& rect, const char* text) {
    // No font or colour is set here; the text uses whatever the port has at the time.
    port.drawStringInRect(text, rect, 1, 5);
}

// Draws a small triangle one pixel in from origin, each slanted side as two lines next to each
// other. The left side uses framebottom (8) and the right side frametop (7); the flat edge takes 8
// when it is on top and 7 when it is the base, the colours of a sunken bevel.
void UScheme::drawSortMarker(UDrawPort& port, const UPoint& origin, bool pointsDown) {
    const int32 x = origin.x + 1, y = origin.y + 1;
    if (pointsDown) {
        port.setPen(getPen(8));
        stroke(port, {UPoint(x, y), UPoint(x + 4, y + 7)});
        stroke(port, {UPoint(x, y + 1), UPoint(x + 3, y + 6)});
        port.setPen(getPen(7));
        stroke(port, {UPoint(x + 7, y), UPoint(x + 4, y + 6)});
        stroke(port, {UPoint(x + 8, y - 1), UPoint(x + 5, y + 5)});
        port.setPen(getPen(8));
        stroke(port, {UPoint(x, y), UPoint(x + 7, y)});
    } else {
        port.setPen(getPen(8));
        stroke(port, {UPoint(x, y + 6), UPoint(x + 4, y - 1)});
        stroke(port, {UPoint(x, y + 5), UPoint(x + 3, y)});
        port.setPen(getPen(7));
        stroke(port, {UPoint(x + 7, y + 6), UPoint(x + 4, y)});
        stroke(port, {UPoint(x + 8, y + 7), UPoint(x + 5, y + 1)});
        port.setPen(getPen(7));
        stroke(port, {UPoint(x, y + 6), UPoint(x + 7, y + 6)});
    }
}

void UScheme::drawBevel(UDrawPort& port, const URect& rect, bool raised) {
    // One is taken off right and bottom so that the lines fall on the last pixels inside the rect.
    const int32 l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    // Raised puts frametop on the left and top and framebottom on the right and bottom; sunken
    // exchanges them.
    port.setPen(getPen(raised ? 7 : 8));
    stroke(port, {UPoint(l, b), UPoint(l, t), UPoint(r - 1, t)});
    port.setPen(getPen(raised ? 8 : 7));
    stroke(port, {UPoint(l + 1, b), UPoint(r, b), UPoint(r, t)});
}

void UScheme::drawCross(UDrawPort& port, const URect& rect, const UColor& color) {
    UPen pen(color);
    pen.width = 2;
    pen.antialias = true;
    port.setPen(pen);
    URect box(rect);
    // The longer side is cut to the shorter one and centred, so the diagonals keep the same slope
    // in an oblong rect.
    if (box.getWidth() > box.getHeight()) {
        box.right = box.left + box.getHeight();
        box.centerHorizontally(rect);
    } else if (box.getHeight() > box.getWidth()) {
        box.bottom = box.top + box.getWidth();
        box.centerVertically(rect);
    }
    // Even sides put the crossing point on a whole coordinate. In a rect of 20 by 11 the square
    // has side 11, which becomes 10 here.
    box.right = box.left + (box.getWidth() / 2) * 2;
    box.bottom = box.top + (box.getHeight() / 2) * 2;
    stroke(port, {UPoint(box.left, box.top), UPoint(box.right, box.bottom)});
    stroke(port, {UPoint(box.right, box.top), UPoint(box.left, box.bottom)});
}

void UScheme::drawCrossBox(UDrawPort& port, const URect& rect, bool checked, const UColor& color, int32 size) {
    URect box(rect.left, rect.top, rect.left + size, rect.top + size);
    // Centres the box of the given size: in a rect of 20 by 20 a size of 12 moves it by 4 each
    // way.
    box.offsetBy((rect.getWidth() - size) / 2, (rect.getHeight() - size) / 2);
    port.setPenColor(11);
    port.setBrush(getBrush(28));
    port.fillRect(box);
    port.frameRect(box);
    if (checked) drawCross(port, inset(box, 3), color);
}

// Draws the same tick three times, each one pixel lower, to give it thickness. The shape is
// centred on a 7 by 7 area: in a rect of 15 by 15 at 0, 0 the first stroke runs (4, 7), (6, 9),
// (11, 4).
void UScheme::drawCheckMark(UDrawPort& port, const URect& rect, const UColor& color) {
    port.setPen(UPen(color));
    const int32 a = rect.left + (rect.getWidth() - 7) / 2;
    const int32 c = rect.top + (rect.getHeight() - 7) / 2;
    for (int32 row = 3; row <= 5; ++row)
        stroke(port, {UPoint(a, c + row), UPoint(a + 2, c + row + 2), UPoint(a + 7, c + row - 3)});
}

namespace {

// Separators are recognised by their title text alone.
bool isSeparatorRow(UMenuItem* item) {
    return std::strcmp(item->getTitle(), UMenuItem::kSeparatorTitle) == 0;
}

// The shortcut text of an item without sub-menu; false when it has none.
bool shortcutText(UMenuItem* item, FTypes::String& out) {
    UKeyCode key;
    // An item that opens a sub-menu is treated as having no shortcut, even if one is set. On
    // false, out is not touched.
    if (item->getSubMenu() || !item->getShortcut(key) || key.isEmpty()) return false;
    key.toString(out, true);
    return true;
}

UBitmap* iconOf(UMenuItem* item) {
    CmObject* data = item->getData();
    // An item's data can be an object of another class, so the cast is made only after the class
    // check.
    return data && data->isKindOf(UBitmap::kClassName) ? static_cast<UBitmap*>(data) : nullptr;
}

} // namespace

// The sizes must leave room for what drawMenuItem() places. A title of 60 by 12 gives 78 by 16: 4
// for the margins each way and 14 for the empty icon column. With a 16 by 16 icon it gives 84 by
// 20 instead. A shortcut 20 wide adds 30, its own width and a gap of 10.
void UScheme::measureMenuItem(UMenuItem* item, UPoint& size) {
    if (!item) return;
    if (isSeparatorRow(item)) {
        size = UPoint(1, 5);
        return;
    }
    URect bounds;
    measureStringBounds(getFont(1), item->getTitle(), bounds);
    size = UPoint(bounds.getWidth(), bounds.getHeight());
    FTypes::String shortcut;
    if (shortcutText(item, shortcut)) size.x += measureStringWidth(getFont(1), shortcut.str()) + 10;
    size.x += 4;
    size.y += 4;
    if (UBitmap* icon = iconOf(item)) {
        size.x += icon->getWidth() + 4;
        size.y = std::max(size.y, icon->getHeight() + 4);
    } else {
        size.x += 14;
    }
}

// Paints the background, then either a separator line or icon, title and shortcut. Bit 0x2 makes
// the title bold and 0x8 gives it standard colour 7, unless the item is highlighted.
void UScheme::drawMenuItem(UMenuItem* item, UDrawPort& port, const URect& rect, int32 flags) {
    if (!item) return;
    // Bit 0x4 suppresses the highlight even when 0x10 is set.
    const bool highlighted = (flags & 0x10) && !(flags & 0x4);
    port.setBrush(getBrush(highlighted ? 25 : 34));
    port.fillRect(rect);
    if (isSeparatorRow(item)) {
        const int32 y = rect.top + rect.getHeight() / 2;
        port.setPenColor(7);
        stroke(port, {UPoint(rect.left, y), UPoint(rect.right, y)});
        return;
    }
    URect text(rect);
    // These 2 pixels on each side are the 4 that measureMenuItem() adds to width and height.
    text.insetBy(2, 2);
    UFont font(getFont(1));
    if (highlighted)
        font.setColor(UColor(1));
    else if (flags & 0x8)
        font.setColor(UColor(7));
    if (flags & 0x2) font.setStyle(UFont::kBold);
    port.setFont(font);
    int32 indent = 14;
    if (UBitmap* icon = iconOf(item)) {
        // Under a highlight the icon gets its own cell in the menu's background colour with a
        // raised edge, so it is not drawn on the highlight colour.
        if (highlighted) {
            URect cell(rect.left, rect.top, rect.left + icon->getWidth() + 4, rect.bottom + 1);
            port.setBrush(getBrush(34));
            port.fillRect(cell);
            cell.bottom -= 2;
            cell.right -= 1;
            port.setPen(getPen(7));
            stroke(port,
                   {UPoint(cell.left, cell.bottom), UPoint(cell.left, cell.top), UPoint(cell.right - 1, cell.top)});
            port.setPen(getPen(8));
            stroke(port, {UPoint(cell.left + 1, cell.bottom), UPoint(cell.right, cell.bottom),
                          UPoint(cell.right, cell.top + 1)});
        }
        port.drawBitmap(icon, UPoint(text.left, text.top), 4);
        // Text starts at least 16 in, so titles beside small icons line up with one another; an
        // icon 20 wide moves it to 22.
        indent = icon->getWidth() > 14 ? icon->getWidth() + 2 : 16;
    }
    text.left += indent;
    port.drawStringInRect(item->getTitle(), text, 1, 0);
    FTypes::String shortcut;
    // The shortcut shares the title's rect, with 2 instead of 1 as the placement argument, and
    // keeps the title's font and colour.
    if (shortcutText(item, shortcut)) port.drawStringInRect(shortcut.str(), text, 2, 0);
}
