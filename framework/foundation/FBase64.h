#pragma once

#include "framework/foundation/FTypesString.h"

// Base64 (the standard alphabet and padding) of 7-bit texts, in place. No line breaks either way;
// decoding is lenient about the padding of an incomplete last group.
class FBase64 {
public:
    // False (text unchanged) for an empty text or one holding a byte of 0x80 or above.
    static bool encode(FTypes::String& text);
    // False (text unchanged) when the length is not a multiple of four, padding is followed by
    // other characters, a character lies outside the alphabet or a byte of 0x80 or above would
    // result. Bits of an incomplete last group that complete no byte are dropped (Zm9= gives
    // fo); a decoded zero byte ends the text.
    static bool decode(FTypes::String& text);
};
