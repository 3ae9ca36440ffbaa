#pragma once

#include "platform/PlatDrag.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the X11 drag and clipboard layers make of the bytes another client hands over, apart from
// the connection that carried them: tests and fuzz targets reach it without a display.
namespace plat::x11 {

// The items of a URI list: one per file URL, comments and blank lines skipped.
std::vector<std::string> parseUriList(const std::string& text);
// UTF-8 to UTF-16 code units; false for malformed text.
bool utf8ToUtf16(const std::string& text, std::vector<char16_t>& out);
// UTF-16 code units in host order to UTF-8; unpaired surrogates become U+FFFD, an odd last byte
// is dropped.
std::string utf16ToUtf8(const std::vector<std::uint8_t>& bytes);
// A selection's text as UTF-8: STRING (latin1) is Latin-1 by definition, the other targets are
// UTF-8 already.
std::string selectionText(const std::string& bytes, bool latin1);

// The data of a drop as the items of another program's drag: a URI list gives a 'furl' item per
// file, any other target its text as 'utxt' (UTF-16) and 'TEXT' (UTF-8) of item 1 when it is
// UTF-8 (nothing otherwise).
void addDroppedData(DragRef drag, const std::string& data, bool uriList);

// The pieces of an incremental (INCR) transfer, appended until the empty piece that ends it. A
// transfer that would grow past the limit is refused whole: a cut text is never handed on.
class IncrementalTransfer {
public:
    enum Result { kMore, kComplete, kTooLarge };

    explicit IncrementalTransfer(std::size_t limit) : limit(limit) {}
    void begin() { received.clear(); }
    Result add(const std::string& piece);
    // What a complete transfer brought.
    const std::string& data() const { return received; }

private:
    std::size_t limit;
    std::string received;
};

} // namespace plat::x11
