#pragma once

#include "framework/ui/drawing/UDrawDevice.h"

// Text measuring without a view, through one module-wide offscreen; and the conversion of the
// program's UTF-8 texts into the units the text layouts draw, which every device shares.

// 0 for no text, without making the offscreen.
int32 measureStringWidth(const UFont& font, const char* text);
void measureFontMetrics(const UFont& font, UFontMetrics& out);
int32 measureStringBounds(const UFont& font, const char* text, FTypes::Rect& out);

// Makes the converter and the measuring offscreen when they do not exist.
void createMeasuringOffscreen();
bool hasMeasuringOffscreen();
// Releases the converter and the measuring offscreen.
void releaseTextMeasuring();

// The UTF-16 units of a UTF-8 text: U+F000 + byte for symbol fonts, whose texts are glyph codes.
// A byte that starts no well-formed sequence is drawn as U+FFFD, so a broken text shows where
// it is broken; true for every text. The units live in a module-wide buffer until the next
// conversion.
bool convertUIText(const char* text, bool symbolFont, const uint16*& units, size_t& count);
// The encoding the converter reads (UTF-8, in every language), 0 before it is made.
uint32 getTextConverterEncoding();
