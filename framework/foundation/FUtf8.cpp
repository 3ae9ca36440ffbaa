/*
 * Both conversions pass straight to the platform layer, so the UTF-8 rules themselves are kept
 * there.
 */
#include "framework/foundation/FUtf8.h"

#include "platform/PlatUtf8.h"

int32 FUtf8::encode(uint32 code, char (&out)[4]) {
    return plat::encodeUtf8(code, out);
}

uint32 FUtf8::decode(const char* text, size_t size, size_t& length) {
    return plat::decodeUtf8(text, size, length);
}
