#include "framework/ui/windows/UBitmapFont.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"

UBitmapFont::UBitmapFont(UBitmap* bitmap, int32 width, uint8 firstCharacter)
    : strip(bitmap), cellWidth(width > 0 ? width : 0), first(firstCharacter) {
    if (strip) strip->addRef();
}

UBitmapFont::~UBitmapFont() {
    if (strip) strip->release();
}

int32 UBitmapFont::getCharWidth(uint8 c) const {
    if (!strip || cellWidth <= 0 || c < first) return 0;
    return (int32(c) - first + 1) * cellWidth <= strip->getWidth() ? cellWidth : 0;
}

int32 UBitmapFont::getStringWidth(const char* text) const {
    int32 width = 0;
    for (const char* c = text; c && *c; ++c)
        width += getCharWidth(uint8(*c));
    return width;
}

int32 UBitmapFont::getHeight() const {
    return strip ? strip->getHeight() : 0;
}

void UBitmapFont::drawString(UDrawPort& port, const char* text, const UPoint& where) const {
    int32 x = where.x;
    const int32 h = getHeight();
    for (const char* c = text; c && *c; ++c) {
        const int32 w = getCharWidth(uint8(*c));
        if (w <= 0) continue;
        const int32 left = (int32(uint8(*c)) - first) * cellWidth;
        port.drawBitmapRect(strip, URect(left, 0, left + w, h), URect(x, where.y, x + w, where.y + h),
                            UBitmap::kModeCopy);
        x += w;
    }
}
