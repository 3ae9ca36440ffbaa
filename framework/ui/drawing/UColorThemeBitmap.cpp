/*
 * Shows a source bitmap in one theme colour by delegating to a second, 32-bit bitmap that holds
 * the recoloured pixels. The constructor makes that target, registers with the theme manager and
 * tints once. Later callbacks compute the pixels afresh from the unchanged source, so repeated
 * theme changes do not add up losses.
 */
#include "framework/ui/drawing/UColorThemeBitmap.h"

#include "framework/ui/drawing/UColorTheme.h"
#include "framework/ui/drawing/UColorThemeManager.h"
#include "framework/ui/drawing/UDIBitmap.h"

#include <algorithm>

namespace {

uint8 toByte(float x) {
    if (x > 1.f) return 255;
    return x >= 0.f ? uint8(x * 255.f) : 0;
}

UDIBitmap* makeTarget(UDIBitmap* source) {
    return new UDIBitmap(UPoint(source ? source->getWidth() : 0, source ? source->getHeight() : 0), 32);
}

} // namespace

UColorThemeBitmap::UColorThemeBitmap(UDIBitmap* sourceBitmap, const char* name)
    : UDelegatedBitmap(nullptr), source(sourceBitmap), itemName(name) {
    if (source) source->addRef();
    UDIBitmap* target = makeTarget(source);
    setTarget(target);
    // The delegating base holds the target from here on; this gives up the reference from its
    // creation.
    target->release();
    UColorThemeManager& manager = UColorThemeManager::get();
    manager.addDependent(static_cast<IColorThemeDependent*>(this), 0);
    // A theme without this item gains a black one, which turns every colour byte to 0.
    tint(*manager.getCurrentTheme()->findItem(itemName.str(), true));
}

UColorThemeBitmap::UColorThemeBitmap(const UColorThemeBitmap& other)
    : UColorThemeBitmap(other.source, other.itemName.str()) {}

UColorThemeBitmap::~UColorThemeBitmap() {
    // Unregistering comes first, so the manager keeps no pointer to a destroyed bitmap.
    UColorThemeManager::get().removeDependent(static_cast<IColorThemeDependent*>(this));
    if (source) source->release();
}

void UColorThemeBitmap::colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) {
    if (item) {
        if (FTypes::String(itemName.str()).compare(item->getName(), 0) == 0) tint(*item);
    } else if (theme) {
        tint(*theme->findItem(itemName.str(), true));
    }
}

// Both bitmaps must hold 4 bytes per pixel, alpha first; alpha is copied as it is.
void UColorThemeBitmap::tint(const UColorThemeItem& item) {
    auto* target = static_cast<UDIBitmap*>(getTarget());
    if (!source || !target || !source->getBuffer() || !target->getBuffer()) return;
    const int32 w = std::min(source->getWidth(), target->getWidth());
    const int32 h = std::min(source->getHeight(), target->getHeight());
    for (int32 y = 0; y < h; ++y) {
        const uint8* in = source->getBuffer() + size_t(y) * size_t(source->getRowBytes());
        uint8* out = target->getBuffer() + size_t(y) * size_t(target->getRowBytes());
        for (int32 x = 0; x < w; ++x, in += 4, out += 4) {
            // Lightness is the mean of the three colour bytes over 255: 153, 153, 153 give 459 /
            // 765 = 0.6, and an item red of 0.5 then makes 0.3 * 255, cut to 76.
            const float lightness = float(in[1] + in[2] + in[3]) / 765.f;
            out[0] = in[0];
            out[1] = toByte(lightness * item.getRed());
            out[2] = toByte(lightness * item.getGreen());
            out[3] = toByte(lightness * item.getBlue());
        }
    }
    // The platform image made from the old pixels must not be drawn again.
    target->setModified();
}
