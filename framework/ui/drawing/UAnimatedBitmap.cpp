/*
 * Lets the animation draw first; without one, or when it returns false, the delegated bitmap draws
 * with the given mode.
 */
#include "framework/ui/drawing/UAnimatedBitmap.h"

#include "framework/ui/windows/UAnimation.h"

bool UAnimatedBitmap::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    if (animation && animation->draw(device, sourceRect, destRect)) return true;
    return UDelegatedBitmap::draw(device, sourceRect, destRect, mode);
}
