/*
 * Translates every request from the window's own coordinates, which start at 0,0, into those of
 * the target bitmap, and passes it on to UDelegatedBitmap. toSource() shifts a rectangle by the
 * current section and cuts it to visible(), the overlap of section and target; an empty result
 * means there is nothing to do. The methods ask currentSection() rather than read the field,
 * because a derived class may move the window.
 */
#include "framework/ui/windows/UBitmapSection.h"

CM_IMPLEMENT_CLASS(UBitmapSection, UDelegatedBitmap, 0)

UBitmapSection::UBitmapSection(UBitmap* source, const URect& rect) : UDelegatedBitmap(source), section(rect) {}

// Empty without a target or without overlap, which makes each method that maps through toSource()
// give up early.
URect UBitmapSection::visible() {
    UBitmap* held = getTarget();
    if (!held) return URect();
    URect out;
    if (!currentSection().intersection(URect(0, 0, held->getWidth(), held->getHeight()), out)) return URect();
    return out;
}

URect UBitmapSection::toSource(const URect& rect) {
    const URect section = currentSection();
    URect mapped(rect);
    mapped.offsetBy(section.left, section.top);
    // Nothing outside the window reaches the other bitmap.
    if (!mapped.intersect(visible())) return URect();
    return mapped;
}

URect& UBitmapSection::getBounds(URect& out) {
    out = URect(0, 0, getWidth(), getHeight());
    return out;
}

bool UBitmapSection::blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    const URect section = currentSection();
    const URect mapped = toSource(destRect);
    if (mapped.isEmpty()) return false;
    // A destination cut at the window's edge takes the same cut of the source.
    URect from(sourceRect);
    // The cut is the distance between the mapped corner and the uncut one. With the section at
    // left 10, a destination left of -5 maps to 5 and is cut to 10, so the source starts 5 pixels
    // later.
    from.left += mapped.left - (destRect.left + section.left);
    from.top += mapped.top - (destRect.top + section.top);
    // The source takes the size of the cut destination, whatever size it came with.
    from.right = from.left + mapped.getWidth();
    from.bottom = from.top + mapped.getHeight();
    return UDelegatedBitmap::blitFrom(source, from, mapped, mode);
}

bool UBitmapSection::markModifiedAt(const UPoint& point) {
    const URect section = currentSection();
    const UPoint mapped(point.x + section.left, point.y + section.top);
    if (!visible().pointInside(mapped)) return false;
    return getTarget() && getTarget()->markModifiedAt(mapped);
}

UBitmap* UBitmapSection::getSection(const URect& rect) {
    const URect mapped = toSource(rect);
    return mapped.isEmpty() ? nullptr : UDelegatedBitmap::getSection(mapped);
}

bool UBitmapSection::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    const URect section = currentSection();
    URect from(sourceRect);
    from.offsetBy(section.left, section.top);
    const URect mapped = toSource(sourceRect);
    // An empty source is refused here, before its width and height become divisors.
    if (mapped.isEmpty() || from.isEmpty()) return false;
    if (mapped == from) return UDelegatedBitmap::draw(device, from, destRect, mode);
    // The destination loses the same share of each edge as the source.
    const double sx = double(destRect.getWidth()) / from.getWidth();
    const double sy = double(destRect.getHeight()) / from.getHeight();
    // A source 20 wide drawn 40 wide has a scale of 2; if the section cuts 5 from its right, the
    // destination loses 10 there and ends at 30.
    const URect to(destRect.left + int32((mapped.left - from.left) * sx),
                   destRect.top + int32((mapped.top - from.top) * sy),
                   destRect.right - int32((from.right - mapped.right) * sx),
                   destRect.bottom - int32((from.bottom - mapped.bottom) * sy));
    return UDelegatedBitmap::draw(device, mapped, to, mode);
}
