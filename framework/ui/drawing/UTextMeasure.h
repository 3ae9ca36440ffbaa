#pragma once

#include "framework/ui/drawing/UDrawDevice.h"

// Text measuring without a view, through one module-wide offscreen; and the text conversion of
// 8-bit user-interface texts (Mac OS Roman, or Shift JIS X0213 when the program ran in Japanese
// when the converter was made) that every device shares.

// 0 for no text, without making the offscreen.
int32 measureStringWidth(const UFont& font, const char* text);
void measureFontMetrics(const UFont& font, UFontMetrics& out);
int32 measureStringBounds(const UFont& font, const char* text, FTypes::Rect& out);

// Makes the converter and the measuring offscreen when they do not exist.
void createMeasuringOffscreen();
bool hasMeasuringOffscreen();
// Releases the converter and the measuring offscreen.
void releaseTextMeasuring();

// The UTF-16 units of an 8-bit text: U+F000 + byte for symbol fonts, else through the
// converter (made on first use). False for a text the encoding cannot read. The units live in
// a module-wide buffer until the next conversion.
bool convertUIText(const char* text, bool symbolFont, const uint16*& units, size_t& count);
// The encoding the converter reads, 0 before it is made.
uint32 getTextConverterEncoding();
