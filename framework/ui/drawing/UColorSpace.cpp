/*
 * Fixes the screen's pixel format at construction and registers the object as the global colour
 * space until it is destroyed or a newer one takes its place.
 */
#include "framework/ui/drawing/UColorSpace.h"

#include "framework/ui/drawing/UPalette.h"

UColorSpace* UColorSpace::global = nullptr;

UColorSpace::UColorSpace() : palette(new UPalette(256)) {
    global = this;
    // The one screen here is a 32-bit direct-colour screen with three 8-bit components.
    const int32 screenDepth = 32;
    if (screenDepth > depth) {
        depth = screenDepth;
        pixelDepth = int16(screenDepth);
        pixelType = 16;
        componentCount = 3;
        componentSize = 8;
    }
    // A 32-bit one cannot be shifted by 32, so that depth takes the largest value instead; a depth
    // of 8 would give 256.
    colorCount = depth < 32 ? uint32(1) << depth : 0xFFFFFFFFu;
}

UColorSpace::~UColorSpace() {
    palette->release();
    if (global == this) global = nullptr;
}

void UColorSpace::getPixelFormat(int16& outDepth, int16& outType, int16& outComponents, int16& outComponentSize) const {
    outDepth = pixelDepth;
    outType = pixelType;
    outComponents = componentCount;
    outComponentSize = componentSize;
}
