#include "framework/attributes/FXmlCharacterReferences.h"

#include "framework/attributes/FTypesBuffer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string escaped(const std::string& text) {
    FTypes::Buffer buffer;
    EXPECT_TRUE(appendXmlEscaped(buffer, text.c_str()));
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getFillSize());
}

std::string decoded(std::string text) {
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    decodeXmlEntities(bytes.data());
    return std::string(bytes.data());
}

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
        uint8 character;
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
    // Rows 35 to 130, all escaped: name and Mac OS Roman code.
    const std::string tail =
        "nbsp FF iexcl C1 cent A2 pound A3 curren DB yen B4 brvbar FF sect A4 uml AC copy A9 ordf BB laquo C7 "
        "not C2 reg A8 macr F8 deg A1 plusmn B1 sup2 FF sup3 FF acute AB micro B5 para A6 middot E1 cedil FC "
        "sup1 FF ordm BC raquo C8 frac14 FF frac12 FF half FF frac34 FF iquest C0 Agrave CB Aacute E7 Acirc E5 "
        "Atilde CC Auml 80 Aring 81 AElig AE Ccedil 82 Egrave E9 Eacute 83 Ecirc E6 Euml E8 Igrave ED "
        "Iacute EA Icirc EB Iuml EC ETH FF Ntilde 84 Ograve F1 Oacute EE Ocirc EF Otilde CD Ouml 85 times FF "
        "Oslash AF Ugrave F4 Uacute F2 Ucirc F3 Uuml 86 Yacute FF THORN FF szlig A7 agrave 88 aacute 87 "
        "acirc 89 atilde 8B auml 8A aring 8C aelig BE ccedil 8D egrave 8F eacute 8E ecirc 90 euml 91 "
        "igrave 93 iacute 92 icirc 94 iuml 95 eth FF ntilde 96 ograve 98 oacute 97 ocirc 99 otilde 9B "
        "ouml 9A divide D6 oslash BF ugrave 9D uacute 9C ucirc 9E uuml 9F yacute FF thorn FF yuml D8";
    std::vector<Row> rows = head;
    std::vector<std::string> names;
    std::istringstream in(tail);
    std::string name;
    unsigned code;
    while (in >> name >> std::hex >> code) {
        names.push_back(name);
        rows.push_back({nullptr, uint8(code), true});
    }
    ASSERT_EQ(rows.size(), size_t(kXmlEntityCount));
    for (int32 i = 0; i < kXmlEntityCount; i++) {
        const std::string expected = i < 34 ? head[size_t(i)].name : names[size_t(i - 34)];
        EXPECT_EQ(xmlEntityTable[i].name, expected) << "row " << i + 1;
        EXPECT_EQ(xmlEntityTable[i].character, rows[size_t(i)].character) << "row " << i + 1;
        EXPECT_EQ(xmlEntityTable[i].escape, rows[size_t(i)].escape) << "row " << i + 1;
    }
}

TEST(FXmlCharacterReferencesTest, Escaping) {
    EXPECT_EQ(escaped("\"$\xE9\xCA"), "&quot;&dollar;&Egrave;&#xca;");
    EXPECT_EQ(escaped("a<b>&c'd\\e!"), "a&lt;b&gt;&amp;c'd\\e!");
    EXPECT_EQ(escaped("^`\n\r"), "&circ;&grave;&nl;&cr;");
    // 255 is the character of many rows; the first escaping row names it.
    EXPECT_EQ(escaped("\xFF\x80\xA9"), "&nbsp;&Auml;&copy;");
    EXPECT_EQ(escaped(""), "");
}

TEST(FXmlCharacterReferencesTest, EveryByteSurvivesEscapingAndDecoding) {
    for (int32 b = 1; b < 256; b++) {
        const std::string text = "x" + std::string(1, char(b)) + "y";
        EXPECT_EQ(decoded(escaped(text)), text) << b;
    }
}

TEST(FXmlCharacterReferencesTest, Decoding) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&#x41;&#65;&amp;&Auml;&unknown;", "AA&\x80&unknown;"},
        {"&#321;", "A"},
        {"&#x4a;&#x4A;", "JJ"},
        {"&#0;&#256;&#x100;", "&#0;&#256;&#x100;"},
        {"a & b", "a & b"},
        {"&amp", "&amp"},
        {"&&amp;", "&&"},
        {"&;&#;&#x;&#xZ1;&#1a;", "&;&#;&#x;&#xZ1;&#1a;"},
        {"&AMP;", "&AMP;"},
        {"&half;&frac12;&yuml;", "\xFF\xFF\xD8"},
        {"&bsol;&apos;&semi;", "\\';"},
        {"&amp x;", "&amp x;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded(c.in), c.out) << c.in;
    decodeXmlEntities(nullptr);
}

TEST(FXmlCharacterReferencesTest, Normalizing) {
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
        {2, "a&", "a&"},
        {0, "&amp;", "&amp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalized(c.options, c.in), c.out) << c.in;
    EXPECT_EQ(normalizeXmlText(0, nullptr, 4, nullptr), 0);
}

} // namespace
