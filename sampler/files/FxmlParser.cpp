#include "sampler/files/FxmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Entity {
    const char* name;
    char value;
};

const Entity entities[] = {{"excl", 0x21},  {"quot", 0x22},   {"num", 0x23},    {"dollar", 0x24}, {"percnt", 0x25},
                           {"amp", 0x26},   {"apos", 0x27},   {"lpar", 0x28},   {"rpar", 0x29},   {"ast", 0x2A},
                           {"plus", 0x2B},  {"comma", 0x2C},  {"hyphen", 0x2D}, {"period", 0x2E}, {"sol", 0x2F},
                           {"colon", 0x3A}, {"semi", 0x3B},   {"lt", 0x3C},     {"equals", 0x3D}, {"gt", 0x3E},
                           {"quest", 0x3F}, {"commat", 0x40}, {"lsqb", 0x5B},   {"bsol", 0x5C},   {"rsqb", 0x5D},
                           {"circ", 0x5E},  {"horbar", 0x5F}, {"grave", 0x60},  {"lcub", 0x7B},   {"verbar", 0x7C},
                           {"rcub", 0x7D},  {"tilde", 0x7E}};

// Character classes in ASCII only: the current character may be negative (bytes of 128 and up).
bool isLetterOrDigit(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameStart(int c) {
    return isLetterOrDigit(c) || c == '_' || c == ':' || c < 0 || c > 127;
}

int digitValue(int c, uint32_t base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Counts the nested parseContent calls of one parser.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth(depth) { depth++; }
    ~DepthScope() { depth--; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth;
};

} // namespace

FxmlParser::FxmlParser(const char* text, int length) : text(text) {
    size_t size = 0;
    if (text && length > 0)
        size = size_t(length);
    else if (text && length == 0)
        size = std::strlen(text);
    end = text ? text + size : nullptr;
    moveTo(text);
}

FxmlParser::~FxmlParser() = default;

void FxmlParser::appendEscaped(std::string& out, const char* text) {
    for (; text && *text; text++) {
        switch (*text) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *text;
        }
    }
}

bool FxmlParser::processingInstruction(const char* text) {
    return true;
}

bool FxmlParser::comment(const char* text) {
    return true;
}

int FxmlParser::nextChar() {
    if (position < end) position++;
    current = position < end ? int(static_cast<signed char>(*position)) : 0;
    return current;
}

void FxmlParser::moveTo(const char* where) {
    position = where;
    current = position < end ? int(static_cast<signed char>(*position)) : 0;
}

bool FxmlParser::lookingAt(const char* s) const {
    for (size_t i = 0; s[i]; i++)
        if (end - position <= ptrdiff_t(i) || position[i] != s[i]) return false;
    return true;
}

bool FxmlParser::fail(const char* message) {
    error = message;
    return false;
}

bool FxmlParser::isNameChar(int c) {
    return isLetterOrDigit(c) || c == '.' || c == '_' || c == '-' || c == ':' || c < 0 || c > 127;
}

void FxmlParser::skipWhiteSpace() {
    while (current == ' ' || current == '\t' || current == '\n' || current == '\r')
        nextChar();
}

char* FxmlParser::readName(char* out, char* limit) {
    if (!isNameStart(current)) {
        fail("Name is not legal");
        return nullptr;
    }
    do {
        // Room for this character and the terminating zero.
        if (limit - out < 2) {
            fail("Name too longDONT");
            return nullptr;
        }
        *out++ = char(current);
        nextChar();
    } while (isNameChar(current));
    *out++ = 0;
    return out;
}

bool FxmlParser::readChar(char** out) {
    if (current != '&') {
        *(*out)++ = char(current);
        nextChar();
        return true;
    }
    nextChar();
    char value = '?';
    if (current == '#') {
        uint32_t base = 10;
        if (nextChar() == 'x') {
            base = 16;
            nextChar();
        }
        // Unsigned, so that an overlong reference wraps; only the low 8 bits are kept anyway.
        uint32_t code = 0;
        for (int digit; (digit = digitValue(current, base)) >= 0; nextChar())
            code = code * base + uint32_t(digit);
        value = char(code & 0xFF);
    } else {
        char name[64];
        size_t length = 0;
        for (; isLetterOrDigit(current); nextChar())
            if (length < sizeof(name) - 1) name[length++] = char(current);
        name[length] = 0;
        for (const Entity& entity : entities)
            if (std::strcmp(entity.name, name) == 0) {
                value = entity.value;
                break;
            }
    }
    if (current != ';') return false;
    nextChar();
    *(*out)++ = value;
    return true;
}

char* FxmlParser::readCharData(char* out, char* limit) {
    if (limit - out < 1) {
        fail("Char Data too longDONT");
        return nullptr;
    }
    // Character data stops in front of "]]>"; a piece that starts there takes it as text, so that
    // parsing moves on.
    if (limit - out > 3 && lookingAt("]]>"))
        for (int i = 0; i < 3; i++) {
            *out++ = char(current);
            nextChar();
        }
    while (limit - out > 3 && current != 0 && current != '<' && !lookingAt("]]>"))
        if (!readChar(&out)) {
            fail("Bad token encountered");
            return nullptr;
        }
    *out++ = 0;
    return out;
}

char* FxmlParser::readAttributeValue(char* out, char* limit) {
    if (current != '"' && current != '\'') {
        fail("Attribute value invalid");
        return nullptr;
    }
    if (limit - out < 1) {
        fail("Attribute value too longDONT");
        return nullptr;
    }
    const int quote = current;
    nextChar();
    while (limit - out > 3 && current != quote && current != '<' && current != 0)
        if (!readChar(&out)) {
            fail("Bad token encountered");
            return nullptr;
        }
    *out++ = 0;
    // The character that ended the value is consumed, whatever it is.
    nextChar();
    return out;
}

bool FxmlParser::parseContent(const char* endTag) {
    if (depth >= kMaxDepth) return fail("Elements nested too deeply");
    const DepthScope scope(depth);

    char buffer[kBufferSize];
    char* const limit = buffer + kBufferSize;
    const char* names[kMaxAttributes];
    const char* values[kMaxAttributes];

    for (;;) {
        const char* const mark = position;
        skipWhiteSpace();
        if (current == 0) return endTag == nullptr;

        if (current != '<') {
            // Character data keeps its leading white space.
            moveTo(mark);
            if (!readCharData(buffer, limit)) return endTag == nullptr;
            if (!characters(buffer)) return false;
            continue;
        }

        nextChar();
        if (current == '?') {
            nextChar();
            char* out = buffer;
            while (!lookingAt("?>")) {
                if (current == 0) return fail("Non closed processing instruction ( '<? ... ?>')");
                if (limit - out < 2) return fail("Too longDONT processing instruction");
                *out++ = char(current);
                nextChar();
            }
            *out = 0;
            nextChar();
            nextChar();
            processingInstruction(buffer);
        } else if (current == '!') {
            if (nextChar() != '-' || nextChar() != '-') return fail("Non supported '<!' tag");
            nextChar();
            char* out = buffer;
            while (!lookingAt("-->")) {
                if (current == 0) return fail("Non closed comment");
                if (limit - out < 2) return fail("Too longDONT comment");
                *out++ = char(current);
                nextChar();
            }
            *out = 0;
            for (int i = 0; i < 3; i++)
                nextChar();
            comment(buffer);
        } else if (current == '/') {
            nextChar();
            if (readName(buffer, limit) && endTag && std::strcmp(buffer, endTag) == 0) {
                skipWhiteSpace();
                if (current != '>') return fail("syntax error at end tag");
                nextChar();
                return true;
            }
            return fail("Non expected end tag");
        } else {
            char* out = readName(buffer, limit);
            if (!out) return false;
            int count = 0;
            bool empty = false;
            for (;;) {
                skipWhiteSpace();
                if (current == '>') {
                    nextChar();
                    break;
                }
                if (lookingAt("/>")) {
                    nextChar();
                    nextChar();
                    empty = true;
                    break;
                }
                if (count == kMaxAttributes) return fail("Too many attribute/value pairs");
                names[count] = out;
                if (!(out = readName(out, limit))) return false;
                skipWhiteSpace();
                if (current != '=') return fail("Attribute field not valid");
                nextChar();
                skipWhiteSpace();
                values[count] = out;
                if (!(out = readAttributeValue(out, limit))) return false;
                count++;
            }
            if (!startElement(buffer, empty, count, names, values)) return false;
        }
    }
}
