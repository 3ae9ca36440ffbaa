#include "platform/x11/X11Transfer.h"

#include <cstring>

namespace plat::x11 {

namespace {

constexpr FlavorType kFlavorFileURL = fourCC("furl");
constexpr FlavorType kFlavorUnicode = fourCC("utxt");
// The program's own string flavour: UTF-8 bytes, a terminating zero allowed.
constexpr FlavorType kFlavorText = fourCC("TEXT");

} // namespace

std::vector<std::string> parseUriList(const std::string& text) {
    std::vector<std::string> uris;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#' && line.compare(0, 7, "file://") == 0) uris.push_back(line);
        start = end + 1;
    }
    return uris;
}

bool utf8ToUtf16(const std::string& text, std::vector<char16_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra ? 0 : 1)) return false;
        std::uint32_t value = extra ? lead & (0x3F >> extra) : lead;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return false;
        if (value >= 0x10000) {
            value -= 0x10000;
            out.push_back(char16_t(0xD800 + (value >> 10)));
            out.push_back(char16_t(0xDC00 + (value & 0x3FF)));
        } else {
            out.push_back(char16_t(value));
        }
        i += size_t(extra) + 1;
    }
    return true;
}

std::string utf16ToUtf8(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    const size_t count = bytes.size() / 2;
    auto unit = [&](size_t i) {
        char16_t u;
        std::memcpy(&u, bytes.data() + 2 * i, 2);
        return std::uint32_t(u);
    };
    for (size_t i = 0; i < count; ++i) {
        std::uint32_t value = unit(i);
        if (value >= 0xD800 && value < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000)
            value = 0x10000 + ((value - 0xD800) << 10) + (unit(++i) - 0xDC00);
        else if (value >= 0xD800 && value < 0xE000)
            value = 0xFFFD;
        if (value < 0x80) {
            out += char(value);
        } else if (value < 0x800) {
            out += char(0xC0 | value >> 6);
            out += char(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            out += char(0xE0 | value >> 12);
            out += char(0x80 | ((value >> 6) & 0x3F));
            out += char(0x80 | (value & 0x3F));
        } else {
            out += char(0xF0 | value >> 18);
            out += char(0x80 | ((value >> 12) & 0x3F));
            out += char(0x80 | ((value >> 6) & 0x3F));
            out += char(0x80 | (value & 0x3F));
        }
    }
    return out;
}

std::string selectionText(const std::string& bytes, bool latin1) {
    if (!latin1) return bytes;
    std::string utf8;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | c >> 6);
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

void addDroppedData(DragRef drag, const std::string& data, bool uriList) {
    if (uriList) {
        DragItemRef item = 1;
        for (const std::string& uri : parseUriList(data))
            addDragItemFlavor(drag, item++, kFlavorFileURL, uri.data(), uri.size(), 0);
        return;
    }
    // Plain text is taken only when it is UTF-8, as the other two; the string flavour beside it
    // is what the program's own text readers take.
    std::vector<char16_t> units;
    if (!data.empty() && utf8ToUtf16(data, units)) {
        addDragItemFlavor(drag, 1, kFlavorUnicode, units.data(), units.size() * 2, 0);
        addDragItemFlavor(drag, 1, kFlavorText, data.data(), data.size(), 0);
    }
}

IncrementalTransfer::Result IncrementalTransfer::add(const std::string& piece) {
    if (piece.empty()) return kComplete;
    if (received.size() + piece.size() > limit) {
        received.clear();
        return kTooLarge;
    }
    received += piece;
    return kMore;
}

} // namespace plat::x11
