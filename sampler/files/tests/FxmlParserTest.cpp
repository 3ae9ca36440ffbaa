#include "sampler/files/FxmlParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes every token as a short text: <name a=v> or <name/> for start tags, </name> when an
// element's content was read, [text] for character data, {!text} for comments, {?text} for
// processing instructions. Elements named "stop" and the text "halt" are refused.
class Recorder : public FxmlParser {
public:
    using FxmlParser::FxmlParser;
    std::string events;
    std::vector<std::string> pieces;

protected:
    bool characters(const char* text) override {
        events += "[" + std::string(text) + "]";
        pieces.push_back(text);
        return std::strcmp(text, "halt") != 0;
    }
    bool processingInstruction(const char* text) override {
        events += "{?" + std::string(text) + "}";
        return false;
    }
    bool comment(const char* text) override {
        events += "{!" + std::string(text) + "}";
        return false;
    }
    bool startElement(const char* name, bool empty, int count, const char** names, const char** values) override {
        events += "<" + std::string(name);
        for (int i = 0; i < count; i++)
            events += " " + std::string(names[i]) + "=" + values[i];
        events += empty ? "/>" : ">";
        if (std::strcmp(name, "stop") == 0) return false;
        if (empty) return true;
        const std::string copy = name;
        if (!parseContent(name)) return false;
        events += "</" + copy + ">";
        return true;
    }
};

struct Case {
    const char* name;
    std::string text;
    bool result;
    const char* error;
    std::string events;
};

std::string attributes(int count) {
    std::string text = "<a";
    for (int i = 0; i < count; i++)
        text += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text + "/>";
}

std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; i++)
        text += "<e>";
    for (int i = 0; i < depth; i++)
        text += "</e>";
    return text;
}

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    // An exact-size copy, so that a read past the end is caught by the sanitizer.
    std::vector<char> bytes(c.text.begin(), c.text.end());
    Recorder parser(bytes.data(), int(bytes.size()));
    EXPECT_EQ(parser.parseContent(nullptr), c.result);
    if (c.error)
        EXPECT_STREQ(parser.getError(), c.error);
    else
        EXPECT_EQ(parser.getError(), nullptr);
    if (!c.events.empty()) {
        EXPECT_EQ(parser.events, c.events);
    }
}

} // namespace

TEST(FxmlParserTest, Tokens) {
    const Case cases[] = {
        {"attributes in both quotes", "<a x='1' y=\"2\"/>", true, nullptr, "<a x=1 y=2/>"},
        {"nested content", "<r k = 'v'><a>x</a> <b/></r>", true, nullptr, "<r k=v><a>[x]</a><b/></r>"},
        {"references", "<t>&lt;&#65;&#x41;&#x4a;&#x4A;&horbar;</t>", true, nullptr, "<t>[<AAJJ_]</t>"},
        {"references in values", "<t v=\"&quot;&amp;&apos;\"/>", true, nullptr, "<t v=\"&'/>"},
        {"unknown entity", "<t>&nbsp;&Amp;</t>", true, nullptr, "<t>[??]</t>"},
        {"reference keeps its low 8 bits", "<t>&#321;&#4294967361;&#99999999999999999999;</t>", true, nullptr,
         "<t>[AA\xFF]</t>"},
        {"white space between tags", "<a> \n\t</a>", true, nullptr, "<a></a>"},
        {"text keeps its spaces", "<a> t </a>", true, nullptr, "<a>[ t ]</a>"},
        {"comment", "<a><!-- c - d --></a>", true, nullptr, "<a>{! c - d }</a>"},
        {"empty comment", "<!----><a/>", true, nullptr, "{!}<a/>"},
        {"processing instruction", "<?xml version=\"1.0\"?><a/>", true, nullptr, "{?xml version=\"1.0\"}<a/>"},
        {"question mark inside instruction",
         "<?a ?b?"
         "?><a/>",
         true, nullptr, "{?a ?b?}<a/>"},
        {"names", "<_a:b.c-d e\xC3\xA9='1' \xC3\xA0=\"2\"/>", true, nullptr, "<_a:b.c-d e\xC3\xA9=1 \xC3\xA0=2/>"},
        {"end tag with space before >", "<a></a \n>", true, nullptr, "<a></a>"},
        {"64 attributes", attributes(64), true, nullptr, ""},
        {"outermost text", "x<a/>y", true, nullptr, "[x]<a/>[y]"},
        {"zero byte ends the text", std::string("<a/>\0<b/>", 9), true, nullptr, "<a/>"},
        {"handler refuses an element", "<stop/><a/>", false, nullptr, "<stop/>"},
        {"handler refuses text", "<a>halt</a>", false, nullptr, "<a>[halt]"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(FxmlParserTest, Failures) {
    const Case cases[] = {
        {"reference without ;", "<t>&amp x</t>", false, "Bad token encountered", "<t>"},
        {"numeric reference without ;", "<t>&#65</t>", false, "Bad token encountered", "<t>"},
        {"upper-case X is not hexadecimal", "<t>&#X41;</t>", false, "Bad token encountered", "<t>"},
        {"outermost bad reference", "a &b", true, "Bad token encountered", ""},
        {"reference in a value without ;", "<t v='&lt'/>", false, "Bad token encountered", ""},
        {"65 attributes", attributes(65), false, "Too many attribute/value pairs", ""},
        {"space after </", "<a></ a>", false, "Non expected end tag", "<a>"},
        {"wrong end tag", "<a></b>", false, "Non expected end tag", "<a>"},
        {"outermost end tag", "</a>", false, "Non expected end tag", ""},
        {"end tag with attribute", "<a></a x='1'>", false, "syntax error at end tag", "<a>"},
        {"document type", "<!DOCTYPE a><a/>", false, "Non supported '<!' tag", ""},
        {"CDATA section", "<a><![CDATA[x]]></a>", false, "Non supported '<!' tag", "<a>"},
        {"ends inside an element", "<a><b/>", false, nullptr, "<a><b/>"},
        {"ends inside element text", "<a>text", false, nullptr, "<a>[text]"},
        {"< inside a value", "<a x=\"1<2\"/>", false, "Attribute field not valid", ""},
        {"attribute without =", "<a x '1'/>", false, "Attribute field not valid", ""},
        {"unquoted value", "<a x=1/>", false, "Attribute value invalid", ""},
        {"illegal element name", "<-a/>", false, "Name is not legal", ""},
        {"illegal attribute name", "<a -b='1'/>", false, "Name is not legal", ""},
        {"slash inside a tag", "<a / x='1'/>", false, "Name is not legal", ""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(FxmlParserTest, TextEndingMidToken) {
    const Case cases[] = {
        {"after <", "<", false, "Name is not legal", ""},
        {"in a name", "<ab", false, "Name is not legal", ""},
        {"after an attribute name", "<a x", false, "Attribute field not valid", ""},
        {"after =", "<a x=", false, "Attribute value invalid", ""},
        {"in a value", "<a x='1", false, "Name is not legal", ""},
        {"in a reference", "<a>&am", false, "Bad token encountered", "<a>"},
        {"in a numeric reference", "<a>&#x4", false, "Bad token encountered", "<a>"},
        {"in an end tag", "<a></a", false, "syntax error at end tag", "<a>"},
        {"after </", "<a></", false, "Non expected end tag", "<a>"},
        {"after <!", "<!", false, "Non supported '<!' tag", ""},
        {"after <!-", "<!-", false, "Non supported '<!' tag", ""},
        {"in a comment", "<!-- x --", false, "Non closed comment", ""},
        {"in an instruction", "<?pi ?", false, "Non closed processing instruction ( '<? ... ?>')", ""},
        {"before a zero byte in a comment", std::string("<!-- \0 -->", 10), false, "Non closed comment", ""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(FxmlParserTest, CdataEndInTextIsPassedOn) {
    // "]]>" ends a piece of character data; the next piece starts with it instead of stalling.
    const Case cases[] = {
        {"inside an element", "<a>x]]>y</a>", true, nullptr, "<a>[x][]]>y]</a>"},
        {"twice", "<a>]]>]]></a>", true, nullptr, "<a>[]]>][]]>]</a>"},
        {"outermost", "]]>", true, nullptr, "[]]>]"},
        {"at the end of an element", "<a>]]", false, nullptr, "<a>[]]]"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(FxmlParserTest, BufferLimits) {
    const std::string long4093(4093, 'c');
    const Case cases[] = {
        {"comment of 4095", "<!--" + std::string(4095, 'c') + "-->", true, nullptr, ""},
        {"comment of 4096", "<!--" + std::string(4096, 'c') + "-->", false, "Too longDONT comment", ""},
        {"instruction of 4095", "<?" + std::string(4095, 'p') + "?>", true, nullptr, ""},
        {"instruction of 4096", "<?" + std::string(4096, 'p') + "?>", false, "Too longDONT processing instruction", ""},
        {"name of 4095", "<" + std::string(4095, 'n') + "/>", true, nullptr, ""},
        {"name of 4096", "<" + std::string(4096, 'n') + "/>", false, "Name too longDONT", ""},
        {"end tag name of 4096", "<a></" + std::string(4096, 'n') + ">", false, "Non expected end tag", ""},
        // The value stops with three bytes left; its rest is then taken as a name that does not fit.
        {"value filling the buffer", "<a x='" + std::string(5000, 'v') + "'/>", false, "Name too longDONT", ""},
    };
    for (const Case& c : cases)
        check(c);

    // Character data comes in pieces of at most 4093 characters.
    const std::string text = "<a>" + std::string(10000, 't') + "&lt;</a>";
    Recorder parser(text.c_str(), 0);
    EXPECT_TRUE(parser.parseContent(nullptr));
    ASSERT_EQ(parser.pieces.size(), 3u);
    EXPECT_EQ(parser.pieces[0].size(), 4093u);
    EXPECT_EQ(parser.pieces[1].size(), 4093u);
    EXPECT_EQ(parser.pieces[0] + parser.pieces[1] + parser.pieces[2], std::string(10000, 't') + "<");
}

TEST(FxmlParserTest, DeepNesting) {
    const Case cases[] = {
        {"200 levels", nested(200), true, nullptr, ""},
        {"255 nested elements", nested(FxmlParser::kMaxDepth - 1), true, nullptr, ""},
        {"256 nested elements", nested(FxmlParser::kMaxDepth), false, "Elements nested too deeply", ""},
        {"100000 open elements", nested(100000).substr(0, 300000), false, "Elements nested too deeply", ""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(FxmlParserTest, TextsAndRepeatedCalls) {
    // Length 0 reads up to the terminating zero; a null text and a negative length are empty.
    Recorder whole("<a/>", 0);
    EXPECT_TRUE(whole.parseContent(nullptr));
    EXPECT_EQ(whole.events, "<a/>");
    Recorder nothing(nullptr, 10);
    EXPECT_TRUE(nothing.parseContent(nullptr));
    EXPECT_EQ(nothing.events, "");
    Recorder negative("<a/>", -3);
    EXPECT_TRUE(negative.parseContent(nullptr));
    EXPECT_EQ(negative.events, "");
    Recorder part("<a/><b/>", 4);
    EXPECT_TRUE(part.parseContent(nullptr));
    EXPECT_EQ(part.events, "<a/>");

    // A refused token leaves the parser behind it; a second call goes on from there.
    Recorder again("halt<b/>", 0);
    EXPECT_FALSE(again.parseContent(nullptr));
    EXPECT_TRUE(again.parseContent(nullptr));
    EXPECT_EQ(again.events, "[halt]<b/>");
    EXPECT_TRUE(again.parseContent(nullptr));
}
