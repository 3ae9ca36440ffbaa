#include "framework/attributes/FXmlCharacterReferences.h"

#include "framework/attributes/FTypesBuffer.h"

#include <array>
#include <cstdio>
#include <cstring>

// Rows 35 on are the Latin-1 names with their Mac OS Roman codes; names the encoding lacks map
// to 255.
const FXmlEntity xmlEntityTable[kXmlEntityCount] = {
    {'"', "quot", true},    {'&', "amp", true},     {'<', "lt", true},      {'>', "gt", true},
    {'\\', "bsol", false},  {'\'', "apos", false},  {'!', "excl", false},   {'#', "num", false},
    {'$', "dollar", true},  {'%', "percnt", false}, {'(', "lpar", false},   {')', "rpar", false},
    {'*', "ast", false},    {'+', "plus", false},   {',', "comma", false},  {'-', "hyphen", false},
    {'.', "period", false}, {'/', "sol", false},    {':', "colon", false},  {';', "semi", false},
    {'=', "equals", false}, {'?', "quest", false},  {'@', "commat", false}, {'[', "lsqb", false},
    {']', "rsqb", false},   {'^', "circ", true},    {'_', "horbar", false}, {'`', "grave", true},
    {'{', "lcub", false},   {'|', "verbar", false}, {'}', "rcub", false},   {'~', "tilde", false},
    {10, "nl", true},       {13, "cr", true},       {0xFF, "nbsp", true},   {0xC1, "iexcl", true},
    {0xA2, "cent", true},   {0xA3, "pound", true},  {0xDB, "curren", true}, {0xB4, "yen", true},
    {0xFF, "brvbar", true}, {0xA4, "sect", true},   {0xAC, "uml", true},    {0xA9, "copy", true},
    {0xBB, "ordf", true},   {0xC7, "laquo", true},  {0xC2, "not", true},    {0xA8, "reg", true},
    {0xF8, "macr", true},   {0xA1, "deg", true},    {0xB1, "plusmn", true}, {0xFF, "sup2", true},
    {0xFF, "sup3", true},   {0xAB, "acute", true},  {0xB5, "micro", true},  {0xA6, "para", true},
    {0xE1, "middot", true}, {0xFC, "cedil", true},  {0xFF, "sup1", true},   {0xBC, "ordm", true},
    {0xC8, "raquo", true},  {0xFF, "frac14", true}, {0xFF, "frac12", true}, {0xFF, "half", true},
    {0xFF, "frac34", true}, {0xC0, "iquest", true}, {0xCB, "Agrave", true}, {0xE7, "Aacute", true},
    {0xE5, "Acirc", true},  {0xCC, "Atilde", true}, {0x80, "Auml", true},   {0x81, "Aring", true},
    {0xAE, "AElig", true},  {0x82, "Ccedil", true}, {0xE9, "Egrave", true}, {0x83, "Eacute", true},
    {0xE6, "Ecirc", true},  {0xE8, "Euml", true},   {0xED, "Igrave", true}, {0xEA, "Iacute", true},
    {0xEB, "Icirc", true},  {0xEC, "Iuml", true},   {0xFF, "ETH", true},    {0x84, "Ntilde", true},
    {0xF1, "Ograve", true}, {0xEE, "Oacute", true}, {0xEF, "Ocirc", true},  {0xCD, "Otilde", true},
    {0x85, "Ouml", true},   {0xFF, "times", true},  {0xAF, "Oslash", true}, {0xF4, "Ugrave", true},
    {0xF2, "Uacute", true}, {0xF3, "Ucirc", true},  {0x86, "Uuml", true},   {0xFF, "Yacute", true},
    {0xFF, "THORN", true},  {0xA7, "szlig", true},  {0x88, "agrave", true}, {0x87, "aacute", true},
    {0x89, "acirc", true},  {0x8B, "atilde", true}, {0x8A, "auml", true},   {0x8C, "aring", true},
    {0xBE, "aelig", true},  {0x8D, "ccedil", true}, {0x8F, "egrave", true}, {0x8E, "eacute", true},
    {0x90, "ecirc", true},  {0x91, "euml", true},   {0x93, "igrave", true}, {0x92, "iacute", true},
    {0x94, "icirc", true},  {0x95, "iuml", true},   {0xFF, "eth", true},    {0x96, "ntilde", true},
    {0x98, "ograve", true}, {0x97, "oacute", true}, {0x99, "ocirc", true},  {0x9B, "otilde", true},
    {0x9A, "ouml", true},   {0xD6, "divide", true}, {0xBF, "oslash", true}, {0x9D, "ugrave", true},
    {0x9C, "uacute", true}, {0x9E, "ucirc", true},  {0x9F, "uuml", true},   {0xFF, "yacute", true},
    {0xFF, "thorn", true},  {0xD8, "yuml", true},
};

namespace {

// For each byte, the first escaping row that holds it, or -1.
const std::array<int16, 256>& escapeRows() {
    static const std::array<int16, 256> rows = [] {
        std::array<int16, 256> r{};
        r.fill(-1);
        for (int32 i = kXmlEntityCount - 1; i >= 0; i--)
            if (xmlEntityTable[i].escape) r[xmlEntityTable[i].character] = int16(i);
        return r;
    }();
    return rows;
}

int32 hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isReferenceChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// The byte that the reference between "&" and ";" stands for, 0 when none.
uint8 decodeReference(const char* ref, int32 length) {
    if (length <= 0) return 0;
    if (ref[0] == '#') {
        const bool hex = length > 1 && ref[1] == 'x';
        const int32 start = hex ? 2 : 1;
        const int32 base = hex ? 16 : 10;
        if (start >= length) return 0;
        uint32 value = 0;
        for (int32 i = start; i < length; i++) {
            const int32 d = hexDigit(ref[i]);
            if (d < 0 || d >= base) return 0;
            // Only the low 8 bits count, so the sum never needs more.
            value = (value * uint32(base) + uint32(d)) & 0xFF;
        }
        return uint8(value);
    }
    for (const FXmlEntity& row : xmlEntityTable)
        if (std::strncmp(row.name, ref, size_t(length)) == 0 && row.name[length] == 0) return row.character;
    return 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool appendXmlEscaped(FTypes::Buffer& buffer, const char* text) {
    if (!text) return true;
    const std::array<int16, 256>& rows = escapeRows();
    bool ok = true;
    const char* run = text;
    const char* p = text;
    for (; *p; p++) {
        const uint8 c = uint8(*p);
        const int16 row = rows[c];
        if (row < 0 && c < 0x80) continue;
        if (p > run) ok &= buffer.put(run, uint32(p - run));
        char reference[16];
        if (row >= 0)
            std::snprintf(reference, sizeof reference, "&%s;", xmlEntityTable[row].name);
        else
            std::snprintf(reference, sizeof reference, "&#x%x;", unsigned(c));
        ok &= buffer.put(reference);
        run = p + 1;
    }
    if (p > run) ok &= buffer.put(run, uint32(p - run));
    return ok;
}

void decodeXmlEntities(char* text) {
    if (!text) return;
    char* out = text;
    const char* in = text;
    while (*in) {
        if (*in == '&') {
            // Only letters, digits and "#" can make a reference, so the search for ";" stops at
            // anything else; this keeps a run of ampersands linear.
            const char* end = in + 1;
            while (isReferenceChar(*end))
                end++;
            if (*end == ';') {
                if (uint8 byte = decodeReference(in + 1, int32(end - in - 1))) {
                    *out++ = char(byte);
                    in = end + 1;
                    continue;
                }
            }
        }
        *out++ = *in++;
    }
    *out = 0;
}

int32 normalizeXmlText(int32 options, const char* text, int32 length, char* out) {
    if (!text || !out || length <= 0) return 0;
    static constexpr int32 kMaxReference = 10;
    int32 n = 0;
    int32 i = 0;
    bool skipBlanks = true;
    while (i < length) {
        const char c = text[i];
        if (skipBlanks && isBlank(c)) {
            i++;
            continue;
        }
        skipBlanks = false;
        if (c == '\r' || c == '\n') {
            const char other = c == '\r' ? '\n' : '\r';
            i++;
            if (i < length && text[i] == other) i++;
            out[n++] = (options & 1) ? ' ' : '\n';
            skipBlanks = true;
            continue;
        }
        if ((options & 2) && c == '&') {
            int32 j = i + 1;
            while (j < length && j - i - 1 <= kMaxReference && text[j] != ';' && !isWhite(text[j]))
                j++;
            if (j < length && text[j] == ';' && j - i - 1 <= kMaxReference) {
                if (uint8 byte = decodeReference(text + i + 1, j - i - 1)) {
                    out[n++] = char(byte);
                    i = j + 1;
                    continue;
                }
            }
        }
        out[n++] = c;
        i++;
    }
    return n;
}
