#include "platform/PlatText.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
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

// One conversion descriptor, closed on every path.
class Converter {
public:
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (isOpen()) iconv_close(cd);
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
    iconv_t cd;
};

} // namespace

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
    const char* name = iconvName(encoding);
    if (!name) return false;
    Converter converter(name, kHostUtf16);
    if (!converter.isOpen()) return false;
    std::size_t written = 0;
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
