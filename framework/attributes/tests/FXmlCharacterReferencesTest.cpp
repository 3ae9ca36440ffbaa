/*
 * Checks XML escaping, entity decoding and text normalizing against fixed expectations, with the
 * entity table they refer to. Three helpers turn the raw buffer and pointer calls into functions
 * from string to string, so that the tests can compare whole results. The table test pins names,
 * characters and flags row by row. The others pin the text produced, including that escaping
 * followed by decoding gives back the same bytes.
 */
#include "framework/attributes/FXmlCharacterReferences.h"

#include "framework/attributes/FTypesBuffer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The input goes in as a C string, so it ends at its first zero byte. The result is cut by the
// fill size, so a terminator counted in that size would show up as a mismatch.
std::string escaped(const std::string& text) {
    FTypes::Buffer buffer;
    EXPECT_TRUE(appendXmlEscaped(buffer, text.c_str()));
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getFillSize());
}

// Decoding works in place, so it gets a writable, zero-terminated copy. The result is read up to
// its first zero, which the decoder must therefore move when the text shrinks.
std::string decoded(std::string text) {
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    decodeXmlEntities(bytes.data());
    return std::string(bytes.data());
}

// The returned length alone delimits the result, so no terminator is expected. Normalizing must
// not lengthen the text, and the '#' filling makes bytes that were counted but not written
// visible.
std::string normalized(int32 options, const std::string& text) {
    std::vector<char> out(text.size() + 1, '#');
    const int32 n = normalizeXmlText(options, text.data(), int32(text.size()), out.data());
    EXPECT_LE(n, int32(text.size()));
    return std::string(out.data(), size_t(n));
}

TEST(FXmlCharacterReferencesTest, TableHoldsEveryRow) {
    // Rows 1 to 34: name, character, escape flag.
    struct Row {
        const char* name;
        uint16 character;
        // Matters to escaping alone: an apostrophe has a row but is written as it is, while &apos;
        // is still decoded.
        bool escape;
    };
    const std::vector<Row> head = {
        {"quot", '"', true},    {"amp", '&', true},     {"lt", '<', true},      {"gt", '>', true},
        {"bsol", '\\', false},  {"apos", '\'', false},  {"excl", '!', false},   {"num", '#', false},
        {"dollar", '$', true},  {"percnt", '%', false}, {"lpar", '(', false},   {"rpar", ')', false},
        {"ast", '*', false},    {"plus", '+', false},   {"comma", ',', false},  {"hyphen", '-', false},
        {"period", '.', false}, {"sol", '/', false},    {"colon", ':', false},  {"semi", ';', false},
        {"equals", '=', false}, {"quest", '?', false},  {"commat", '@', false}, {"lsqb", '[', false},
        {"rsqb", ']', false},   {"circ", '^', true},    {"horbar", '_', false}, {"grave", '`', true},
        {"lcub", '{', false},   {"verbar", '|', false}, {"rcub", '}', false},   {"tilde", '~', false},
        {"nl", 10, true},       {"cr", 13, true},
    };
    // Rows 35 to 130, all escaped: name and Unicode character.
    const std::string tail =
        "nbsp A0 iexcl A1 cent A2 pound A3 curren A4 yen A5 brvbar A6 sect A7 uml A8 copy A9 ordf AA "
        "laquo AB not AC reg AE macr AF deg B0 plusmn B1 sup2 B2 sup3 B3 acute B4 micro B5 para B6 middot B7 "
        "cedil B8 sup1 B9 ordm BA raquo BB frac14 BC frac12 BD half BD frac34 BE iquest BF Agrave C0 "
        "Aacute C1 Acirc C2 Atilde C3 Auml C4 Aring C5 AElig C6 Ccedil C7 Egrave C8 Eacute C9 Ecirc CA "
        "Euml CB Igrave CC Iacute CD Icirc CE Iuml CF ETH D0 Ntilde D1 Ograve D2 Oacute D3 Ocirc D4 "
        "Otilde D5 Ouml D6 times D7 Oslash D8 Ugrave D9 Uacute DA Ucirc DB Uuml DC Yacute DD THORN DE "
        "szlig DF agrave E0 aacute E1 acirc E2 atilde E3 auml E4 aring E5 aelig E6 ccedil E7 egrave E8 "
        "eacute E9 ecirc EA euml EB igrave EC iacute ED icirc EE iuml EF eth F0 ntilde F1 ograve F2 "
        "oacute F3 ocirc F4 otilde F5 ouml F6 divide F7 oslash F8 ugrave F9 uacute FA ucirc FB uuml FC "
        "yacute FD thorn FE yuml FF";
    std::vector<Row> rows = head;
    std::vector<std::string> names;
    std::istringstream in(tail);
    std::string name;
    unsigned code;
    // Each round takes one name and one hexadecimal code, and the loop ends when the text runs
    // out.
    while (in >> name >> std::hex >> code) {
        names.push_back(name);
        // The name stays null here because names holds it. A pointer into a string there could
        // dangle once the vector grows.
        rows.push_back({nullptr, uint16(code), true});
    }
    // Must stop the test on a mismatch, since the loop indexes by the table's count. The tail
    // covers A0 to FF, 96 codes, without AD but with BD twice, so 34 + 96 = 130 rows.
    ASSERT_EQ(rows.size(), size_t(kXmlEntityCount));
    for (int32 i = 0; i < kXmlEntityCount; i++) {
        // Index 34, which is row 35, takes names[0], "nbsp".
        const std::string expected = i < 34 ? head[size_t(i)].name : names[size_t(i - 34)];
        EXPECT_EQ(xmlEntityTable[i].name, expected) << "row " << i + 1;
        EXPECT_EQ(xmlEntityTable[i].character, rows[size_t(i)].character) << "row " << i + 1;
        EXPECT_EQ(xmlEntityTable[i].escape, rows[size_t(i)].escape) << "row " << i + 1;
    }
}

TEST(FXmlCharacterReferencesTest, Escaping) {
    // Named where a row names the character, a Mac OS Roman byte where that encoding has it (as
    // the system's files hold them), the UTF-8 bytes otherwise.
    EXPECT_EQ(escaped("\"$éÊ•€™中"), "&quot;&dollar;&eacute;&Ecirc;&#xa5;&#xdb;&#xaa;中");
    EXPECT_EQ(escaped("a<b>&c'd\\e!"), "a&lt;b&gt;&amp;c'd\\e!");
    EXPECT_EQ(escaped("^`\n\r"), "&circ;&grave;&nl;&cr;");
    // Two rows name one half; the first names it.
    EXPECT_EQ(escaped("½ÿ©"), "&frac12;&yuml;&copy;");
    // A byte that starts no UTF-8 character stays as it is, as reading keeps it, so that what
    // was read is written and read again the same.
    EXPECT_EQ(escaped("Caf\x8E \xCA x\xA5"), "Caf\x8E \xCA x\xA5");
    // Had the stray byte 8E been written as a number, decoding would return a UTF-8 character
    // instead of that byte.
    EXPECT_EQ(decoded(escaped("Caf\x8E \xCA x\xA5")), "Caf\x8E \xCA x\xA5");
    // Decoding makes one pass: the literal &amp; is escaped to &amp;amp; and comes back as &amp;,
    // not as a bare ampersand.
    EXPECT_EQ(decoded(escaped("Gra\xFF\xFF\xFF&amp; \xC3\xA9")), "Gra\xFF\xFF\xFF&amp; \xC3\xA9");
    EXPECT_EQ(escaped(""), "");
}

TEST(FXmlCharacterReferencesTest, EveryCharacterSurvivesEscapingAndDecoding) {
    // Encodes one code point in one to four bytes. Shifts bind tighter than |, so 0x20AC gives E2,
    // 82, AC.
    auto utf8 = [](uint32 code) {
        std::string out;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | code >> 6), out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | code >> 12), out += char(0x80 | ((code >> 6) & 0x3F)), out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | code >> 18), out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F)), out += char(0x80 | (code & 0x3F));
        }
        return out;
    };
    std::vector<uint32> codes;
    // Covers all one-byte and two-byte characters. Zero is left out because it would end the C
    // string.
    for (uint32 code = 1; code < 0x800; code++)
        codes.push_back(code);
    // Samples of three and four bytes, some with a Mac OS Roman byte and some without, up to the
    // last code point.
    for (uint32 code : {0x2022u, 0x20ACu, 0x221Eu, 0xF8FFu, 0xFB02u, 0xFFFDu, 0x1F3B9u, 0x10FFFFu})
        codes.push_back(code);
    for (uint32 code : codes) {
        // The letters on both sides reveal a conversion that swallows or damages its neighbours.
        const std::string text = "x" + utf8(code) + "y";
        EXPECT_EQ(decoded(escaped(text)), text) << code;
    }
    // Bytes that start no UTF-8 character come back as they were.
    EXPECT_EQ(decoded(escaped("\x8A\xA5\xDB")), "\x8A\xA5\xDB");
}

TEST(FXmlCharacterReferencesTest, Decoding) {
    // Whatever is no valid reference must stay unchanged: unknown or differently cased names,
    // missing semicolons, bad digits, zero, surrogates and numbers beyond 0x10FFFF, even those too
    // big for 32 bits. In "&&amp;" the first ampersand stays and the second still starts a
    // reference.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&#x41;&#65;&amp;&Auml;&unknown;", "AA&Ä&unknown;"},
        {"&#321;&#x100;&#x1F3B9;", "ŁĀ🎹"},
        {"&#x4a;&#x4A;", "JJ"},
        // Below 0x100 the numbers are Mac OS Roman bytes, as the system's files wrote them.
        {"&#x8a;&#138;&#xdb;&#xca;", "ää€\u00A0"},
        {"&#0;&#xD800;&#x110000;&#99999999999;", "&#0;&#xD800;&#x110000;&#99999999999;"},
        {"a & b", "a & b"},
        {"&amp", "&amp"},
        {"&&amp;", "&&"},
        {"&;&#;&#x;&#xZ1;&#1a;", "&;&#;&#x;&#xZ1;&#1a;"},
        {"&AMP;", "&AMP;"},
        {"&half;&frac12;&yuml;", "½½ÿ"},
        {"&bsol;&apos;&semi;", "\\';"},
        {"&amp x;", "&amp x;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded(c.in), c.out) << c.in;
    decodeXmlEntities(nullptr);
}

TEST(FXmlCharacterReferencesTest, Normalizing) {
    // Option 1 turns a line break and the blanks around it into one space; without it, breaks
    // become \n, with \r\n or \n\r counting as one and \r\r as two. Blanks that start a line go,
    // those that end it stay. Option 2 decodes references, within a length limit: both zero-padded
    // forms mean 65, but only the shorter becomes "A".
    const struct {
        int32 options;
        const char* in;
        const char* out;
    } cases[] = {
        {1, "  first line\r\n\t\tsecond line", "first line second line"},
        {0, "  first line\r\n\t\tsecond line", "first line\nsecond line"},
        {0, "a\n\rb\r\rc", "a\nb\n\nc"},
        {0, "a  \n  b  ", "a  \nb  "},
        {2, "x&amp;y&#65;&unknown;&nope z;", "x&yA&unknown;&nope z;"},
        {2, "&abcdefghij;&#00000000065;", "&abcdefghij;&#00000000065;"},
        {2, "&#000000065;", "A"},
        {2, "K&auml;se &#x20AC; &#x10FFFF;", "Käse € \U0010FFFF"},
        {2, "a&", "a&"},
        {0, "&amp;", "&amp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalized(c.options, c.in), c.out) << c.in;
    // A null input gives length 0 despite the stated size of 4, and the null output is not
    // written.
    EXPECT_EQ(normalizeXmlText(0, nullptr, 4, nullptr), 0);
}

} // namespace
