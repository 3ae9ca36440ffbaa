/*
 * Feeds short documents to the streaming XML parser and compares the events it reports, its error
 * code and its line position with expected values. Two tables drive the parameterized tests, one
 * for accepted input and one for failures, and both turn the event stream into a compact log
 * string. The remaining tests cover what a table shows badly: size limits, text delivered in
 * parts, deep nesting, truncated input, parsing from inside a handler, and how much of the stream
 * is consumed. Parsers hold a reference to their stream, so the input is created before the parser
 * and outlives it.
 */
#include "framework/attributes/FXmlParser.h"

#include "framework/attributes/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

namespace {

// The events string uses the recorder's notation. Tags appear as in XML, each part of a text is
// put in square brackets, and a bar marks the end of that text. Comments stand in braces, with a
// plus sign after a part that is not the last.
struct EventCase {
    const char* name;
    std::string input;
    uint8 options;
    std::string events;
};

class FXmlParserEvents : public testing::TestWithParam<EventCase> {};

TEST_P(FXmlParserEvents, ReportsTheEventSequence) {
    const EventCase& c = GetParam();
    const XmlRun run = runXml(c.input, c.options);
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.log, c.events);
}

// Leading blanks and line ends of a text are dropped unless whitespace is reported, but trailing
// ones stay. Once a text has begun, markup in it is plain text: "<a>text<b/>more</a>" gives one
// text and no b element. References are decoded in attribute values, where unknown ones stay as
// written, and are left alone in text. With flat comments, an inner comment start ends the outer
// comment, so the leftover "c -->" comes back as text.
const EventCase kEventCases[] = {
    {"EmptyElement", "<a/>", 0, "<a/>"},
    {"QuotesBothWays", "<a x=\"1\" y='2'></a>", 0, "<a x=\"1\" y=\"2\"></a>"},
    {"OtherQuoteInsideValue", "<a x=\"it's\" y='say \"hi\"'/>", 0, "<a x=\"it's\" y=\"say \"hi\"\"/>"},
    {"BlanksAndLineEndsAroundEquals", "<a\r\n  x = \"1\"\n\ty=\n'2'\n/>", 0, "<a x=\"1\" y=\"2\"/>"},
    {"EmptyValue", "<a x=\"\"/>", 0, "<a x=\"\"/>"},
    {"DeclarationSkipped", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>hi</a>", 0, "<a>[hi]|</a>"},
    {"LeadingBlanksDroppedTrailingKept", "<a>  word  </a>", 0, "<a>[word  ]|</a>"},
    {"LeadingLineEndsDropped", "<a>\r\n\tx\r\n</a>", 0, "<a>[x\r\n]|</a>"},
    {"ChildMarkupInsideTextIsText", "<a>text<b/>more</a>", 0, "<a>[text<b/>more]|</a>"},
    {"NestedElements", "<a>\n  <b>x</b>\n  <c/>\n</a>", 0, "<a><b>[x]|</b><c/></a>"},
    {"ReferencesInValuesDecoded", "<a v=\"&#x41;&#65;&amp;&Auml;&bogus;\"/>", 0, "<a v=\"AA&Ä&bogus;\"/>"},
    {"ReferencesInTextKept", "<a>&amp;&lt;</a>", 0, "<a>[&amp;&lt;]|</a>"},
    {"LessThanInText", "<a>1 < 2</a>", 0, "<a>[1 < 2]|</a>"},
    {"CommentSkipped", "<a><!-- c <b/> --></a>", 0, "<a></a>"},
    {"NestedCommentSkipped", "<a><!-- 1 <!-- 2 --> 3 --></a>", 0, "<a></a>"},
    {"CommentReported", "<a><!-- a-b<c --></a>", FXmlParser::kReportComments, "<a>{ a-b<c }</a>"},
    {"NestedCommentReportedAsOne", "<!-- a <!-- b --> c -->", FXmlParser::kReportComments, "{ a  b  c }"},
    {"FlatCommentsEndAtInnerStart", "<r><!-- a <!-- b --> c --></r>",
     FXmlParser::kReportComments | FXmlParser::kFlatComments, "<r>{ a }{ b }[c -->]|</r>"},
    {"ThreeDashesEndAComment", "<a><!-- x ---></a>", FXmlParser::kReportComments, "<a>{ x -}</a>"},
    {"CDataAtStartSkipped", "<a><![CDATA[<x>]]]></a>", 0, "<a></a>"},
    {"CDataAfterTextIsText", "<a>t<![CDATA[x]]></a>", 0, "<a>[t<![CDATA[x]]>]|</a>"},
    {"DocTypeWithSubsetSkipped", "<!DOCTYPE a [\n<!ENTITY x \"y>\">\n]>\n<a/>", 0, "<a/>"},
    {"DocTypeQuotedGreaterThan", "<!doctype a SYSTEM \"x>y\"><a/>", 0, "<a/>"},
    {"ProcessingInstructionInContent", "<a><?pi x=\"1\" ?></a>", 0, "<a></a>"},
    {"EndTagWithLongerNameCloses", "<a>x</ab>", 0, "<a>[x]|</a>"},
    {"InputEndingInsideElements", "<a><b>", 0, "<a><b>"},
    {"ShortTextAtEndOfInputDropped", "<a>text", 0, "<a>"},
    {"BackslashQuotes", "<a v=\"x\\\"y\"/>", FXmlParser::kBackslashQuotes, "<a v=\"x\\\"y\"/>"},
    {"WhitespaceReported", "<a b=\"1\" >  x</a>", FXmlParser::kReportWhitespace, "<a b=\"1\">[  x]|</a>"},
    {"StopAfterRoot", "<a></a><b/>", FXmlParser::kStopAfterRoot, "<a></a>"},
    {"WithoutStopAfterRoot", "<a></a><b/>", 0, "<a></a><b/>"},
};

// The row name becomes part of the test name, so names must be unique within the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, FXmlParserEvents, testing::ValuesIn(kEventCases),
                         [](const testing::TestParamInfo<EventCase>& p) { return std::string(p.param.name); });

struct ErrorCase {
    const char* name;
    std::string input;
    uint8 options;
    // The codes are those of getErrorText: 1 for malformed data, 2 for an unexpected tag or
    // invalid attributes, 3 for an unexpected end of input.
    int32 error;
    const char* position;
};

class FXmlParserErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(FXmlParserErrors, FailsWithTheErrorAndLine) {
    const ErrorCase& c = GetParam();
    // The last argument names the element that the recorder turns down, which makes the
    // RefusedElement row fail with code 2.
    const XmlRun run = runXml(c.input, c.options, "refused");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.position, c.position);
}

// Defined before the table that uses it, since objects in one source file are initialized in
// order. Its 5000 characters exceed one text part of 4096, so the input ends after text has
// already been delivered.
const std::string kLongText(5000, 'x');

const ErrorCase kErrorCases[] = {
    {"UnquotedValue", "<a x=1/>", 0, 1, "Line 1"},
    {"AttributeWithoutEquals", "<a x/>", 0, 1, "Line 1"},
    {"UnclosedStartTag", "<a x=\"1\"", 0, 1, "Line 1"},
    {"TruncatedValue", "<a x=\"1", 0, 1, "Line 1"},
    {"TruncatedName", "<a", 0, 1, "Line 1"},
    {"SlashWithoutGreaterThan", "<a /x>", 0, 1, "Line 1"},
    {"MismatchedEndTag", "<a>\n<b>\n</c>", 0, 1, "Line 3"},
    {"EndTagWithoutOpenElement", "</a>", 0, 1, "Line 1"},
    {"BlankInsideEndTag", "<a></a >", 0, 1, "Line 1"},
    {"UnknownDeclaration", "<!x>", 0, 1, "Line 1"},
    {"DeclarationOverTwoLines", "<?xml version=\"1.0\"\n?><a/>", 0, 1, "Line 2"},
    {"RefusedElement", "<a>\n<refused/>", 0, 2, "Line 2"},
    {"UnterminatedComment", "<a><!-- x\n", 0, 3, "Line 2"},
    {"UnterminatedReportedComment", "<a><!-- x", FXmlParser::kReportComments, 3, "Line 1"},
    {"UnterminatedNestedComment", "<!-- <!-- x -->", 0, 3, "Line 1"},
    {"UnterminatedCData", "<a><![CDATA[x]]", 0, 3, "Line 1"},
    {"UnterminatedDocType", "<!DOCTYPE a [ <!ENTITY x 'y'> >", 0, 3, "Line 1"},
    {"DocTypeInsideOpenQuote", "<!DOCTYPE a \"x>", 0, 3, "Line 1"},
    {"LongTextAtEndOfInput", "<a>" + kLongText, 0, 3, "Line 1"},
    {"TextLineEndsNotCounted", "<a>x\ny\nz</a></b>", 0, 1, "Line 1"},
    {"CommentLineEndsCounted", "<!--\r\n\n\r-->\n</b>", 0, 1, "Line 4"},
};

INSTANTIATE_TEST_SUITE_P(Malformed, FXmlParserErrors, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

TEST(FXmlParserTest, ErrorTexts) {
    const char* expected[] = {"",
                              "Xml data malformed!",
                              "Unexpected tag or invalid attributes!",
                              "Unexpected end of file!",
                              "Not enough actual attributes in tag!",
                              "Unexpected Tag!",
                              ""};
    // Code 0 means no error and has an empty text. Code 6 lies just past the last message and,
    // like -1 below, gives an empty string and not a null pointer.
    for (int32 code = 0; code <= 6; code++)
        EXPECT_STREQ(FXmlParser::getErrorText(code), expected[code]) << code;
    EXPECT_STREQ(FXmlParser::getErrorText(-1), "");
}

TEST(FXmlParserTest, AttributeNameAndValueLimits) {
    // The longest attribute name accepted is 47 characters; one more makes the tag malformed
    // instead of being cut.
    const std::string name47(47, 'n');
    EXPECT_EQ(runXml("<a " + name47 + "=\"v\"/>").log, "<a " + name47 + "=\"v\"/>");
    EXPECT_EQ(runXml("<a " + name47 + "n=\"v\"/>").error, FXmlParser::kMalformed);

    // Values the writer produces at any length are read back, up to a bound that keeps hostile
    // input from taking unbounded memory.
    for (size_t length : {size_t(2047), size_t(2048), size_t(70000), size_t(FXmlParser::kMaxAttributeValue)}) {
        const std::string value(length, 'v');
        const XmlRun run = runXml("<a x=\"" + value + "\"/>");
        EXPECT_TRUE(run.ok) << length;
        EXPECT_EQ(run.log, "<a x=\"" + value + "\"/>") << length;
    }
    // One byte past the bound is refused outright, so a value is never shortened without notice.
    const std::string tooLong(size_t(FXmlParser::kMaxAttributeValue) + 1, 'v');
    EXPECT_EQ(runXml("<a x=\"" + tooLong + "\"/>").error, FXmlParser::kMalformed);
}

// Oversized and unterminated constructs fail without reading (or keeping) the rest of the input.
TEST(FXmlParserTest, OversizedInputStopsEarly) {
    // Twice the largest value, so a parser that read on to the end of the input would go far
    // beyond each limit below.
    const size_t junk = size_t(FXmlParser::kMaxAttributeValue) * 2;
    struct Case {
        std::string head;
        int32 error;
        // The limit that applies plus a few bytes for the head. For "<" that is the one byte of
        // the head and a full token, and nothing more.
        int64 maxConsumed;
    } cases[] = {
        {"<a x=\"", 1, int64(FXmlParser::kMaxAttributeValue) + 16},
        {"<", 1, FXmlParser::kTokenLimit + 1},
        {"<a></", 1, FXmlParser::kTokenLimit + 8},
        {"<a ", 1, FXmlParser::kTokenLimit + 4},
    };
    for (const Case& c : cases) {
        // The filler contains no quote, blank or closing bracket, so the construct opened by the
        // head never ends and only a limit can stop the parser.
        XmlInput input(c.head + std::string(junk, 'q'));
        XmlRecorder parser(&input.stream);
        EXPECT_FALSE(parser.parse()) << c.head;
        EXPECT_EQ(parser.getErrorCode(), c.error) << c.head;
        EXPECT_LE(parser.getStreamPosition(), c.maxConsumed) << c.head;
    }
}

TEST(FXmlParserTest, OversizedElementNames) {
    // The longest element name is one less than the token limit. The second run adds a single
    // character and fails.
    const std::string longest(FXmlParser::kTokenLimit - 1, 'e');
    EXPECT_EQ(runXml("<" + longest + "></" + longest + ">").log, "<" + longest + "></" + longest + ">");
    EXPECT_EQ(runXml("<" + longest + "e/>").error, FXmlParser::kMalformed);
}

TEST(FXmlParserTest, LongTextArrivesInParts) {
    // Parts hold 4096 bytes, so 10000 characters arrive as 4096, 4096 and 1808. The bar in the log
    // follows the last part alone, which lets a handler join the parts.
    const std::string text(10000, 't');
    const XmlRun run = runXml("<a>" + text + "</a>");
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.log,
              "<a>[" + text.substr(0, 4096) + "][" + text.substr(0, 4096) + "][" + text.substr(0, 1808) + "]|</a>");
}

TEST(FXmlParserTest, LongCommentsArriveInParts) {
    const uint8 report = FXmlParser::kReportComments;
    const std::string exact(FXmlParser::kCommentChunk, 'c');
    // A comment that fills one part exactly still ends with a last part.
    EXPECT_EQ(runXml("<!--" + exact + "-->", report).log, "{" + exact + "}");
    // Two characters more than a full part: the first part is marked as unfinished with a plus,
    // and the last part carries only "cc".
    EXPECT_EQ(runXml("<!--" + exact + "cc-->", report).log, "{" + exact + "+{cc}");
    // Of a line-end pair only the first byte is kept; the line is counted once.
    XmlInput input("<!--x\r\ny\n\rz-->");
    XmlRecorder parser(&input.stream);
    parser.setOptions(report);
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(parser.log, "{x\ry\nz}");
    // Counts the line ends passed, so the two pairs give 2 although the comment spans three lines.
    EXPECT_EQ(parser.getLineCount(), 2);
}

// Thread body. The outcomes go back as one string, so the assertion is made on the test's own
// thread.
void* parseDeepDocument(void* arg) {
    // Points to a string on the creating thread's stack, which stays valid because that thread
    // joins before it leaves the function.
    auto* result = static_cast<std::string*>(arg);
    const int32 depth = 100000;
    std::string text;
    for (int32 i = 0; i < depth; i++)
        text += "<e>";
    std::string closed = text;
    for (int32 i = 0; i < depth; i++)
        closed += "</e>";

    XmlInput open(text);
    FXmlParser unclosed(&open.stream);
    XmlInput full(closed);
    FXmlParser nested(&full.stream);
    // Input that ends between tags is accepted even with elements open, so this returns true and
    // the depth stays at 100000. The closed document returns to 0.
    const bool a = unclosed.parse();
    const int32 openDepth = unclosed.getDepth();
    const bool b = nested.parse();
    *result = std::to_string(a) + " " + std::to_string(openDepth) + " " + std::to_string(b) + " " +
              std::to_string(nested.getDepth());
    return nullptr;
}

// The nesting depth costs heap for the names, never stack: a 100000-deep document parses on a
// thread with a small stack.
TEST(FXmlParserTest, DeepNestingDoesNotRecurse) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // With 512 KB for 100000 levels, a recursive parser would have about 5 bytes per call, so
    // recursion could not go unnoticed.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    std::string result;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, parseDeepDocument, &result), 0);
    // The result may be read only after the join, when the thread has finished writing it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(result, "1 100000 1 0");
}

TEST(FXmlParserTest, TruncationAtEveryOffsetGivesAPartError) {
    // Holds the constructs whose end is easy to miss: "]>" inside a quoted entity value, a comment
    // within a comment, and "]]" shortly before the real end of a CDATA section.
    const std::string document = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [ <!ENTITY e \"]>\"> ]>\r\n"
                                 "<r a=\"1&amp;2\" b='x'>\r\n\t<!-- note -- <!-- in --> -->\r\n"
                                 "\t<c><![CDATA[ ]] ]]></c>\r\n\t<d>text &lt; more</d>\r\n\t<e/>\r\n</r>\r\n";
    // Shows first that the complete document parses, so the failures in the loop come from the cut
    // alone.
    EXPECT_TRUE(runXml(document).ok);
    for (size_t cut = 0; cut < document.size(); cut++) {
        for (uint8 options : {uint8(0), uint8(FXmlParser::kReportComments)}) {
            const XmlRun run = runXml(document.substr(0, cut), options);
            // Some cuts still give acceptable input, for example one between two tags. Only the
            // failing ones are held to the two errors that stand for broken or missing data.
            if (!run.ok) {
                EXPECT_TRUE(run.error == FXmlParser::kMalformed || run.error == FXmlParser::kUnexpectedEnd)
                    << cut << ": " << run.error;
            }
        }
    }
}

// A handler reads the content of its element with a parse of its own, which returns when that
// element closes.
class NestingParser : public XmlRecorder {
public:
    using XmlRecorder::XmlRecorder;

protected:
    // Records the start tag first, then parses the content of a non-empty group from inside the
    // callback. The nested call also consumes and reports the end tag, which is why "</group>"
    // comes before "(done)" in the log.
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override {
        XmlRecorder::startElement(name, attributes, isEmpty, userData);
        if (std::string(name) != "group" || isEmpty) return true;
        const bool ok = parse(userData);
        log += ok ? "(done)" : "(failed)";
        // A failed nested parse is handed on as a refusal, so the outer parse does not go on from
        // a broken position.
        return ok;
    }
};

TEST(FXmlParserTest, NestedParseReturnsAtTheElementsEnd) {
    // A group inside a group makes the handler enter itself twice. The element z after them shows
    // that the outermost parse carries on afterwards.
    XmlInput input("<r><group><x/><group><y/></group></group><z/></r>");
    NestingParser parser(&input.stream);
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(parser.log, "<r><group><x/><group><y/></group>(done)</group>(done)<z/></r>");
}

TEST(FXmlParserTest, QuietParseReportsOnlyStartTags) {
    XmlInput input("<a><b>x</b></a>");
    XmlRecorder parser(&input.stream);
    EXPECT_TRUE(parser.parseQuietly());
    // Text and end tags of the same input would normally add "[x]|</b></a>".
    EXPECT_EQ(parser.log, "<a><b>");
}

TEST(FXmlParserTest, LaterParseContinuesWhereTheLastStopped) {
    XmlInput input("<a></a>\n<b>t</b>");
    XmlRecorder parser(&input.stream);
    // The option stays set for both calls. The first parse stops behind "</a>"; the second passes
    // over the line end and takes b as its root.
    parser.setOptions(FXmlParser::kStopAfterRoot);
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(parser.log, "<a></a>");
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(parser.log, "<a></a><b>[t]|</b>");
}

TEST(FXmlParserTest, StreamPositionIsTheFirstUnconsumedByte) {
    for (bool large : {true, false}) {
        XmlInput input("<a>x</a>TRAILER");
        XmlRecorder parser(&input.stream, large);
        parser.setOptions(FXmlParser::kStopAfterRoot);
        EXPECT_TRUE(parser.parse());
        // The root element "<a>x</a>" takes 3 + 1 + 4 = 8 bytes. The position refers to what was
        // parsed, so it is the same when a large buffer has read ahead into the trailer.
        EXPECT_EQ(parser.getStreamPosition(), 8);
        // Without the large buffer nothing beyond is taken from the stream.
        if (!large) {
            EXPECT_EQ(input.stream.tell(), 8);
        }
    }
}

TEST(FXmlParserTest, EndTagsFollowTheDefaultCaseRule) {
    EXPECT_EQ(runXml("<a></A>").error, FXmlParser::kMalformed);
    // The case rule applies process-wide. It is switched for this one run and restored before the
    // checks, so other tests keep the strict rule.
    FTypes::String::setDefaultCaseSensitive(false);
    const XmlRun run = runXml("<a></A>");
    FTypes::String::setDefaultCaseSensitive(true);
    EXPECT_TRUE(run.ok);
    // The end tag is reported under the name the element was opened with, not as it was spelled in
    // the input.
    EXPECT_EQ(run.log, "<a></a>");
}

TEST(FXmlParserTest, ParserHoldsItsStream) {
    auto* stream = new FMemoryStream;
    {
        FXmlParser parser(stream);
        EXPECT_EQ(stream->getRefCount(), 2);
        // Detaching gives the reference back at once. The stream is attached again so that the end
        // of the block tests the release in the destructor as well.
        parser.setStream(nullptr);
        EXPECT_EQ(stream->getRefCount(), 1);
        parser.setStream(stream);
    }
    EXPECT_EQ(stream->getRefCount(), 1);
    stream->release();
}

TEST(FXmlParserTest, AttributeRecordIdentity) {
    FXmlAttribute a("n", "v");
    EXPECT_STREQ(a.getClassName(), "FXmlAttribute");
    EXPECT_TRUE(a.isKindOf("FXmlAttribute"));
    EXPECT_TRUE(a.isKindOf("CmObject"));
    // The clone belongs to the caller, which releases it after comparing its name and value.
    CmObject* copy = a.clone();
    ASSERT_TRUE(copy && copy->isKindOf("FXmlAttribute"));
    EXPECT_EQ(static_cast<FXmlAttribute*>(copy)->name, "n");
    EXPECT_EQ(static_cast<FXmlAttribute*>(copy)->value, "v");
    copy->release();
}

} // namespace
