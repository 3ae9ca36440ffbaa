/*
 * Reads a small tag language by recursive descent: parseContent loops over texts and markup,
 * parseMarkup sorts end tags, comments and start tags, and startElement calls parseContent again
 * for the element's inside. Names, attribute values and texts are built as zero-terminated UTF-8
 * strings in the work buffer of their nesting level. The language code and key are mere pointers
 * into the buffers of levels still open, so they hold just until their element ends. Finished
 * texts go to the translator through addText, and a false result travels up through all levels to
 * end the parse.
 */
#include "framework/ui/application/DictionnaryParser.h"

#include "framework/foundation/FUtf8.h"
#include "framework/object/CmBuffer.h"
#include "framework/ui/application/UTranslator.h"
#include "platform/PlatText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace {

// Windows-1252 bytes 0x80-0xFF as Unicode characters; the five bytes the code page leaves
// unassigned become a space.
constexpr uint16 kCp1252ToUnicode[128] = {
    0x20AC, 0x0020, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x0020, 0x017D, 0x0020, 0x0020, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x0020, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Appends the UTF-8 form of a character when it fits before limit.
char* putUtf8(char* out, char* limit, uint32 code) {
    char bytes[4];
    const int32 n = FUtf8::encode(code, bytes);
    // The comparison also refuses a character that would end exactly at limit, since the readers
    // still append a zero byte after the last one.
    if (out + n >= limit) return nullptr;
    std::memcpy(out, bytes, size_t(n));
    return out + n;
}

// A Japanese text run, Shift JIS X0213 in the file, as UTF-8 in place from begin; a run that does
// not read as Shift JIS stays as it was (it may be UTF-8 already). Null when it does not fit.
char* japaneseToUtf8(char* begin, char* end, char* limit) {
    plat::UText* text = plat::UText::createFromBytes(begin, size_t(end - begin), plat::kEncodingShiftJIS_X0213);
    if (!text) return end;
    // The result is built apart and then copied over the source because it can be longer: a
    // half-width katakana is one byte in Shift JIS and three in UTF-8.
    std::string utf8;
    const bool converted = text->getBytes(utf8, plat::kEncodingUTF8);
    text->release();
    if (!converted) return end;
    if (begin + utf8.size() >= limit) return nullptr;
    std::memcpy(begin, utf8.data(), utf8.size());
    return begin + utf8.size();
}

bool isWhiteSpace(int32 c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(int32 c) {
    // Characters arrive sign-extended, so byte 0xE9 comes in as -23; the cast turns it back into
    // 233 before the range tests. Digits may start a name here, and so may every byte from 0x80
    // up.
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
        // The readers take 0 as "no escape" and keep the backslash as an ordinary character, so a
        // backslash followed by q stays two characters.
        return 0;
    }
}

constexpr const char* kTooDeep = "Elements nested too deep";

} // namespace

uint16 DictionnaryParser::convertByte(uint8 byte) {
    // The table starts at byte 0x80, hence the offset: 0x80 reads entry 0 and gives 0x20AC, while
    // bytes below 0x80 are their own character.
    return byte >= 0x80 ? kCp1252ToUnicode[byte - 0x80] : byte;
}

DictionnaryParser::DictionnaryParser(UTranslator* translator, const char* data, int32 length, bool recordLanguages)
    : translator(translator), start(data), end(data && length > 0 ? data + length : data), position(data),
      recordLanguages(recordLanguages) {
    // A zero byte ends the input as the end of the data does.
    if (const void* zero = start ? std::memchr(start, 0, size_t(end - start)) : nullptr)
        end = static_cast<const char*>(zero);
    // Needs the final end, as moveTo compares with it. With null data start, position and end are
    // all null, the current character is 0 and parse succeeds at once.
    moveTo(start);
}

void DictionnaryParser::next() {
    // The position stops at end and goes no further, so calling this again at the end of the data
    // is harmless and the current character stays 0.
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
    // Keeps the pointer, not a copy, so the text must outlive the parser; the callers here pass
    // constant strings. A later call replaces the message: a malformed name in an end tag is first
    // noted by readName and then reported as an unexpected end tag.
    message = text;
    return false;
}

void DictionnaryParser::skipWhiteSpace() {
    while (isWhiteSpace(current))
        next();
}

bool DictionnaryParser::rawLanguage() const {
    // Decides whether readText collects bytes unconverted; the comparison ignores case, so "JP"
    // counts too.
    return languageCode && strcasecmp(languageCode, "jp") == 0;
}

// The name is null for the outermost level, the one place where the end of the data is a success.
// Otherwise it is the open element, whose end tag must be met. The name lies in the caller's work
// buffer, which this level does not write to.
bool DictionnaryParser::parseContent(const char* name) {
    // The outermost call counts as a level, so at most 32 buffers of 32000 bytes, 1024000 bytes in
    // all, are held at a time. An empty element does not come here and uses no level.
    if (depth >= kMaxDepth) return fail(kTooDeep);
    depth++;
    const std::unique_ptr<char[]> work(new char[kWorkSize]);
    bool ok = true, closed = false;
    while (ok && !closed) {
        // White space is skipped only to see whether markup follows. If text follows, the position
        // goes back here, so the leading blanks belong to the text.
        const char* before = position;
        // Inside a translation blanks are content: two spaces between the start and end tag are
        // handed on as a text of two spaces.
        if (!rawText) skipWhiteSpace();
        if (current == 0) {
            if (name) silentFailure = "Non closed element";
            ok = !name;
            break;
        }
        if (current != '<') {
            moveTo(before);
            // At least one byte is consumed, since the character here is neither 0 nor the start
            // of markup; that keeps the loop moving.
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
        // The end tag's name may overwrite this level's buffer because no string in it is needed
        // any more; the name to compare with belongs to the level above. Without an open element
        // any end tag is an error.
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
        // The length test comes first so that the comparison does not read beyond end.
        if (size_t(end - position) >= length && std::memcmp(position, terminator, length) == 0) break;
        // Bytes are counted from the opening bracket, so up to 31999 of them may precede the
        // terminator.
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
    // The strings of a tag are packed one after the other, p being the next free byte. A String
    // tag with Key="Open" puts the tag name at 0, the attribute name at 7 and the value at 11,
    // leaving p at 16.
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
        // Tested before the arrays are written, so index 8 is not reached; a ninth pair ends the
        // parse.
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
    // The element's whole content is parsed within this call, which keeps the packed strings alive
    // and unchanged meanwhile.
    return startElement(work, empty, count, names, values);
}

// Returns the byte after the terminating zero, where the next string can start, or null once fail
// has been called.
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
    // Steps over the opening quote, which the caller has checked. Values go through the
    // Windows-1252 conversion in every language, as only readText has a raw path.
    next();
    while (current != 0 && current != '"') {
        uint32 c = convertByte(uint8(current));
        if (c == '\\') {
            if (const char e = escaped(peek(1))) {
                // Moves onto the escaped character, and the shared step at the loop's end moves
                // past it. An escaped quote is thus stored and does not close the value.
                next();
                c = uint8(e);
            }
        }
        if (!(out = putUtf8(out, limit, c))) return nullptr;
        next();
    }
    if (current == '"') next();
    *out++ = 0;
    return out;
}

char* DictionnaryParser::readText(char* out, char* limit) {
    const bool raw = rawLanguage();
    char* const begin = out;
    while (current != 0 && current != '<') {
        // Shift JIS can use the backslash byte 0x5C as the second half of a character, as in 0x95
        // 0x5C, so escapes are not decoded here. The opening bracket, 0x3C, is no valid second
        // byte and still ends the run.
        if (raw) {
            if (out + 1 >= limit) return nullptr;
            *out++ = char(current);
            next();
            continue;
        }
        uint32 c = convertByte(uint8(current));
        if (c == '\\') {
            if (const char e = escaped(peek(1))) {
                next();
                c = uint8(e);
            }
        }
        if (!(out = putUtf8(out, limit, c))) return nullptr;
        next();
    }
    // Converted only when the run is complete, because a character may span two bytes.
    if (raw && !(out = japaneseToUtf8(begin, out, limit))) return nullptr;
    *out++ = 0;
    return out;
}

// Called once for each run of text: a comment in the middle of a translation splits it into two
// calls with the same key and language. The strings handed to the translator lie in work buffers
// that are soon reused.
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
        // Language elements may be nested, so the outer code is kept and put back instead of being
        // cleared.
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
        // Inside a String element the tag name itself is the language code: an element named de
        // holds the German text. Any name is accepted.
        languageCode = name;
        rawText = true;
        const bool ok = empty || parseContent(name);
        rawText = false;
        languageCode = nullptr;
        return ok;
    }
    if (count) return fail("This tag doesn't support attributes (or unknown tag)!");
    // Both table flags are false at this point, so only one table can be open at a time, and
    // clearing the flag afterwards restores the state before it.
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
    // If the error is 12 bytes into its line and the two lines before hold 10 and 20 bytes, the
    // context grows from 12 to 23 and then 44 bytes and stops. Successive line breaks are skipped
    // together, so blank lines do not count.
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
