/*
 * Writes preset objects to a stream as a class element with one line per child element, and reads
 * them back by handing the rest of the stream to a parser. Storing runs through a callback that
 * remembers failed writes, so the result covers the object's own verdict and the stream's. The
 * number helpers convert without regard to the host's locale, so that preset texts stay
 * exchangeable.
 */
#include "sampler/editor/CPresetObject.h"

#include "sampler/editor/PresetParser.h"
#include "sampler/files/VstFileStream.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {

locale_t cLocale() {
    // Created on first use and kept for the life of the process. It is null if newlocale fails,
    // and parseDouble then falls back to plain strtod.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Writes each element as one line of the preset file format; names and values byte for byte.
class StreamElementWriter : public IPresetStoreCallback {
public:
    explicit StreamElementWriter(VstFileStream& stream) : stream(stream) {}

    void writeElement(const char* name, int count, const char* const* names, const char* const* values) override {
        put("\t<");
        put(name);
        // Without both arrays the element is written with no attributes, whatever the count.
        for (int i = 0; i < count && names && values; i++) {
            put(" ");
            put(names[i]);
            put("=\"");
            put(values[i]);
            put("\"");
        }
        put("/>\n");
    }

    void put(const char* text) {
        // The write stands before "&& ok", so later pieces are still written after a failure, yet
        // ok never returns to true. Null or empty text counts as success.
        if (text && *text) ok = stream.writeString(text, false) == static_cast<int64_t>(std::strlen(text)) && ok;
    }

    VstFileStream& stream;
    bool ok = true;
};

} // namespace

const char* IPresetRestoreCallback::getAttribute(const char* name) const {
    if (!name) return nullptr;
    int count = getAttributeCount();
    for (int i = 0; i < count; i++) {
        const char* attributeName = getAttributeName(i);
        if (attributeName && std::strcmp(attributeName, name) == 0) return getAttributeValue(i);
    }
    return nullptr;
}

int IPresetRestoreCallback::getIntAttribute(const char* name, int min, int max) const {
    const char* text = getAttribute(name);
    if (!text) return min;
    char* end = nullptr;
    // Parsing into a long lets the range be checked before narrowing. With 0..127, "200" gives
    // 127, "-5" gives 0 and "12abc" gives 12.
    long value = std::strtol(text, &end, 10);
    if (end == text) return min;
    if (value < min) return min;
    if (value > max) return max;
    return static_cast<int>(value);
}

bool CPresetObject::parseDouble(const char* text, double& value) {
    if (!text) return false;
    char* end = nullptr;
    locale_t locale = cLocale();
    double parsed = locale ? strtod_l(text, &end, locale) : std::strtod(text, &end);
    // Only a text without a leading number fails; whatever follows the number is ignored, so
    // "0.5dB" gives 0.5.
    if (end == text) return false;
    value = parsed;
    return true;
}

const char* CPresetObject::formatDouble(char* buffer, int size, double value) {
    if (!buffer || size <= 0) return buffer;
    // One byte is held back for the terminator. A number that does not fit gives an empty text,
    // not a cut one: 0.5 needs nine bytes for "0.500000".
    auto result = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) result.ptr = buffer;
    *result.ptr = 0;
    return buffer;
}

const char* CPresetObject::formatInt(char* buffer, int size, int value) {
    if (!buffer || size <= 0) return buffer;
    auto result = std::to_chars(buffer, buffer + size - 1, value);
    if (result.ec != std::errc()) result.ptr = buffer;
    *result.ptr = 0;
    return buffer;
}

bool CPresetObject::writeToStream(VstFileStream& stream) {
    StreamElementWriter writer(stream);
    const char* name = getPresetClassName();
    writer.put("<");
    writer.put(name);
    writer.put(">\n");
    // The closing tag follows even when store fails, so the element stays balanced; the failure
    // shows in the result.
    bool stored = store(&writer);
    writer.put("</");
    writer.put(name);
    writer.put(">\n");
    return stored && writer.ok;
}

bool CPresetObject::readFromStream(VstFileStream& stream) {
    int64_t start = stream.tell();
    int64_t size = stream.getSize() - start;
    // The parser takes its length as an int, which sets the upper limit; an empty remainder is
    // refused as well.
    if (start < 0 || size <= 0 || size >= INT_MAX) return false;
    // The extra zero byte terminates the text and is not counted in the size given to the parser.
    std::vector<char> text(static_cast<size_t>(size) + 1, 0);
    if (!stream.readBytes(text.data(), size)) return false;
    PresetParser parser(text.data(), static_cast<int>(size), this);
    return parser.parse();
}
