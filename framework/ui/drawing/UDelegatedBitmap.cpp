/*
 * Forwards bitmap calls to a target bitmap that can be exchanged at any time with setTarget. The
 * wrapper holds one reference to its target from construction or setTarget until the target is
 * replaced or the wrapper destroyed. Each forwarding method tests for a null target first, so a
 * wrapper may exist without one.
 */
#include "framework/ui/drawing/UDelegatedBitmap.h"

UDelegatedBitmap::UDelegatedBitmap(UBitmap* value) : target(value) {
    if (target) target->addRef();
}

UDelegatedBitmap::UDelegatedBitmap(const UDelegatedBitmap& other) : UBitmap(other), target(other.target) {
    if (target) target->addRef();
}

UDelegatedBitmap::~UDelegatedBitmap() {
    if (target) target->release();
}

void UDelegatedBitmap::setTarget(UBitmap* value) {
    // This order matters when the same bitmap is set again: releasing first could destroy it if
    // this was its last reference.
    if (value) value->addRef();
    if (target) target->release();
    target = value;
}

void* UDelegatedBitmap::getImage() {
    return target ? target->getImage() : nullptr;
}

URect& UDelegatedBitmap::getBounds(URect& out) {
    if (target) return target->getBounds(out);
    // The caller's rectangle is overwritten here too, so no earlier value is left in it.
    out = URect();
    return out;
}

int32 UDelegatedBitmap::getWidth() {
    return target ? target->getWidth() : 0;
}

int32 UDelegatedBitmap::getHeight() {
    return target ? target->getHeight() : 0;
}

int32 UDelegatedBitmap::getBitDepth() {
    return target ? target->getBitDepth() : 0;
}

void UDelegatedBitmap::setTransparentColor(const UColor& color) {
    if (target) target->setTransparentColor(color);
}

void UDelegatedBitmap::clearTransparentColor() {
    if (target) target->clearTransparentColor();
}

bool UDelegatedBitmap::hasTransparentColor() {
    return target && target->hasTransparentColor();
}

UColor* UDelegatedBitmap::getTransparentColor() {
    return target ? target->getTransparentColor() : nullptr;
}

bool UDelegatedBitmap::blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    // The source is passed on as it is; only the destination side is redirected.
    return target && target->blitFrom(source, sourceRect, destRect, mode);
}

bool UDelegatedBitmap::transferFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    return target && target->transferFrom(source, sourceRect, destRect, mode);
}

UBitmap* UDelegatedBitmap::getSection(const URect& rect) {
    return target ? target->getSection(rect) : nullptr;
}

bool UDelegatedBitmap::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    return target && target->draw(device, sourceRect, destRect, mode);
}
