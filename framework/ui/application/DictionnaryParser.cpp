#include "framework/ui/application/DictionnaryParser.h"

#include "framework/object/CmBuffer.h"
#include "framework/ui/application/UTranslator.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// Windows-1252 bytes 0x80-0xFF in the user interface's 8-bit encoding; bytes it lacks become a
// space or the nearest plain character.
constexpr uint8 kCp1252ToMacRoman[128] = {
    0x20, 0x20, 0xE2, 0xC4, 0xE3, 0xC9, 0xA0, 0xE0, 0xF6, 0xE4, 0x53, 0xDC, 0xCE, 0x20, 0x5A, 0x20, // 0x8_
    0x20, 0xD4, 0xD5, 0xD2, 0xD3, 0xA5, 0xD0, 0xD1, 0xF7, 0xAA, 0x53, 0xDD, 0xCF, 0x20, 0x5A, 0xD9, // 0x9_
    0xCA, 0xC1, 0xA2, 0xA3, 0xDB, 0xB4, 0x7C, 0xA4, 0xAC, 0xA9, 0xBB, 0xC7, 0xC2, 0x2D, 0xA8, 0xF8, // 0xA_
    0xA1, 0xB1, 0x32, 0x33, 0xAB, 0xB5, 0xA6, 0xE1, 0xFC, 0x31, 0xBC, 0xC8, 0x2F, 0x2F, 0x2F, 0xC0, // 0xB_
    0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, 0xAE, 0x82, 0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC, // 0xC_
    0x44, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0x78, 0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0x59, 0x70, 0xA7, // 0xD_
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95, // 0xE_
    0x64, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0xD6, 0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0x79, 0x50, 0xD8, // 0xF_
};

bool isWhiteSpace(int32 c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(int32 c) {
    const uint8 b = uint8(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b == ':' ||
           b >= 0x80;
}

bool isNameChar(int32 c) {
    return isNameStart(c) || c == '-' || c == '.';
}

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// The byte a backslash escape gives, 0 when the byte after the backslash forms none.
char escaped(char c) {
    switch (c) {
    case '"':
    case '<':
    case '\\':
        return c;
    case 'n':
        return '\n';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

constexpr const char* kTooDeep = "Elements nested too deep";

} // namespace

uint8 DictionnaryParser::convertByte(uint8 byte) {
    return byte >= 0x80 ? kCp1252ToMacRoman[byte - 0x80] : byte;
}

DictionnaryParser::DictionnaryParser(UTranslator* translator, const char* data, int32 length, bool recordLanguages)
    : translator(translator), start(data), end(data && length > 0 ? data + length : data), position(data),
      recordLanguages(recordLanguages) {
    // A zero byte ends the input as the end of the data does.
    if (const void* zero = start ? std::memchr(start, 0, size_t(end - start)) : nullptr)
        end = static_cast<const char*>(zero);
    moveTo(start);
}

void DictionnaryParser::next() {
    if (position < end) position++;
    current = position < end ? int32(int8(*position)) : 0;
}

void DictionnaryParser::moveTo(const char* at) {
    position = at;
    current = position < end ? int32(int8(*position)) : 0;
}

char DictionnaryParser::peek(int32 ahead) const {
    return position + ahead < end ? position[ahead] : 0;
}

bool DictionnaryParser::fail(const char* text) {
    message = text;
    return false;
}

void DictionnaryParser::skipWhiteSpace() {
    while (isWhiteSpace(current))
        next();
}

bool DictionnaryParser::rawLanguage() const {
    return languageCode && strcasecmp(languageCode, "jp") == 0;
}

bool DictionnaryParser::parseContent(const char* name) {
    if (depth >= kMaxDepth) return fail(kTooDeep);
    depth++;
    const std::unique_ptr<char[]> work(new char[kWorkSize]);
    bool ok = true, closed = false;
    while (ok && !closed) {
        const char* before = position;
        if (!rawText) skipWhiteSpace();
        if (current == 0) {
            if (name) silentFailure = "Non closed element";
            ok = !name;
            break;
        }
        if (current != '<') {
            moveTo(before);
            if (!readText(work.get(), work.get() + kWorkSize)) {
                silentFailure = "Too long text";
                ok = false;
            } else {
                ok = addText(work.get());
            }
            continue;
        }
        ok = parseMarkup(name, work.get(), closed);
    }
    depth--;
    return ok;
}

bool DictionnaryParser::parseMarkup(const char* name, char* work, bool& closed) {
    const char second = peek(1);
    if (second == '/') {
        next();
        next();
        if (!readName(work, work + kWorkSize) || !name || std::strcmp(work, name) != 0) {
            return fail("Non expected end tag");
        }
        skipWhiteSpace();
        if (current != '>') return fail("syntax error at end tag");
        next();
        closed = true;
        return true;
    }
    if (second == '?')
        return skipUntil("?>", work, "Too long processing instruction",
                         "Non closed processing instruction ( '<? ... ?>')");
    if (second == '!') {
        if (peek(2) == '-' && peek(3) == '-') return skipUntil("-->", work, "Too long comment", "Non closed comment");
        return fail("Non supported '<!' tag");
    }
    return parseStartTag(work);
}

bool DictionnaryParser::skipUntil(const char* terminator, char* work, const char* tooLong, const char* notClosed) {
    const size_t length = std::strlen(terminator);
    int32 used = 0;
    for (;;) {
        if (current == 0) return fail(notClosed);
        if (size_t(end - position) >= length && std::memcmp(position, terminator, length) == 0) break;
        if (used == kWorkSize - 1) return fail(tooLong);
        work[used++] = char(current);
        next();
    }
    work[used] = 0;
    for (size_t i = 0; i < length; i++)
        next();
    return true;
}

bool DictionnaryParser::parseStartTag(char* work) {
    next();
    char* limit = work + kWorkSize;
    char* p = readName(work, limit);
    if (!p) return false;
    const char* names[8];
    const char* values[8];
    int32 count = 0;
    bool empty = false;
    for (;;) {
        skipWhiteSpace();
        if (current == '>') {
            next();
            break;
        }
        if (current == '/' && peek(1) == '>') {
            next();
            next();
            empty = true;
            break;
        }
        if (count == 8) return fail("Too many attribute/value pairs");
        names[count] = p;
        if (!(p = readName(p, limit))) return false;
        skipWhiteSpace();
        if (current != '=') return fail("Attribute field not valid");
        next();
        skipWhiteSpace();
        values[count] = p;
        if (current != '"' || !(p = readAttributeValue(p, limit))) return fail("Attribute value invalid (or too long)");
        count++;
    }
    return startElement(work, empty, count, names, values);
}

char* DictionnaryParser::readName(char* out, char* limit) {
    if (!isNameStart(current)) {
        fail("Name is not legal");
        return nullptr;
    }
    while (isNameChar(current) && current != 0) {
        if (out + 1 >= limit) {
            fail("Name too long");
            return nullptr;
        }
        *out++ = char(current);
        next();
    }
    *out++ = 0;
    return out;
}

char* DictionnaryParser::readAttributeValue(char* out, char* limit) {
    next();
    while (current != 0 && current != '"') {
        char c = char(current);
        if (c == '\\') {
            if (const char e = escaped(peek(1))) {
                next();
                c = e;
            }
        }
        if (out + 1 >= limit) return nullptr;
        *out++ = c;
        next();
    }
    if (current == '"') next();
    *out++ = 0;
    return out;
}

char* DictionnaryParser::readText(char* out, char* limit) {
    const bool raw = rawLanguage();
    while (current != 0 && current != '<') {
        char c = char(current);
        if (!raw) {
            if (c == '\\') {
                if (const char e = escaped(peek(1))) {
                    next();
                    c = e;
                }
            } else {
                c = char(convertByte(uint8(c)));
            }
        }
        if (out + 1 >= limit) return nullptr;
        *out++ = c;
        next();
    }
    *out++ = 0;
    return out;
}

bool DictionnaryParser::addText(const char* text) {
    if (inLanguageTable) {
        if (!languageCode) return fail("The language code is not set! Can't read a language name yet!");
        if (translator && recordLanguages) translator->addLanguage(languageCode, text);
        return true;
    }
    if (inStringTable) {
        if (!key) return fail("The key is not set!");
        if (!languageCode) return fail("The language is not set!");
        if (translator) translator->addTranslation(key, languageCode, text);
        return true;
    }
    return fail("The context is not valid for raw text yet!");
}

bool DictionnaryParser::startElement(const char* name, bool empty, int32 count, const char* const* names,
                                     const char* const* values) {
    if (inLanguageTable) {
        if (std::strcmp(name, "language") != 0) return fail("This tag is not supported in that context!");
        if (count != 1) return fail("The language tag requires a single key/value pair!");
        if (std::strcmp(names[0], "key") != 0) return fail("This tag doesnt support this attribute name!");
        const char* outer = languageCode;
        languageCode = values[0];
        const bool ok = empty || parseContent(name);
        languageCode = outer;
        return ok;
    }
    if (inStringTable && std::strcmp(name, "String") == 0) {
        if (key) return fail("The string key is already set!");
        if (count != 1) return fail("The string tag requires a single 'key' attribute with value!");
        if (std::strcmp(names[0], "Key") != 0) return fail("The string tag doesn't support this attribute name!");
        key = values[0];
        const bool ok = empty || parseContent(name);
        key = nullptr;
        return ok;
    }
    if (inStringTable) {
        if (!key) return fail("You must set the string key first!");
        if (count) return fail("Attribute/value pairs are not supported in that context!");
        if (languageCode) return fail("You haven't finished the previous translation!");
        languageCode = name;
        rawText = true;
        const bool ok = empty || parseContent(name);
        rawText = false;
        languageCode = nullptr;
        return ok;
    }
    if (count) return fail("This tag doesn't support attributes (or unknown tag)!");
    bool* table = std::strcmp(name, "LanguageTable") == 0 ? &inLanguageTable
                  : std::strcmp(name, "StringTable") == 0 ? &inStringTable
                                                          : nullptr;
    if (!table) return fail("This tag is not supported in that context!");
    *table = true;
    const bool ok = empty || parseContent(name);
    *table = false;
    return ok;
}

void DictionnaryParser::formatError(CmBuffer& report) const {
    report.clear();
    report.put(message ? message : silentFailure ? silentFailure : "");
    report.put("\n\n");
    const char* at = std::min(position, end);
    // The start of the error line, then back over whole lines: at least two and 30 bytes, but no
    // further once 300 bytes are held.
    const char* context = at;
    while (context > start && !isLineBreak(context[-1]))
        context--;
    for (int32 lines = 0; context > start && (lines < 2 || at - context < 30) && at - context < 300; lines++) {
        while (context > start && isLineBreak(context[-1]))
            context--;
        while (context > start && !isLineBreak(context[-1]))
            context--;
    }
    report.put(context, uint32(at - context));
    report.put("  <====== HERE ======  ");
    const char* stop = at;
    while (stop < end && stop - at < 200 && *stop)
        stop++;
    report.put(at, uint32(stop - at));
    report.put(uint8(0));
}
