#include "platform/PlatText.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <new>

namespace plat {
namespace {

constexpr const char* kHostUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* iconvName(std::uint32_t encoding) {
    switch (encoding) {
    case kEncodingMacRoman:
        return "MACINTOSH";
    case kEncodingISOLatin1:
        return "ISO-8859-1";
    case kEncodingWindowsLatin1:
        return "CP1252";
    case kEncodingASCII:
        return "ASCII";
    case kEncodingShiftJIS_X0213:
        return "SHIFT_JISX0213";
    case kEncodingUTF8:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// Open descriptors kept for the next conversion between the same pair: opening one costs more
// than converting most texts. A descriptor serves one conversion at a time.
class DescriptorPool {
public:
    ~DescriptorPool() {
        for (const Idle& idle : descriptors)
            iconv_close(idle.cd);
    }

    iconv_t take(const char* to, const char* from) {
        {
            std::lock_guard<std::mutex> hold(lock);
            for (auto it = descriptors.begin(); it != descriptors.end(); ++it)
                if (it->to == to && it->from == from) {
                    iconv_t cd = it->cd;
                    descriptors.erase(it);
                    return cd;
                }
        }
        return iconv_open(to, from);
    }

    void give(const char* to, const char* from, iconv_t cd) {
        // Back to the initial shift state, whatever the last conversion left.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::lock_guard<std::mutex> hold(lock);
        if (descriptors.size() < kMaxIdle) {
            try {
                descriptors.push_back({to, from, cd});
                return;
            } catch (...) {
            }
        }
        iconv_close(cd);
    }

private:
    // The names are the static texts of iconvName and kHostUtf16, compared by address.
    struct Idle {
        const char* to;
        const char* from;
        iconv_t cd;
    };
    static constexpr std::size_t kMaxIdle = 16;
    std::mutex lock;
    std::vector<Idle> descriptors;
};

DescriptorPool& descriptorPool() {
    static DescriptorPool pool;
    return pool;
}

// One conversion descriptor from the pool, given back on every path.
class Converter {
public:
    Converter(const char* to, const char* from) : to(to), from(from), cd(descriptorPool().take(to, from)) {}
    ~Converter() {
        if (isOpen()) descriptorPool().give(to, from, cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool isOpen() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of the input into out (at most outSize bytes) and flushes any pending state.
    // Any invalid, unrepresentable or incomplete input fails, and so does a replacement the
    // converter reports as irreversible. On E2BIG, needMore is set.
    bool run(const char* in, std::size_t inSize, char* out, std::size_t outSize, std::size_t& written, bool& needMore) {
        needMore = false;
        char* inPtr = const_cast<char*>(in);
        std::size_t inLeft = inSize;
        char* outPtr = out;
        std::size_t outLeft = outSize;
        if (inLeft > 0) {
            std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            if (result != 0 || inLeft != 0) {
                needMore = result == static_cast<std::size_t>(-1) && errno == E2BIG;
                return false;
            }
        }
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != 0) {
            needMore = errno == E2BIG;
            return false;
        }
        written = outSize - outLeft;
        return true;
    }

private:
    const char* to;
    const char* from;
    iconv_t cd;
};

// UTF-8, the encoding of every path and most texts, is converted here rather than through iconv,
// with iconv's strictness: a malformed sequence or a lone surrogate fails the conversion.

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The length (1 to 4) of the well-formed sequence that starts at p, and its code point; 0 when
// the sequence is malformed, overlong, a surrogate, past U+10FFFF or cut off by end.
int sequenceAt(const unsigned char* p, const unsigned char* end, char32_t& code) {
    const unsigned lead = p[0];
    const std::ptrdiff_t left = end - p;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead < 0xC2) return 0; // a continuation byte, or the lead of an overlong pair
    if (lead < 0xE0) {
        if (left < 2 || (p[1] & 0xC0) != 0x80) return 0;
        code = char32_t((lead & 0x1F) << 6 | (p[1] & 0x3F));
        return 2;
    }
    if (lead < 0xF0) {
        if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
        code = char32_t((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        return code >= 0x800 && (code < 0xD800 || code > 0xDFFF) ? 3 : 0;
    }
    if (lead < 0xF5) {
        if (left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
        code = char32_t((lead & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
        return code >= 0x10000 && code <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

// Eight bytes at p are all ASCII.
bool asciiWord(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    return (word & kHighBits) == 0;
}

// Decodes into units, which has room for count units (never more than one per byte).
bool decodeUtf8(const unsigned char* p, std::size_t count, std::uint16_t* units, std::size_t& unitCount) {
    const unsigned char* end = p + count;
    std::uint16_t* out = units;
    while (p < end) {
        if (end - p >= 8 && asciiWord(p)) {
            for (int i = 0; i < 8; ++i)
                out[i] = p[i];
            p += 8;
            out += 8;
            continue;
        }
        char32_t code;
        const int length = sequenceAt(p, end, code);
        if (length == 0) return false;
        p += length;
        if (code < 0x10000) {
            *out++ = std::uint16_t(code);
        } else {
            code -= 0x10000;
            *out++ = std::uint16_t(0xD800 + (code >> 10));
            *out++ = std::uint16_t(0xDC00 + (code & 0x3FF));
        }
    }
    unitCount = std::size_t(out - units);
    return true;
}

// Encodes the units into out, of room bytes; false on a lone surrogate or when they do not fit.
bool encodeUtf8(const std::uint16_t* units, std::size_t count, char* out, std::size_t room, std::size_t& written) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDFFF) {
            if (code > 0xDBFF || i + 1 == count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (code < 0x80) {
            if (at + 1 > room) return false;
            out[at++] = char(code);
        } else if (code < 0x800) {
            if (at + 2 > room) return false;
            out[at++] = char(0xC0 | code >> 6);
            out[at++] = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            if (at + 3 > room) return false;
            out[at++] = char(0xE0 | code >> 12);
            out[at++] = char(0x80 | (code >> 6 & 0x3F));
            out[at++] = char(0x80 | (code & 0x3F));
        } else {
            if (at + 4 > room) return false;
            out[at++] = char(0xF0 | code >> 18);
            out[at++] = char(0x80 | (code >> 12 & 0x3F));
            out[at++] = char(0x80 | (code >> 6 & 0x3F));
            out[at++] = char(0x80 | (code & 0x3F));
        }
    }
    written = at;
    return true;
}

} // namespace

bool isValidUtf8(const char* bytes, std::size_t count) {
    if (!bytes) return count == 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + count;
    while (p < end) {
        if (end - p >= 8 && asciiWord(p)) {
            p += 8;
            continue;
        }
        char32_t code;
        const int length = sequenceAt(p, end, code);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

UText* UText::createFromUnits(const std::uint16_t* units, std::size_t count) {
    if (!units && count > 0) return nullptr;
    try {
        std::vector<std::uint16_t> data(units, units + count);
        return new (std::nothrow) UText(std::move(data));
    } catch (...) {
        return nullptr;
    }
}

UText* UText::create(const char* text, std::uint32_t encoding) {
    if (!text) return nullptr;
    return createFromBytes(text, std::strlen(text), encoding);
}

UText* UText::createFromBytes(const void* bytes, std::size_t byteCount, std::uint32_t encoding) {
    if (!bytes && byteCount > 0) return nullptr;
    if (encoding == kEncodingUnicode) {
        if (byteCount % 2 != 0) return nullptr;
        try {
            std::vector<std::uint16_t> data(byteCount / 2);
            if (byteCount > 0) std::memcpy(data.data(), bytes, byteCount);
            return new (std::nothrow) UText(std::move(data));
        } catch (...) {
            return nullptr;
        }
    }
    if (encoding == kEncodingUTF8) {
        try {
            std::vector<std::uint16_t> data(byteCount);
            std::size_t units = 0;
            if (!decodeUtf8(static_cast<const unsigned char*>(bytes), byteCount, data.data(), units)) return nullptr;
            data.resize(units);
            return new (std::nothrow) UText(std::move(data));
        } catch (...) {
            return nullptr;
        }
    }
    const char* name = iconvName(encoding);
    if (!name) return nullptr;
    try {
        // One input byte gives at most one UTF-16 unit in every supported encoding; grow anyway
        // should a converter need more.
        std::vector<std::uint16_t> data(byteCount + 4);
        for (;;) {
            Converter converter(kHostUtf16, name);
            if (!converter.isOpen()) return nullptr;
            std::size_t written = 0;
            bool needMore = false;
            if (converter.run(static_cast<const char*>(bytes), byteCount, reinterpret_cast<char*>(data.data()),
                              data.size() * 2, written, needMore)) {
                data.resize(written / 2);
                return new (std::nothrow) UText(std::move(data));
            }
            if (!needMore) return nullptr;
            data.resize(data.size() * 2);
        }
    } catch (...) {
        return nullptr;
    }
}

bool UText::getCString(char* buffer, std::size_t bufferSize, std::uint32_t encoding) const {
    if (!buffer || bufferSize == 0) return false;
    if (encoding == kEncodingUnicode) {
        std::size_t bytes = data.size() * 2;
        if (bytes + 2 > bufferSize) return false;
        if (bytes > 0) std::memcpy(buffer, data.data(), bytes);
        buffer[bytes] = 0;
        buffer[bytes + 1] = 0;
        return true;
    }
    std::size_t written = 0;
    if (encoding == kEncodingUTF8) {
        if (!encodeUtf8(data.data(), data.size(), buffer, bufferSize - 1, written)) return false;
        buffer[written] = 0;
        return true;
    }
    const char* name = iconvName(encoding);
    if (!name) return false;
    Converter converter(name, kHostUtf16);
    if (!converter.isOpen()) return false;
    bool needMore = false;
    if (!converter.run(reinterpret_cast<const char*>(data.data()), data.size() * 2, buffer, bufferSize - 1, written,
                       needMore))
        return false;
    buffer[written] = 0;
    return true;
}

bool UText::getBytes(std::string& out, std::uint32_t encoding) const {
    out.clear();
    if (encoding == kEncodingUnicode) {
        out.assign(reinterpret_cast<const char*>(data.data()), data.size() * 2);
        return true;
    }
    const char* name = iconvName(encoding);
    if (!name) return false;
    if (data.empty()) return true;
    try {
        if (encoding == kEncodingUTF8) {
            std::string buffer(data.size() * 3, '\0');
            std::size_t written = 0;
            if (!encodeUtf8(data.data(), data.size(), buffer.data(), buffer.size(), written)) return false;
            buffer.resize(written);
            out.swap(buffer);
            return true;
        }
        // A UTF-16 unit gives at most three bytes in every supported encoding; grow anyway.
        std::string buffer(data.size() * 3 + 4, '\0');
        for (;;) {
            Converter converter(name, kHostUtf16);
            if (!converter.isOpen()) return false;
            std::size_t written = 0;
            bool needMore = false;
            if (converter.run(reinterpret_cast<const char*>(data.data()), data.size() * 2, buffer.data(), buffer.size(),
                              written, needMore)) {
                buffer.resize(written);
                out.swap(buffer);
                return true;
            }
            if (!needMore) return false;
            buffer.resize(buffer.size() * 2);
        }
    } catch (...) {
        out.clear();
        return false;
    }
}

void UText::release() {
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

} // namespace plat
