#pragma once

#include "framework/foundation/FTypes.h"

namespace FTypes {
class Buffer;
}

// The named character references every XML reader and writer of the system shares. Characters are
// bytes of the system's 8-bit text encoding (Mac OS Roman); every byte the escaper replaces decodes
// back to the same byte.
struct FXmlEntity {
    uint8 character;
    const char* name;
    // The escaper writes this character as its named reference.
    bool escape;
};

inline constexpr int32 kXmlEntityCount = 130;
// Searched in order; the first row of a character or a name wins.
extern const FXmlEntity xmlEntityTable[kXmlEntityCount];

// Appends text to the buffer with every escaped character as "&name;" and every other byte of 0x80
// or above as "&#x..;" (lower-case hex). False when the buffer could not grow.
bool appendXmlEscaped(FTypes::Buffer& buffer, const char* text);

// Replaces, in place, each "&...;" reference that gives a byte other than 0: "#x" hex digits and
// "#" decimal digits give the number's low 8 bits, anything else is a name of the table. Other
// references and an "&" without a later ";" stay as written.
void decodeXmlEntities(char* text);

// Copies length bytes of text to out (which holds at least length bytes) without leading blanks and
// without the blanks that indent each line; a line end becomes one space (option bit 1) or one LF.
// With option bit 2, references of at most 10 bytes without white space are decoded. Answers the
// number of bytes written.
int32 normalizeXmlText(int32 options, const char* text, int32 length, char* out);
