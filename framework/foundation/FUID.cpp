#include "framework/foundation/FUID.h"

#include "platform/PlatUuid.h"

#include <cstdio>

namespace {

// One byte from two characters, read as sscanf "%2x" reads them: what can't be read gives 0.
uint8 parseByte(const char* pair) {
    char text[3] = {pair[0], pair[1], 0};
    unsigned int value = 0;
    if (std::sscanf(text, "%2x", &value) != 1)
        return 0;
    return uint8(value);
}

void appendHex(char*& out, const uint8* bytes, int count) {
    for (int i = 0; i < count; i++) {
        std::snprintf(out, 3, "%02X", bytes[i]);
        out += 2;
    }
}

} // namespace

uint32 FUID::getWord(int32 index) const {
    if (index < 1 || index > 4)
        return 0;
    const uint8* p = data + (index - 1) * 4;
    return (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
}

bool FUID::isValid() const {
    for (uint8 b : data)
        if (b)
            return true;
    return false;
}

bool FUID::generate() {
    uint8 bytes[16];
    if (!plat::generateUuid(bytes))
        return false;
    std::memcpy(data, bytes, 16);
    return true;
}

void FUID::toString(char* buffer) const {
    if (!buffer)
        return;
    char* out = buffer;
    appendHex(out, data, 16);
    *out = 0;
}

bool FUID::fromString(const char* text) {
    if (!text || std::strlen(text) != 32)
        return false;
    for (int k = 0; k < 16; k++)
        data[k] = parseByte(text + 2 * k);
    return true;
}

void FUID::toBracedString(char* buffer) const {
    if (!buffer)
        return;
    char* out = buffer;
    *out++ = '{';
    appendHex(out, data, 4);
    *out++ = '-';
    appendHex(out, data + 4, 2);
    *out++ = '-';
    appendHex(out, data + 6, 2);
    *out++ = '-';
    appendHex(out, data + 8, 2);
    *out++ = '-';
    appendHex(out, data + 10, 6);
    *out++ = '}';
    *out = 0;
}

bool FUID::fromBracedString(const char* text) {
    if (!text || std::strlen(text) != 38)
        return false;
    // Start position of each group and its byte count; braces and dashes are not examined.
    static const struct {
        int position, firstByte, count;
    } groups[] = {{1, 0, 4}, {10, 4, 2}, {15, 6, 2}, {20, 8, 2}, {25, 10, 6}};
    for (const auto& g : groups)
        for (int i = 0; i < g.count; i++)
            data[g.firstByte + i] = parseByte(text + g.position + 2 * i);
    return true;
}

void FUID::printDeclaration(char* buffer, int32 style) const {
    if (!buffer)
        return;
    const char* format;
    switch (style) {
    case 0:
        format = "INLINE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    case 1:
        format = "DECLARE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    case 2:
        format = "FUID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    default:
        format = "DECLARE_CLASS_IID (Interface, 0x%08X, 0x%08X, 0x%08X, 0x%08X)";
        break;
    }
    // The longest form needs 83 characters; callers pass a buffer of at least 84.
    std::snprintf(buffer, 84, format, getWord(1), getWord(2), getWord(3), getWord(4));
}
