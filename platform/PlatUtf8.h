#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// UTF-8, the program's text, and UTF-16, the units of the window system's text objects.
namespace plat {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// The character of the well-formed sequence that starts text (size bytes available), its byte
// count in length; length 0 for bytes that start none (a stray continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF, a cut sequence).
std::uint32_t decodeUtf8(const char* text, std::size_t size, std::size_t& length);
// The bytes of a character into out; their count (1 to 4), 0 for a surrogate or a value past
// U+10FFFF.
int encodeUtf8(std::uint32_t code, char (&out)[4]);
// Appends the bytes of a character; nothing for one that encodeUtf8 refuses.
void appendUtf8(std::string& out, std::uint32_t code);
// The byte count of text's longest start of at most limit bytes that ends on a whole character:
// length when it fits, else limit stepped back over continuation bytes.
std::size_t utf8PrefixLength(const char* text, std::size_t length, std::size_t limit);

// Appends the UTF-16 units of a character: one, or a surrogate pair above U+FFFF.
template <typename Unit> void appendUtf16(std::vector<Unit>& out, std::uint32_t code) {
    if (code >= 0x10000) {
        code -= 0x10000;
        out.push_back(Unit(0xD800 + (code >> 10)));
        out.push_back(Unit(0xDC00 + (code & 0x3FF)));
    } else {
        out.push_back(Unit(code));
    }
}

// The UTF-16 units of UTF-8 text. A byte that starts no character stands for itself, as in
// Latin-1, or with replace becomes U+FFFD.
std::vector<std::uint16_t> utf8ToUnits(const std::string& text, bool replace);

// The UTF-8 of UTF-16 units; a unit that is half of no pair becomes U+FFFD.
template <typename Unit> std::string unitsToUtf8(const Unit* units, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = std::uint16_t(units[i]);
        const std::uint32_t next = i + 1 < count ? std::uint16_t(units[i + 1]) : 0;
        if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacementCharacter;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace plat
