#pragma once

#include "framework/foundation/FTypes.h"

#include <cstddef>

// One character of the program's UTF-8 text at a time, for the readers and writers at its edges
// (keys, translation files, XML references, text layout).
class FUtf8 {
public:
    // The bytes of a character into out; the number of bytes (1 to 4), 0 for a surrogate or a
    // value past U+10FFFF.
    static int32 encode(uint32 code, char (&out)[4]);
    // The character of the well-formed sequence that starts text (size bytes available), its byte
    // count in length; length 0 for bytes that start none (a stray continuation byte, an overlong
    // form, a surrogate, a value past U+10FFFF, a cut sequence).
    static uint32 decode(const char* text, size_t size, size_t& length);
};
