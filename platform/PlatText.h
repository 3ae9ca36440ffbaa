#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// Text encodings, numbered as the platform numbers them.
constexpr std::uint32_t kEncodingMacRoman = 0;
constexpr std::uint32_t kEncodingUnicode = 0x0100; // UTF-16 units in host order, no byte-order mark
constexpr std::uint32_t kEncodingISOLatin1 = 0x0201;
constexpr std::uint32_t kEncodingWindowsLatin1 = 0x0500;
constexpr std::uint32_t kEncodingASCII = 0x0600;
constexpr std::uint32_t kEncodingShiftJIS_X0213 = 0x0628;
constexpr std::uint32_t kEncodingUTF8 = 0x08000100;

// True when the bytes are well-formed UTF-8 (no overlong form, no encoded surrogate, nothing past
// U+10FFFF): what UText::create accepts for kEncodingUTF8, checked without making the text.
bool isValidUtf8(const char* bytes, std::size_t count);

// An immutable, reference-counted Unicode text held as UTF-16 units in host order: what the
// framework's strings convert through. Born with one reference; the last release deletes it.
// Conversions are strict: a byte sequence that is not valid in the encoding, or a character the
// encoding cannot represent, makes the conversion fail instead of being replaced.
class UText {
public:
    // Null when text is null, the encoding is unknown, or the bytes are not valid in it.
    static UText* create(const char* text, std::uint32_t encoding);
    static UText* createFromBytes(const void* bytes, std::size_t byteCount, std::uint32_t encoding);
    // The units are taken as they are (not validated).
    static UText* createFromUnits(const std::uint16_t* units, std::size_t count);

    UText(const UText&) = delete;
    UText& operator=(const UText&) = delete;

    // Number of UTF-16 units.
    std::size_t length() const { return data.size(); }
    // Not terminated; null for an empty text.
    const std::uint16_t* units() const { return data.empty() ? nullptr : data.data(); }

    // Writes the text in the encoding plus a terminator (one zero unit for kEncodingUnicode, else
    // one zero byte). False when a character cannot be represented or the result and its
    // terminator do not fit into bufferSize bytes; the buffer's contents are then undefined.
    bool getCString(char* buffer, std::size_t bufferSize, std::uint32_t encoding) const;
    // The text in the encoding, zero units kept, no terminator; false (out empty) when a
    // character cannot be represented.
    bool getBytes(std::string& out, std::uint32_t encoding) const;

    void retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void release();

private:
    explicit UText(std::vector<std::uint16_t>&& units) : data(std::move(units)) {}
    ~UText() = default;

    std::atomic<std::int32_t> refCount{1};
    std::vector<std::uint16_t> data;
};

} // namespace plat
