#include "framework/ui/controls/UImage.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"

#include <algorithm>

UImage::UImage(const URect& frame, UBitmap* image) : UView(frame), bitmap(image) {
    if (bitmap) bitmap->addRef();
}

UImage::UImage(const UImage& other) : UView(other), bitmap(other.bitmap) {
    if (bitmap) bitmap->addRef();
}

UImage::~UImage() {
    if (bitmap) bitmap->release();
}

void UImage::setBitmap(UBitmap* image) {
    if (image == bitmap) return;
    if (image) image->addRef();
    if (bitmap) bitmap->release();
    bitmap = image;
    invalidateAll();
}

URect UImage::placeBitmap(int32 width, int32 height) const {
    return URect(0, 0, width, height);
}

bool UImage::draw(const URect& updateRect) {
    if (bitmap && bitmap->getWidth() > 0 && bitmap->getHeight() > 0) {
        UDrawPort port(this);
        const int32 width = bitmap->getWidth(), height = bitmap->getHeight();
        port.drawBitmapRect(bitmap, URect(0, 0, width, height), placeBitmap(width, height), UBitmap::kModeBlend);
    }
    return UView::draw(updateRect);
}

UScaledImage::UScaledImage(const URect& frame, UBitmap* image, int32 drawOption)
    : UImage(frame, image), option(drawOption) {}

URect UScaledImage::placeBitmap(int32 width, int32 height) const {
    const int32 w = getWidth(), h = getHeight();
    if (!(option & kFit)) return URect(0, 0, w, h);
    int32 shownWidth = width, shownHeight = height;
    if (width > w || height > h) {
        // The side that overflows more decides the scale.
        if (int64(width) * h > int64(height) * w) {
            shownWidth = w;
            shownHeight = int32(std::max<int64>(1, int64(height) * w / width));
        } else {
            shownHeight = h;
            shownWidth = int32(std::max<int64>(1, int64(width) * h / height));
        }
    }
    const int32 left = (w - shownWidth) / 2, top = (h - shownHeight) / 2;
    return URect(left, top, left + shownWidth, top + shownHeight);
}
