/*
 * Converts between code points and UTF-8 and turns UTF-8 text into UTF-16 units. The strict
 * decoder reports bad input as length 0, and utf8ToUnits relies on that to recover one byte at a
 * time.
 */
#include "platform/PlatUtf8.h"

namespace plat {

std::uint32_t decodeUtf8(const char* text, std::size_t size, std::size_t& length) {
    length = 0;
    if (!text || size == 0) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    std::size_t count = 0;
    std::uint32_t code = 0, least = 0;
    // C0 and C1 could only start overlong forms and F5 upwards only values past U+10FFFF, so they
    // fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (count > size) return 0;
    for (std::size_t i = 1; i < count; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = code << 6 | (bytes[i] & 0x3Fu);
    }
    // least catches the remaining overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    length = count;
    return code;
}

int encodeUtf8(std::uint32_t code, char (&out)[4]) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | code >> 6);
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = char(0xE0 | code >> 12);
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | code >> 18);
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}

std::size_t utf8PrefixLength(const char* text, std::size_t length, std::size_t limit) {
    if (length <= limit) return length;
    std::size_t cut = limit;
    // text[cut] is the first byte left out. For 61 C3 A9 and limit 2 it is A9, so the cut moves
    // back to 1.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    char bytes[4];
    out.append(bytes, std::size_t(encodeUtf8(code, bytes)));
}

std::vector<std::uint16_t> utf8ToUnits(const std::string& text, bool replace) {
    std::vector<std::uint16_t> units;
    // Enough for any input, since no character yields more units than it has bytes.
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        const std::uint32_t code = decodeUtf8(text.data() + i, text.size() - i, length);
        if (length == 0) {
            units.push_back(replace ? std::uint16_t(kReplacementCharacter) : std::uint8_t(text[i]));
            // Skips only one byte, so a valid character right after a bad byte is still found.
            ++i;
            continue;
        }
        appendUtf16(units, code);
        i += length;
    }
    return units;
}

} // namespace plat
