#pragma once

#include "framework/foundation/FTypes.h"

namespace FTypes {
class Buffer;
}

// The named character references every XML reader and writer of the system shares. Texts are UTF-8;
// characters are Unicode. Numeric references below 0x100 are Mac OS Roman bytes, as the system's
// files write them; every text the escaper writes decodes back to the same text.
struct FXmlEntity {
    uint16 character;
    const char* name;
    // The escaper writes this character as its named reference.
    bool escape;
};

inline constexpr int32 kXmlEntityCount = 130;
// Searched in order; the first row of a character or a name wins.
extern const FXmlEntity xmlEntityTable[kXmlEntityCount];

// Appends UTF-8 text to the buffer with every escaped character as "&name;", every other character
// that Mac OS Roman holds as "&#x..;" of its byte (lower-case hex) and the rest as it is; a byte
// that starts no UTF-8 character counts as a Mac OS Roman one. False when the buffer could not grow.
bool appendXmlEscaped(FTypes::Buffer& buffer, const char* text);

// Replaces, in place, each "&...;" reference that gives a character other than 0 by its UTF-8
// form: "#x" hex digits and "#" decimal digits give a Mac OS Roman byte below 0x100 and a Unicode
// character from there to U+10FFFF, anything else is a name of the table. Other references, those
// of surrogates, and an "&" without a later ";" stay as written.
void decodeXmlEntities(char* text);

// Copies length bytes of text to out (which holds at least length bytes) without leading blanks and
// without the blanks that indent each line; a line end becomes one space (option bit 1) or one LF.
// With option bit 2, references of at most 10 bytes without white space are decoded. Answers the
// number of bytes written.
int32 normalizeXmlText(int32 options, const char* text, int32 length, char* out);
