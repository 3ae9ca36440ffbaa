/*
 * Turns the bytes of drops and selections into text, file URLs and drag flavours, and collects
 * transfers that come in pieces. addDroppedData chooses the path for a drop: a URI list is split
 * by parseUriList, while other data goes through utf8ToUtf16, whose failure also rejects it.
 */
#include "platform/x11/X11Transfer.h"

#include "platform/PlatUtf8.h"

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
        // Lines of a URI list end in CR LF and the split is at LF, so the CR would otherwise stay
        // in the URL.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#' && line.compare(0, 7, "file://") == 0) uris.push_back(line);
        start = end + 1;
    }
    return uris;
}

bool utf8ToUtf16(const std::string& text, std::vector<char16_t>& out) {
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        const std::uint32_t code = decodeUtf8(text.data() + i, text.size() - i, length);
        // A length of 0 marks malformed input and would also stall the loop. Units decoded before
        // it remain in out, so a caller drops out on false.
        if (length == 0) return false;
        appendUtf16(out, code);
        i += length;
    }
    return true;
}

std::string utf16ToUtf8(const std::vector<std::uint8_t>& bytes) {
    std::vector<char16_t> units(bytes.size() / 2);
    if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return unitsToUtf8(units.data(), units.size());
}

std::string selectionText(const std::string& bytes, bool latin1) {
    if (!latin1) return bytes;
    // A Latin-1 byte is its own code point; reading it as unsigned keeps 0xFC at U+00FC instead of
    // a negative number.
    std::string utf8;
    for (unsigned char c : bytes)
        appendUtf8(utf8, c);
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
    // The test comes before the append, so received never exceeds the limit; a transfer of exactly
    // the limit is accepted.
    if (received.size() + piece.size() > limit) {
        received.clear();
        return kTooLarge;
    }
    received += piece;
    return kMore;
}

} // namespace plat::x11
