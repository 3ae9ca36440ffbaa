#pragma once

#include "framework/ui/drawing/UBitmap.h"

// A bitmap whose pixels its owner puts in place: asking it for its image never loads anything.
class UBitmapFile : public UBitmap {
    CM_DECLARE_CLASS(UBitmapFile, UBitmap)
    CM_DECLARE_CLONE(UBitmapFile)
public:
    UBitmapFile() = default;
    UBitmapFile(const UBitmapFile& other) = default;
    UBitmapFile& operator=(const UBitmapFile&) = delete;

    void* getImage() override { return pixels; }
    // The owner's pixels of that size, malloc'ed; the bitmap frees them.
    void setPixels(uint8* value, const UPoint& pixelSize);
};
