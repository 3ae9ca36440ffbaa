/*
 * Turns characters into "&...;" references when text is written and turns references back into
 * UTF-8 when it is read. Both directions use the same name table and the same Mac OS Roman table,
 * so a change to a row affects writing and reading together. The writer takes a character's name
 * first, then its Mac OS Roman byte, then its plain UTF-8 bytes. The two readers, one working in
 * place and one copying while it folds line ends and indentation, find the bounds of a reference
 * themselves and share one decoder, whose answer 0 makes them keep the "&" as text.
 */
#include "framework/attributes/FXmlCharacterReferences.h"

#include "framework/attributes/FTypesBuffer.h"
#include "framework/foundation/FUtf8.h"

#include <array>
#include <cstdio>
#include <cstring>

// Rows 35 on are the Latin-1 names with their Unicode characters.
const FXmlEntity xmlEntityTable[kXmlEntityCount] = {
    {'"', "quot", true},    {'&', "amp", true},     {'<', "lt", true},      {'>', "gt", true},
    {'\\', "bsol", false},  {'\'', "apos", false},  {'!', "excl", false},   {'#', "num", false},
    {'$', "dollar", true},  {'%', "percnt", false}, {'(', "lpar", false},   {')', "rpar", false},
    {'*', "ast", false},    {'+', "plus", false},   {',', "comma", false},  {'-', "hyphen", false},
    {'.', "period", false}, {'/', "sol", false},    {':', "colon", false},  {';', "semi", false},
    {'=', "equals", false}, {'?', "quest", false},  {'@', "commat", false}, {'[', "lsqb", false},
    {']', "rsqb", false},   {'^', "circ", true},    {'_', "horbar", false}, {'`', "grave", true},
    {'{', "lcub", false},   {'|', "verbar", false}, {'}', "rcub", false},   {'~', "tilde", false},
    {10, "nl", true},       {13, "cr", true},       {0xA0, "nbsp", true},   {0xA1, "iexcl", true},
    {0xA2, "cent", true},   {0xA3, "pound", true},  {0xA4, "curren", true}, {0xA5, "yen", true},
    {0xA6, "brvbar", true}, {0xA7, "sect", true},   {0xA8, "uml", true},    {0xA9, "copy", true},
    {0xAA, "ordf", true},   {0xAB, "laquo", true},  {0xAC, "not", true},    {0xAE, "reg", true},
    {0xAF, "macr", true},   {0xB0, "deg", true},    {0xB1, "plusmn", true}, {0xB2, "sup2", true},
    {0xB3, "sup3", true},   {0xB4, "acute", true},  {0xB5, "micro", true},  {0xB6, "para", true},
    {0xB7, "middot", true}, {0xB8, "cedil", true},  {0xB9, "sup1", true},   {0xBA, "ordm", true},
    {0xBB, "raquo", true},  {0xBC, "frac14", true}, {0xBD, "frac12", true}, {0xBD, "half", true},
    {0xBE, "frac34", true}, {0xBF, "iquest", true}, {0xC0, "Agrave", true}, {0xC1, "Aacute", true},
    {0xC2, "Acirc", true},  {0xC3, "Atilde", true}, {0xC4, "Auml", true},   {0xC5, "Aring", true},
    {0xC6, "AElig", true},  {0xC7, "Ccedil", true}, {0xC8, "Egrave", true}, {0xC9, "Eacute", true},
    {0xCA, "Ecirc", true},  {0xCB, "Euml", true},   {0xCC, "Igrave", true}, {0xCD, "Iacute", true},
    {0xCE, "Icirc", true},  {0xCF, "Iuml", true},   {0xD0, "ETH", true},    {0xD1, "Ntilde", true},
    {0xD2, "Ograve", true}, {0xD3, "Oacute", true}, {0xD4, "Ocirc", true},  {0xD5, "Otilde", true},
    {0xD6, "Ouml", true},   {0xD7, "times", true},  {0xD8, "Oslash", true}, {0xD9, "Ugrave", true},
    {0xDA, "Uacute", true}, {0xDB, "Ucirc", true},  {0xDC, "Uuml", true},   {0xDD, "Yacute", true},
    {0xDE, "THORN", true},  {0xDF, "szlig", true},  {0xE0, "agrave", true}, {0xE1, "aacute", true},
    {0xE2, "acirc", true},  {0xE3, "atilde", true}, {0xE4, "auml", true},   {0xE5, "aring", true},
    {0xE6, "aelig", true},  {0xE7, "ccedil", true}, {0xE8, "egrave", true}, {0xE9, "eacute", true},
    {0xEA, "ecirc", true},  {0xEB, "euml", true},   {0xEC, "igrave", true}, {0xED, "iacute", true},
    {0xEE, "icirc", true},  {0xEF, "iuml", true},   {0xF0, "eth", true},    {0xF1, "ntilde", true},
    {0xF2, "ograve", true}, {0xF3, "oacute", true}, {0xF4, "ocirc", true},  {0xF5, "otilde", true},
    {0xF6, "ouml", true},   {0xF7, "divide", true}, {0xF8, "oslash", true}, {0xF9, "ugrave", true},
    {0xFA, "uacute", true}, {0xFB, "ucirc", true},  {0xFC, "uuml", true},   {0xFD, "yacute", true},
    {0xFE, "thorn", true},  {0xFF, "yuml", true},
};

namespace {

// The characters of Mac OS Roman bytes 0x80-0xFF, the encoding the system's files wrote their
// numeric references in.
constexpr uint16 kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// For each character below U+0100, the first escaping row that holds it, or -1.
const std::array<int16, 256>& escapeRows() {
    // Built on the first call and shared by later ones. The array is indexed directly by
    // character, so a row marked as escaping must hold a character below 0x100.
    static const std::array<int16, 256> rows = [] {
        std::array<int16, 256> r{};
        r.fill(-1);
        // Going backwards lets the lowest row overwrite later ones: 0xBD stands in the rows
        // "frac12" and "half", and "frac12" is what gets written.
        for (int32 i = kXmlEntityCount - 1; i >= 0; i--)
            if (xmlEntityTable[i].escape) r[xmlEntityTable[i].character] = int16(i);
        return r;
    }();
    return rows;
}

// The Mac OS Roman byte of a character, 0 when the encoding lacks it.
uint8 macRomanByte(uint32 code) {
    // The position in the table gives the byte: U+2022 is at index 37, so the answer is 0x80 + 37
    // = 0xA5. As answers start at 0x80, 0 is free to mean that there is none.
    for (int32 i = 0; i < 128; i++)
        if (kMacRoman[i] == code) return uint8(0x80 + i);
    return 0;
}

// Also serves decimal numbers: the caller rejects a digit that is not below its base, so "a" gives
// 10 and fails in base 10.
int32 hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The terminating zero is not among these characters, so a scan with this test also stops at the
// end of the string.
bool isReferenceChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// The character that the reference between "&" and ";" stands for, 0 when none. Numbers below
// 0x100 are Mac OS Roman bytes, as the system's files wrote them; larger ones are Unicode.
uint32 decodeReference(const char* ref, int32 length) {
    if (length <= 0) return 0;
    if (ref[0] == '#') {
        // Only a lower-case "x" selects hexadecimal. In "#X41" the "X" is taken for a decimal
        // digit and the reference is refused.
        const bool hex = length > 1 && ref[1] == 'x';
        const int32 start = hex ? 2 : 1;
        const int32 base = hex ? 16 : 10;
        if (start >= length) return 0;
        uint32 value = 0;
        for (int32 i = start; i < length; i++) {
            const int32 d = hexDigit(ref[i]);
            if (d < 0 || d >= base) return 0;
            value = value * uint32(base) + uint32(d);
            // Checked after each digit, so the value never exceeds 0x10FFFF before the next
            // multiplication and cannot wrap around in 32 bits, however many digits follow.
            if (value > 0x10FFFF) return 0;
        }
        if (value >= 0xD800 && value <= 0xDFFF) return 0;
        // For example "#x8a" gives 0x8A, index 10, which is U+00E4. Values below 0x80 are the same
        // in both encodings and pass unchanged.
        return value >= 0x80 && value < 0x100 ? kMacRoman[value - 0x80] : value;
    }
    // The test for the terminator after length characters refuses prefixes: "am" does not match
    // "amp". Case counts, as "Agrave" and "agrave" are different characters.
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
    // The bytes from run up to p need no change and are not yet written; they go out in one piece
    // when a reference interrupts them or the text ends.
    const char* run = text;
    const char* const end = text + std::strlen(text);
    for (const char* p = text; p < end;) {
        size_t length = 0;
        const uint32 code = FUtf8::decode(p, size_t(end - p), length);
        char reference[16] = {};
        if (length == 0) {
            // A byte that starts no UTF-8 character is written as it is, as the reader keeps it:
            // a document read and written again says the same.
            length = 1;
        } else if (code < 0x100 && rows[code] >= 0) {
            // Names must come before the byte form: U+00A5 is written "&yen;", because "&#xa5;" is
            // read back as U+2022.
            std::snprintf(reference, sizeof reference, "&%s;", xmlEntityTable[rows[code]].name);
        } else if (code >= 0x80) {
            // Outside the named ones: as the system's files write them where Mac OS Roman has the
            // character, else the UTF-8 bytes themselves.
            if (const uint8 byte = macRomanByte(code)) std::snprintf(reference, sizeof reference, "&#x%x;", byte);
        }
        if (reference[0]) {
            // A failed put does not stop the loop; ok keeps the failure for the result, and the
            // buffer may then hold part of the text.
            if (p > run) ok &= buffer.put(run, uint32(p - run));
            ok &= buffer.put(reference);
            run = p + length;
        }
        p += length;
    }
    if (end > run) ok &= buffer.put(run, uint32(end - run));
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
                // Never longer than the reference it replaces, so the text is decoded in place.
                if (const uint32 code = decodeReference(in + 1, int32(end - in - 1))) {
                    char bytes[4];
                    const int32 n = FUtf8::encode(code, bytes);
                    std::memcpy(out, bytes, size_t(n));
                    out += n;
                    in = end + 1;
                    // Decoded output is not scanned again, so "&amp;lt;" becomes the text "&lt;"
                    // and stays that way.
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
    // Set at the start of the text and after each line end, cleared by the first other character.
    // Blanks before a line end are therefore kept.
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
            // A CR LF or LF CR pair counts as one line end, while two equal characters count as
            // two, so empty lines survive.
            if (i < length && text[i] == other) i++;
            out[n++] = (options & 1) ? ' ' : '\n';
            skipBlanks = true;
            continue;
        }
        if ((options & 2) && c == '&') {
            int32 j = i + 1;
            // The limit keeps the search short for each "&". Another "&" does not stop it: in
            // "&&lt;" the first try reads "&lt", finds no such name and copies one "&", then the
            // second decodes.
            while (j < length && j - i - 1 <= kMaxReference && text[j] != ';' && !isWhite(text[j]))
                j++;
            if (j < length && text[j] == ';' && j - i - 1 <= kMaxReference) {
                if (const uint32 code = decodeReference(text + i + 1, j - i - 1)) {
                    char bytes[4];
                    const int32 count = FUtf8::encode(code, bytes);
                    std::memcpy(out + n, bytes, size_t(count));
                    n += count;
                    // The decoded character bypasses the line handling above: "&nl;" stays an LF
                    // even with option bit 1, and blanks after it are kept.
                    i = j + 1;
                    continue;
                }
            }
        }
        out[n++] = c;
        i++;
    }
    // No terminating zero is written; the caller has to use the count.
    return n;
}
