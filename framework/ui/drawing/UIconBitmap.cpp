/*
 * Draws platform icons through the bitmap interface. An icon comes from the caller, a path or a
 * system type, and each object holds one reference, which its destructor releases. Drawing works
 * out a centred rectangle and plots the icon there; without an icon it falls back to the base
 * bitmap.
 */
#include "framework/ui/drawing/UIconBitmap.h"

#include "framework/files/FNPath.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatIcons.h"

namespace {
UPoint defaultSize() {
    return UPoint(UIconBitmap::kDefaultSize, UIconBitmap::kDefaultSize);
}

plat::Icon* iconOfPath(const FPath& path) {
    char native[FNPath::kMaxNativePath];
    if (!path.isKindOf("FNPath") || !static_cast<const FNPath&>(path).getNativePath(native)) return nullptr;
    return plat::getIconForPath(native);
}
} // namespace

UIconBitmap::UIconBitmap(plat::Icon* value) : UBitmap(defaultSize()), icon(value) {
    if (icon) icon->retain();
}

UIconBitmap::UIconBitmap(const FPath& path) {
    takeIcon(iconOfPath(path), defaultSize(), false);
}

UIconBitmap::UIconBitmap(const UPoint& iconSize, const FPath& path) : UBitmap(iconSize) {
    takeIcon(iconOfPath(path), iconSize, true);
}

UIconBitmap::UIconBitmap(uint32 iconType) {
    takeIcon(plat::getSystemIcon(iconType), defaultSize(), false);
}

UIconBitmap::UIconBitmap(const UPoint& iconSize, uint32 iconType) : UBitmap(iconSize) {
    takeIcon(plat::getSystemIcon(iconType), iconSize, true);
}

UIconBitmap::UIconBitmap(const UIconBitmap& other) : UBitmap(other), icon(other.icon) {
    if (icon) icon->retain();
}

UIconBitmap::~UIconBitmap() {
    if (icon) icon->release();
}

// Stores the icon without retaining it, so the reference that came with it becomes this object's.
// An icon held before is not released, which is why only constructors may call this.
void UIconBitmap::takeIcon(plat::Icon* made, const UPoint& iconSize, bool sized) {
    icon = made;
    // A sized icon keeps its size even when the platform gives none.
    size = icon || sized ? iconSize : UPoint(0, 0);
}

URect UIconBitmap::plotRect(const URect& sourceRect, const URect& destRect) {
    const int32 sw = sourceRect.getWidth(), sh = sourceRect.getHeight();
    const int32 dw = destRect.getWidth(), dh = destRect.getHeight();
    URect rect = destRect;
    // A 128 x 128 source in a 32 x 32 destination at 0, 0 gives f = 1 - 32/128 = 0.75, so the icon
    // is 24 x 24 with its corner at 4, 4. The sw and sh tests also keep the divisions from meeting
    // zero.
    if ((dw < sw || dh < sh) && sw > 0 && sh > 0) {
        // A smaller size than the plain fit: one minus the share of the source that is kept.
        const float f = (sw - dw) >= (sh - dh) ? 1.f - float(dh) / float(sh) : 1.f - float(dw) / float(sw);
        rect = URect(destRect.left, destRect.top, destRect.left + int32(float(dw) * f),
                     destRect.top + int32(float(dh) * f));
    } else {
        // A destination that is large enough never enlarges the icon: it keeps the source's size
        // and is only centred.
        rect = sourceRect;
    }
    const int32 w = rect.getWidth(), h = rect.getHeight();
    const int32 left = destRect.left + (dw - w) / 2;
    const int32 top = destRect.top + (dh - h) / 2;
    return URect(left, top, left + w, top + h);
}

bool UIconBitmap::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    // Tested before the icon, so the disabled look is also used when there is none.
    if (mode == kModeDisabled || mode == kModeDisabledKeyed)
        return drawDisabled(device, sourceRect, destRect, mode == kModeDisabledKeyed);
    if (!icon) return UBitmap::draw(device, sourceRect, destRect, mode);
    plat::Context* context = device ? device->getContext() : nullptr;
    // Having nowhere to draw counts as done, not as a failure.
    if (!context) return true;
    const URect rect = plotRect(sourceRect, destRect);
    plat::plotIcon(*context, {double(rect.left), double(rect.top), double(rect.getWidth()), double(rect.getHeight())},
                   icon);
    return true;
}
