/*
 * Replaces the pixel buffer; passing the current one again frees nothing.
 */
#include "framework/ui/drawing/UBitmapFile.h"

#include <cstdlib>

void UBitmapFile::setPixels(uint8* value, const UPoint& pixelSize) {
    if (pixels != value) std::free(pixels);
    pixels = value;
    size = pixelSize;
    setModified();
}
