#pragma once

#include "framework/ui/menus/UTextDisplay.h"

class UBitmapFont;

// A text display that draws its value's text, then its title, in a bitmap font: placed by the
// justification bits over the display's brush when one was set, and with "fit-string" shortened
// in the middle to fit.
class UBitmapTextDisplay : public UTextDisplay {
    CM_DECLARE_CLASS(UBitmapTextDisplay, UTextDisplay)
public:
    // The font gets a reference.
    UBitmapTextDisplay(const URect& frame, UValue* value, UBitmapFont* font, int32 style);
    // A skin's display: with the title and display width of any text display. Without a value
    // the text is kept in the display's own value instead of as a title.
    UBitmapTextDisplay(const URect& frame, int32 style, UValue* value, UBitmapFont* font, const char* title,
                       int32 displayWidth);
    UBitmapTextDisplay(const UBitmapTextDisplay& other);
    UBitmapTextDisplay& operator=(const UBitmapTextDisplay&) = delete;
    ~UBitmapTextDisplay() override;
    CmObject* clone() const override { return new UBitmapTextDisplay(*this); }

    UBitmapFont* getBitmapFont() const { return font; }
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    void drawText(UDrawPort& port, const URect& rect) override;
    // The text as the display draws it in that area: the title added, and shortened.
    void getDrawnText(FString& out, const URect& area) const;
    // A text of 8 or more characters wider than the area loses characters around its middle for
    // "..." until it is narrower; false for shorter texts, which are never shortened.
    virtual bool fitText(FString& text, const URect& area) const;

private:
    UBitmapFont* font;
};
