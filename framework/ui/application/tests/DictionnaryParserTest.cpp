#include "framework/object/CmBuffer.h"
#include "framework/ui/application/DictionnaryParser.h"
#include "framework/ui/application/UTranslator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string messageOf(const std::string& text) {
    DictionnaryParser parser(nullptr, text.data(), int32(text.size()), false);
    if (parser.parse()) return "ok";
    return parser.getMessage() ? parser.getMessage() : "silent";
}

TEST(DictionnaryParserTest, EveryMessageFromASmallInput) {
    const std::string nine = "<LanguageTable a=\"1\" b=\"1\" c=\"1\" d=\"1\" e=\"1\" f=\"1\" g=\"1\" h=\"1\" i=\"1\">";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "ok"},
        {" \r\n\t <?xml version=\"1.0\"?> <!-- c --> ", "ok"},
        {"<StringTable><String Key=\"a\"><de>x</de></String ></StringTable>", "ok"},
        {"<StringTable></StringTable>\0<junk", "ok"},
        {"<LanguageTable/><StringTable/>", "ok"},
        {"<-x>", "Name is not legal"},
        {"<StringTable " + std::string(32001, 'a') + "=\"\"/>", "Name too long"},
        {"<StringTable a='1'/>", "Attribute value invalid (or too long)"},
        {"<StringTable a 1/>", "Attribute field not valid"},
        {nine, "Too many attribute/value pairs"},
        {"<!--" + std::string(32001, 'c') + "-->", "Too long comment"},
        {"<!-- open", "Non closed comment"},
        {"<?" + std::string(32001, 'p') + "?>", "Too long processing instruction"},
        {"<?xml", "Non closed processing instruction ( '<? ... ?>')"},
        {"<!DOCTYPE x>", "Non supported '<!' tag"},
        {"<StringTable><String Key=\"a\"></String x></String></StringTable>", "syntax error at end tag"},
        {"<StringTable><String Key=\"a\"></Str></String></StringTable>", "Non expected end tag"},
        {"</StringTable>", "Non expected end tag"},
        {"text", "The context is not valid for raw text yet!"},
        {"<LanguageTable>Deutsch</LanguageTable>", "The language code is not set! Can't read a language name yet!"},
        {"<StringTable>x</StringTable>", "The key is not set!"},
        {"<StringTable><String Key=\"a\">x</String></StringTable>", "The language is not set!"},
        {"<LanguageTable><lang key=\"de\"/></LanguageTable>", "This tag is not supported in that context!"},
        {"<Other/>", "This tag is not supported in that context!"},
        {"<StringTable a=\"1\"/>", "This tag doesn't support attributes (or unknown tag)!"},
        {"<LanguageTable><language/></LanguageTable>", "The language tag requires a single key/value pair!"},
        {"<LanguageTable><language Key=\"de\"/></LanguageTable>", "This tag doesnt support this attribute name!"},
        {"<StringTable><String Key=\"a\"><String Key=\"b\"/></String></StringTable>", "The string key is already set!"},
        {"<StringTable><String/></StringTable>", "The string tag requires a single 'key' attribute with value!"},
        {"<StringTable><String key=\"a\"/></StringTable>", "The string tag doesn't support this attribute name!"},
        {"<StringTable><de/></StringTable>", "You must set the string key first!"},
        {"<StringTable><String Key=\"a\"><de x=\"1\"/></String></StringTable>",
         "Attribute/value pairs are not supported in that context!"},
        {"<StringTable><String Key=\"a\"><de><fr/></de></String></StringTable>",
         "You haven't finished the previous translation!"},
        {"<StringTable><String Key=\"a\"><de>" + std::string(32001, 't') + "</de></String></StringTable>", "silent"},
        {"<StringTable><String Key=\"a\"><de>Abb", "silent"},
        {"<StringTable", "Name is not legal"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.text), c.message) << c.text.substr(0, 80);

    std::string deep = "<LanguageTable>";
    for (int i = 0; i < 1000; i++)
        deep += "<language key=\"de\">";
    EXPECT_EQ(messageOf(deep), "Elements nested too deep");
}

TEST(DictionnaryParserTest, HighBytesFollowTheTable) {
    const uint8 expected[128] = {
        0x20, 0x20, 0xE2, 0xC4, 0xE3, 0xC9, 0xA0, 0xE0, 0xF6, 0xE4, 0x53, 0xDC, 0xCE, 0x20, 0x5A, 0x20,
        0x20, 0xD4, 0xD5, 0xD2, 0xD3, 0xA5, 0xD0, 0xD1, 0xF7, 0xAA, 0x53, 0xDD, 0xCF, 0x20, 0x5A, 0xD9,
        0xCA, 0xC1, 0xA2, 0xA3, 0xDB, 0xB4, 0x7C, 0xA4, 0xAC, 0xA9, 0xBB, 0xC7, 0xC2, 0x2D, 0xA8, 0xF8,
        0xA1, 0xB1, 0x32, 0x33, 0xAB, 0xB5, 0xA6, 0xE1, 0xFC, 0x31, 0xBC, 0xC8, 0x2F, 0x2F, 0x2F, 0xC0,
        0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, 0xAE, 0x82, 0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC,
        0x44, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0x78, 0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0x59, 0x70, 0xA7,
        0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,
        0x64, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0xD6, 0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0x79, 0x50, 0xD8,
    };
    for (int i = 0; i < 128; i++)
        EXPECT_EQ(DictionnaryParser::convertByte(uint8(0x80 + i)), expected[i]) << i;
    EXPECT_EQ(DictionnaryParser::convertByte('A'), 'A');
}

TEST(DictionnaryParserTest, SyntaxReportShowsTheLinesBeforeTheError) {
    const std::string text =
        "<StringTable>\n<String Key=\"a\">\n\n<de>x</de>\n</String>\n<!DOCTYPE bad>" + std::string(300, 'z');
    CmBuffer report;
    const char* stop = UTranslator::checkSyntax(text.data(), int32(text.size()), report);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop - text.data(), int32(text.find("<!DOCTYPE")));
    const std::string expected = "Non supported '<!' tag\n\n<String Key=\"a\">\n\n<de>x</de>\n</String>\n"
                                 "  <====== HERE ======  " +
                                 text.substr(text.find("<!DOCTYPE"), 200);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(report.getData())), expected);
    EXPECT_EQ(report.getFillSize(), expected.size() + 1);

    // Long lines: no more context once 300 bytes are held.
    const std::string wide = "<StringTable>\n" + std::string(400, ' ') + "\n" + std::string(10, ' ') + "\nx";
    ASSERT_NE(UTranslator::checkSyntax(wide.data(), int32(wide.size()), report), nullptr);
    const std::string shown(reinterpret_cast<const char*>(report.getData()));
    // The run ends the text, so the error stands at its end.
    EXPECT_EQ(shown, "The key is not set!\n\n" + wide.substr(14) + "  <====== HERE ======  ");

    const std::string good = "<LanguageTable><language key=\"de\">Deutsch</language></LanguageTable>";
    EXPECT_EQ(UTranslator::checkSyntax(good.data(), int32(good.size()), report), nullptr);
}

} // namespace
