#pragma once

#include "framework/ui/menus/UTextDisplay.h"

class UBitmapFont;

// A text display that draws its value's text with a bitmap font.
class UBitmapTextDisplay : public UTextDisplay {
    CM_DECLARE_CLASS(UBitmapTextDisplay, UTextDisplay)
public:
    // The font gets a reference.
    UBitmapTextDisplay(const URect& frame, UValue* value, UBitmapFont* font, int32 style);
    // A skin's display: with the title and display width of any text display.
    UBitmapTextDisplay(const URect& frame, int32 style, UValue* value, UBitmapFont* font, const char* title,
                       int32 displayWidth);
    UBitmapTextDisplay(const UBitmapTextDisplay& other);
    UBitmapTextDisplay& operator=(const UBitmapTextDisplay&) = delete;
    ~UBitmapTextDisplay() override;
    CmObject* clone() const override { return new UBitmapTextDisplay(*this); }

    UBitmapFont* getBitmapFont() const { return font; }
    void drawText(UDrawPort& port, const URect& rect) override;

private:
    UBitmapFont* font;
};
