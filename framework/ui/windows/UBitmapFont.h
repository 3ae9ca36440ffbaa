#pragma once

#include "framework/object/CmObject.h"

class UBitmap;
class UDrawPort;
class UPoint;

// A font drawn from a bitmap strip: the characters from the first one stand side by side, each as
// wide as its cell; a text is as wide as the sum of its characters' widths.
class UBitmapFont : public CmObject {
    CM_DECLARE_CLASS(UBitmapFont, CmObject)
public:
    // The strip gets a reference; cells of that width from the first character on.
    UBitmapFont(UBitmap* strip, int32 cellWidth, uint8 firstCharacter);
    UBitmapFont(const UBitmapFont&) = delete;
    UBitmapFont& operator=(const UBitmapFont&) = delete;
    ~UBitmapFont() override;

    // 0 for a character the strip does not hold.
    int32 getCharWidth(uint8 c) const;
    int32 getStringWidth(const char* text) const;
    int32 getHeight() const;
    void drawString(UDrawPort& port, const char* text, const UPoint& where) const;

private:
    UBitmap* strip;
    int32 cellWidth;
    uint8 first;
};
