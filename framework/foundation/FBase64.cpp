#include "framework/foundation/FBase64.h"

#include <string>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int32 valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

bool FBase64::encode(FTypes::String& text) {
    const int32 n = text.length();
    if (n <= 0) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.str());
    for (int32 i = 0; i < n; ++i)
        if (bytes[i] >= 0x80) return false;
    std::string out(size_t((n + 2) / 3) * 4, '=');
    for (int32 i = 0, o = 0; i < n; i += 3, o += 4) {
        const int32 available = n - i < 3 ? n - i : 3;
        uint32 group = uint32(bytes[i]) << 16;
        if (available > 1) group |= uint32(bytes[i + 1]) << 8;
        if (available > 2) group |= bytes[i + 2];
        for (int32 k = 0; k <= available; ++k)
            out[size_t(o + k)] = kAlphabet[(group >> (18 - 6 * k)) & 63];
    }
    text.assign(out.c_str());
    return true;
}

bool FBase64::decode(FTypes::String& text) {
    const int32 n = text.length();
    if (n == 0 || n % 4 != 0) return false;
    const char* input = text.str();
    int32 end = text.findChar('=');
    if (end >= 0) {
        if (end < n - 3) return false;
        for (int32 i = end; i < n; ++i)
            if (input[i] != '=') return false;
    } else {
        end = n;
    }
    std::string out;
    out.reserve(size_t(n / 4) * 3);
    uint32 bits = 0;
    int32 count = 0;
    for (int32 i = 0; i < end; ++i) {
        const int32 value = valueOf(static_cast<unsigned char>(input[i]));
        if (value < 0) return false;
        bits = (bits << 6) | uint32(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            const uint32 byte = (bits >> count) & 0xFF;
            if (byte >= 0x80) return false;
            out.push_back(char(byte));
        }
    }
    // Bits left over from an incomplete group complete no byte: they are dropped.
    // A decoded zero byte ends the text.
    text.assign(out.c_str());
    return true;
}
