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

TEST(DictionnaryParserTest, HighBytesAreWindows1252) {
    // The code page's own characters; the five it leaves unassigned become a space.
    const struct {
        uint8 byte;
        uint16 character;
    } cases[] = {{0x80, 0x20AC}, {0x81, ' '},    {0x8A, 0x0160}, {0x8D, ' '},    {0x8F, ' '},    {0x90, ' '},
                 {0x93, 0x201C}, {0x99, 0x2122}, {0x9D, ' '},    {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB0, 0x00B0},
                 {0xB5, 0x00B5}, {0xD7, 0x00D7}, {0xE4, 0x00E4}, {0xFF, 0x00FF}, {'A', 'A'},     {0x7F, 0x7F}};
    for (const auto& c : cases)
        EXPECT_EQ(DictionnaryParser::convertByte(c.byte), c.character) << int(c.byte);
    for (int byte = 0xA0; byte <= 0xFF; ++byte)
        EXPECT_EQ(DictionnaryParser::convertByte(uint8(byte)), byte) << "Latin-1 as it is";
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
