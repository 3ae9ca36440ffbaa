#pragma once

#include "framework/ui/drawing/UColor.h"
#include "platform/PlatGraphics.h"

// The pixel source a bitmap with a transparent colour builds its platform image through: pixels
// whose red, green and blue bytes equal the high bytes of the colour's components come out as
// four zero bytes (fully transparent); alpha takes no part. Whole pixels only; the bytes of a
// trailing partial pixel are not written.
struct UColorKeyedSource {
    uint8 keyRed = 0;
    uint8 keyGreen = 0;
    uint8 keyBlue = 0;
    int32 position = 0;
    // Not owned: 4 bytes per pixel, alpha, red, green, blue.
    const uint8* pixels = nullptr;
    UColor transparentColor;

    UColorKeyedSource(const uint8* pixelBytes, const UColor& key);

    static size_t getBytes(void* state, void* buffer, size_t count);
    static size_t skipBytes(void* state, size_t count);
    static void rewind(void* state);
    // Destroys the state.
    static void releaseProvider(void* state);
    static const plat::Image::PixelSource kCallbacks;

    // A platform image of the pixels through a new source; null as the platform's images.
    static plat::Image* makeImage(int32 width, int32 height, int32 rowBytes, plat::AlphaInfo alpha, const uint8* pixels,
                                  const UColor& key);
};
