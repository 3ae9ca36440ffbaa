#include "framework/ui/windows/UBitmapTextDisplay.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/windows/UBitmapFont.h"

UBitmapTextDisplay::UBitmapTextDisplay(const URect& frame, UValue* value, UBitmapFont* bitmapFont, int32 style)
    : UTextDisplay(frame, style, value, nullptr), font(bitmapFont) {
    if (font) font->addRef();
}

UBitmapTextDisplay::UBitmapTextDisplay(const URect& frame, int32 style, UValue* value, UBitmapFont* bitmapFont,
                                       const char* title, int32 displayWidth)
    : UTextDisplay(frame, style, value, title, displayWidth), font(bitmapFont) {
    if (font) font->addRef();
}

UBitmapTextDisplay::UBitmapTextDisplay(const UBitmapTextDisplay& other) : UTextDisplay(other), font(other.font) {
    if (font) font->addRef();
}

UBitmapTextDisplay::~UBitmapTextDisplay() {
    if (font) font->release();
}

void UBitmapTextDisplay::drawText(UDrawPort& port, const URect& rect) {
    if (!font) return;
    FTypes::String text;
    getText(text);
    font->drawString(text.str(), port, UPoint(rect.left, rect.top), UBitmap::kModeCopy);
}
