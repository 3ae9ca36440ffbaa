/*
 * Draws the plug-in window's skin-dependent parts and supplies the bitmaps and icons they use. The
 * bitmaps are globals shared by all schemes: constructing a scheme makes them, control creation
 * and progress drawing look them up, and releaseAll clears them so that a later request makes new
 * ones. A skin change runs reloadIcons, which renews the folder icon and looks for the disc icon
 * until a valid one is found. Two static objects tie the rest to start-up: one hooks file-type
 * icons to the loading of the defaults, the other registers the pattern text control.
 */
#include "sampler/editor/plugin-ui/KorvelScheme.h"

#include "framework/files/FFileType.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FUnknown.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/values/UPatternValue.h"
#include "framework/ui/controls/UBitmapScrollBar.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UIconBitmap.h"
#include "framework/ui/drawing/UIconDict.h"
#include "framework/ui/drawing/USkinBitmap.h"
#include "framework/ui/drawing/USkinBitmapCollection.h"
#include "framework/ui/skin/UIWizard.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// A name's position here is also its index in skinBitmaps, whose length follows from this list, so
// a new bitmap needs just a new name.
constexpr const char* kSkinBitmapNames[] = {
    "discDriveIcon", "favoriteIcon", "folderIcon",  "programIcon", "sampleIcon",      "progressBar", "contentIcon",
    "categoryIcon",  "icon.fxp",     "icon.fxb",    "icon.ksb",    "icon.ksb.broken", "folderIcon1", "folderIcon2",
    "folderIcon3",   "folderIcon4",  "folderIcon5", "giga1Icon",   "giga2Icon",       "giga3Icon",   "kontakt2Icon"};
constexpr int32 kSkinBitmapCount = int32(sizeof(kSkinBitmapNames) / sizeof(kSkinBitmapNames[0]));

constexpr int32 kScrollBarKind = 4;
constexpr uint32 kFolderIconType = 0x666C6472; // 'fldr'

// Made on first use and kept for the module's life: each follows the skin builder it was made
// under, so the module's shut-down lets them go with the builder.
USkinBitmap* skinBitmaps[kSkinBitmapCount] = {};
USkinBitmapCollection* scrollBarBitmaps = nullptr;
// Unlike the bitmaps above, these two stay null until reloadIcons has run; neither get nor makeAll
// creates them.
UBitmap* folderIconGlobal = nullptr;
UBitmap* discIconGlobal = nullptr;

void registerBrowsableFileTypeIcons() {
    registerFileTypeIcons(browsableFileTypes());
}

// Constructed during static initialization, when it merely adds the hook; the icons are registered
// once the defaults have loaded.
struct ModuleSetUp {
    ModuleSetUp() { FDefaultPool::addAfterLoadHook(&registerBrowsableFileTypeIcons); }
} moduleSetUp;

USkinBitmapCollection* scrollBarCollection() {
    if (!scrollBarBitmaps) scrollBarBitmaps = new USkinBitmapCollection("scrollbar");
    return scrollBarBitmaps;
}

} // namespace

// A null wizard, a wizard without a description, a null name and an undefined name all give the
// default. The local value is used only if getDefine succeeds, so whatever a failed lookup leaves
// in it is dropped.
int32 getSkinInteger(UIWizard* wizard, const char* name, int32 defaultValue) {
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    int32 value = defaultValue;
    if (description && name && description->getDefine(name, value)) return value;
    return defaultValue;
}

// The caller gets a borrowed pointer. A listed name yields an object even when the skin has no
// such bitmap, so callers test isValid() as well as null. A null name ends the loop before the
// first comparison.
UBitmap* KorvelSkinBitmaps::get(const char* name) {
    for (int32 i = 0; name && i < kSkinBitmapCount; ++i)
        if (std::strcmp(kSkinBitmapNames[i], name) == 0) {
            if (!skinBitmaps[i]) skinBitmaps[i] = new USkinBitmap(kSkinBitmapNames[i]);
            return skinBitmaps[i];
        }
    return nullptr;
}

UBitmap* KorvelSkinBitmaps::progressBar() {
    return get("progressBar");
}

UBitmap* KorvelSkinBitmaps::folderIcon() {
    return folderIconGlobal;
}

UBitmap* KorvelSkinBitmaps::discIcon() {
    return discIconGlobal;
}

// Clearing the pointers matters as much as releasing: get and scrollBarCollection make a new
// object only where they find null.
void KorvelSkinBitmaps::releaseAll() {
    for (USkinBitmap*& bitmap : skinBitmaps)
        releaseAndClear(bitmap);
    releaseAndClear(scrollBarBitmaps);
    releaseAndClear(folderIconGlobal);
    releaseAndClear(discIconGlobal);
}

void KorvelSkinBitmaps::makeAll() {
    for (const char* name : kSkinBitmapNames)
        get(name);
    scrollBarCollection();
}

// The collection follows skin changes from the first one after it was made: made with the
// scheme, before any skin loads.
KorvelScheme::KorvelScheme() {
    KorvelSkinBitmaps::makeAll();
}

KorvelScheme::~KorvelScheme() = default;

UView* KorvelScheme::createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) {
    // The default of 0 gives bitmap scroll bars to a skin that does not mention the setting.
    if (kind == kScrollBarKind && getSkinInteger(UIWizard::getCurrent(), "Use Native Scrollbars", 0) == 0) {
        USkinBitmapCollection* collection = scrollBarCollection();
        // The collection is judged at each call, so a new skin decides the kind of bars made after
        // it, not of those that already exist.
        if (collection->isValid() && collection->getCount() >= kScrollBarBitmaps)
            return new UBitmapScrollBar(frame, collection, uint32(style), value, true, 2, 4);
    }
    return UScheme::createControl(kind, frame, style, value, title);
}

void KorvelScheme::drawProgress(UDrawPort& port, const URect& rect, float fraction, const char* text) {
    // A copy, so that the colour and mode set here do not reach the scheme's shared font.
    UFont font(getFont(4));
    font.setColor(getColor(31));
    font.setMode(0);
    port.setFont(font);
    // A comparison with NaN is false, so NaN passes this test and is dealt with below.
    if (fraction < 0) {
        port.setBrush(getBrush(17));
        port.fillRect(rect);
        return;
    }
    // A progress that is no number shows none; one beyond the end shows all, not what lies beyond
    // the bitmap.
    const float progress = std::isnan(fraction) ? 0.f : std::min(fraction, 1.f);
    if (UBitmap* bar = KorvelSkinBitmaps::progressBar(); bar && bar->isValid()) {
        const int32 width = bar->getWidth(), height = bar->getHeight();
        // Source and target are scaled separately, as the bitmap may differ in width from the
        // rect. With a bitmap 100 wide, a rect from 10 to 110 and progress 0.25, filledSource is
        // 25 and split is 35: source columns 0 to 25 fill 10 to 35, and columns 25 to 100 fill the
        // rest. Both products are cut down to whole pixels.
        const int32 filledSource = int32(float(width) * progress);
        const int32 split = rect.left + int32(float(rect.getWidth()) * progress);
        const URect filled(rect.left, rect.top, split, rect.bottom);
        const URect track(split, rect.top, rect.right, rect.bottom);
        // At progress 0 the filled part has no width, at 1 the track has none; the empty one is
        // skipped.
        if (!filled.isEmpty()) port.drawBitmapRect(bar, URect(0, height / 2, filledSource, height), filled, 4);
        if (!track.isEmpty()) port.drawBitmapRect(bar, URect(filledSource, 0, width, height / 2), track, 4);
    }
    if (text) {
        port.setFont(font);
        port.drawStringInRect(text, rect, 0, 0);
    }
}

void KorvelScheme::reloadIcons() {
    // Made before the old icon is released, so the two never share an address and a changed
    // pointer shows a renewed icon.
    auto* folder = new UIconBitmap(kFolderIconType);
    releaseAndClear(folderIconGlobal);
    folderIconGlobal = folder;
    UIconDict* icons = UIconDict::getInstance();
    // An invalid icon still becomes the global one, but the dictionary keeps the folder icons it
    // had.
    if (icons && folder->isValid()) {
        icons->setFolderIcon(folder);
        icons->setOpenFolderIcon(folder);
    }
    // A valid disc icon is kept across skin changes; a missing or invalid one is looked up again
    // each time.
    if (discIconGlobal && discIconGlobal->isValid()) return;
    releaseAndClear(discIconGlobal);
    if (UBitmap* disc = icons ? icons->getIconByName("CD-ROM", 0) : nullptr) {
        // The lookup's result is borrowed from the dictionary; this reference is the one
        // releaseAll gives back.
        disc->addRef();
        discIconGlobal = disc;
    }
}

UView* createPatternText(FViewNode* viewNode, IController* controller) {
    // The cast gives null for a null node as well as for one of another class, so one test covers
    // both.
    auto* node = dynamic_cast<FControlNode*>(viewNode);
    if (!node) return nullptr;
    auto* pattern = new UPatternValue(node->getName().str(), controller);
    int32 style = 0;
    node->getDisplayStyle(style);
    auto* display = new UTextDisplay(node->getRect(), style, pattern, nullptr, -1);
    // Drops the creation reference, leaving the pattern to the display that was given it.
    pattern->release();
    int32 justification = 0;
    // Without a justification in the node, the display keeps the one it was constructed with.
    if (node->getJustification(justification)) display->setJustification(uint8(justification));
    return display;
}

const std::vector<FFileType*>& browsableFileTypes() {
    static const std::vector<FFileType*> none;
    return none;
}

void registerFileTypeIcons(const std::vector<FFileType*>& types) {
    UIconDict* icons = UIconDict::getInstance();
    if (!icons) return;
    // Null entries are skipped. A type with extension "fxp" gets "icon.fxp", one of the names in
    // kSkinBitmapNames.
    for (FFileType* type : types)
        if (type) icons->setSkinIcon(type, (std::string("icon.") + type->getExtension().str()).c_str(), 0);
}

namespace {

bool registerKorvelControls() {
    UIWizard::registerControlClass("patterntext", createPatternText);
    return true;
}

FInitializer controlsInitializer(registerKorvelControls, "KorvelControls", nullptr);

} // namespace
