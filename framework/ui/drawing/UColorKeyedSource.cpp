/*
 * Feeds pixels to a platform image on demand, with those of the key colour turned into four zero
 * bytes. makeImage hands a new source and the callback table to the image, and the callbacks get
 * that source back as their state. getBytes and skipBytes advance its position, rewind returns it
 * to the start, and releaseProvider deletes it.
 */
#include "framework/ui/drawing/UColorKeyedSource.h"

#include <cstring>

const plat::Image::PixelSource UColorKeyedSource::kCallbacks = {UColorKeyedSource::getBytes,
                                                                UColorKeyedSource::skipBytes, UColorKeyedSource::rewind,
                                                                UColorKeyedSource::releaseProvider};

UColorKeyedSource::UColorKeyedSource(const uint8* pixelBytes, const UColor& key)
    : keyRed(uint8(key.red >> 8)), keyGreen(uint8(key.green >> 8)), keyBlue(uint8(key.blue >> 8)), pixels(pixelBytes),
      transparentColor(key) {}

size_t UColorKeyedSource::getBytes(void* state, void* buffer, size_t count) {
    auto* source = static_cast<UColorKeyedSource*>(state);
    const uint8* from = source->pixels + source->position;
    auto* to = static_cast<uint8*>(buffer);
    for (size_t pixel = 0; pixel < count / 4; ++pixel, from += 4, to += 4) {
        // The first byte of a pixel takes no part in the match: a key of 0xFF8000 fits FF 80 00
        // after whatever value stands there.
        if (from[1] == source->keyRed && from[2] == source->keyGreen && from[3] == source->keyBlue)
            std::memset(to, 0, 4);
        else
            std::memcpy(to, from, 4);
    }
    source->position += int32(count);
    return count;
}

size_t UColorKeyedSource::skipBytes(void* state, size_t count) {
    static_cast<UColorKeyedSource*>(state)->position += int32(count);
    return count;
}

void UColorKeyedSource::rewind(void* state) {
    static_cast<UColorKeyedSource*>(state)->position = 0;
}

void UColorKeyedSource::releaseProvider(void* state) {
    delete static_cast<UColorKeyedSource*>(state);
}

plat::Image* UColorKeyedSource::makeImage(int32 width, int32 height, int32 rowBytes, plat::AlphaInfo alpha,
                                          const uint8* pixels, const UColor& key) {
    if (!pixels) return nullptr;
    // The source keeps the pixel pointer, not a copy, so the pixels must stay valid while the
    // image can still ask for bytes.
    return plat::Image::createFromSource(width, height, rowBytes, alpha, kCallbacks,
                                         new UColorKeyedSource(pixels, key));
}
