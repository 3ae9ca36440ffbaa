/*
 * Writes XML through the writer into memory streams and compares the exact bytes, or reads them
 * back with the parser. The writer keeps a stack of open elements, which sets the indentation and
 * decides whether an end tag is accepted, so start and end calls must be paired from the inside
 * out. Results tell a finished write from one that was left out or did not fit. The last test
 * records the expected events while writing and then compares them with what the parser reports
 * for the same bytes.
 */
#include "framework/attributes/FXmlWriter.h"

#include "framework/attributes/FXmlParser.h"
#include "framework/attributes/tests/XmlTestSupport.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the length from the stream, so the bytes need no terminating zero.
std::string contentOf(const FMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

TEST(FXmlWriterTest, WritesTabsCrLfAndEscapedValues) {
    FMemoryStream out;
    FXmlWriter writer(&out);
    const char* names[] = {"a", "b"};
    const char* values[] = {"1", ""};
    EXPECT_EQ(writer.startElement("root", 2, names, values, false), kResultOk);
    const char* childNames[] = {"v"};
    const char* childValues[] = {"\"&é•'$"};
    EXPECT_EQ(writer.startElement("child", 1, childNames, childValues, true), kResultOk);
    EXPECT_EQ(writer.startElement("inner", 0, nullptr, nullptr, false), kResultOk);
    EXPECT_EQ(writer.startElement("leaf", 0, nullptr, nullptr, false), kResultOk);
    // Text is split at line ends and each line is indented one level deeper than its element. The
    // empty line is dropped, and markup and references go out as they are, without escaping.
    EXPECT_EQ(writer.writeText("one\n\ntwo <b>&amp;\n"), kResultOk);
    // A false second argument suppresses the text. The result is kResultFalse, and nothing of it
    // shows up in the output below.
    EXPECT_EQ(writer.writeText("hidden", false), kResultFalse);
    EXPECT_EQ(writer.endElement("leaf"), kResultOk);
    EXPECT_TRUE(writer.writeComment("  note -- here \r\n"));
    // A comment made only of blanks counts as success but leaves no line in the output.
    EXPECT_TRUE(writer.writeComment(" \t "));
    // Not the innermost element: nothing is written and the stack stays.
    EXPECT_EQ(writer.endElement("root"), kResultFalse);
    // Only root and inner are still open: leaf was closed, and child was written as an empty
    // element, which never goes on the stack.
    EXPECT_EQ(writer.getDepth(), 2);
    EXPECT_EQ(writer.endElement("inner"), kResultOk);
    EXPECT_EQ(writer.endElement("root"), kResultOk);
    EXPECT_EQ(writer.endElement("root"), kResultFalse);

    EXPECT_EQ(contentOf(out), "<root a=\"1\" b=\"\">\r\n"
                              "\t<child v=\"&quot;&amp;&eacute;&#xa5;'&dollar;\"/>\r\n"
                              "\t<inner>\r\n"
                              "\t\t<leaf>\r\n"
                              "\t\t\tone\r\n"
                              "\t\t\ttwo <b>&amp;\r\n"
                              "\t\t</leaf>\r\n"
                              "\t\t<!-- note -- here -->\r\n"
                              "\t</inner>\r\n"
                              "</root>\r\n");
}

TEST(FXmlWriterTest, OptionsDecideEmptyValuesAndEscaping) {
    const char* names[] = {"a", "b", "c"};
    // The null value is treated like the empty string: written as c="" by default and left out
    // with kSkipEmptyValues.
    const char* values[] = {"<&>", "", nullptr};
    // The two options are independent. Without kEscapeValues the characters of "<&>" reach the
    // output unchanged, so the caller has to supply text that is already fit for XML.
    const struct {
        int32 options;
        const char* line;
    } cases[] = {
        {0, "<e a=\"<&>\" b=\"\" c=\"\"/>\r\n"},
        {FXmlWriter::kSkipEmptyValues, "<e a=\"<&>\"/>\r\n"},
        {FXmlWriter::kEscapeValues, "<e a=\"&lt;&amp;&gt;\" b=\"\" c=\"\"/>\r\n"},
        {FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues, "<e a=\"&lt;&amp;&gt;\"/>\r\n"},
    };
    for (const auto& c : cases) {
        FMemoryStream out;
        FXmlWriter writer(&out, c.options);
        EXPECT_EQ(writer.startElement("e", 3, names, values, true), kResultOk);
        EXPECT_EQ(contentOf(out), c.line) << c.options;
    }
}

TEST(FXmlWriterTest, StartTagFromAnyContainerOfRecords) {
    FMemoryStream out;
    FXmlWriter writer(&out);
    CmArray records;
    // An owning container releases its records itself, so the objects created below need no
    // release here.
    records.setOwnership(CmContainer::kOwning);
    records.add(new FXmlAttribute("x", "1"));
    // Not an attribute record. The writer passes over it, and x and y come out next to each other.
    records.add(new CmObject);
    records.add(new FXmlAttribute("y", "2"));
    EXPECT_TRUE(writer.writeStartTag("t", records, false));
    EXPECT_EQ(contentOf(out), "<t x=\"1\" y=\"2\">\r\n");
}

TEST(FXmlWriterTest, FailedWritesAreReported) {
    // Twelve bytes: "<a>" with its line end takes 5 and leaves 7, while the next start tag needs
    // 16 with its tab and line end.
    char block[12];
    FMemoryStream small(block, int32(sizeof block));
    FXmlWriter writer(&small);
    EXPECT_EQ(writer.startElement("a", 0, nullptr, nullptr, false), kResultOk);
    // The line does not fit: false, but the element is open.
    EXPECT_EQ(writer.startElement("longer-name", 0, nullptr, nullptr, false), kResultFalse);
    EXPECT_EQ(writer.getDepth(), 2);
    // This end tag does not fit either, yet the element is taken off the stack, so the depth
    // follows the calls and not the bytes written.
    EXPECT_EQ(writer.endElement("longer-name"), kResultFalse);
    EXPECT_EQ(writer.getDepth(), 1);

    FXmlWriter unattached;
    EXPECT_FALSE(unattached.writeLine("x", 0));
    // An empty line needs no stream, so it succeeds even where a line with content fails.
    EXPECT_TRUE(unattached.writeLine("", 0));
}

TEST(FXmlWriterTest, StreamReferencesAndClone) {
    auto* out = new FMemoryStream;
    auto* writer = new FXmlWriter(out);
    EXPECT_EQ(out->getRefCount(), 2);
    writer->startElement("a", 0, nullptr, nullptr, false);
    CmObject* copy = writer->clone();
    ASSERT_TRUE(copy && copy->isKindOf("FXmlWriter"));
    // The clone writes to the same stream and holds its own reference, beside those of the test
    // and the first writer.
    EXPECT_EQ(out->getRefCount(), 3);
    auto* second = static_cast<FXmlWriter*>(copy);
    EXPECT_EQ(second->getOptions(), FXmlWriter::kEscapeValues);
    EXPECT_EQ(second->endElement("a"), kResultOk);
    // The clone received its own stack of open elements. Closing "a" there leaves it open in the
    // original.
    EXPECT_EQ(writer->getDepth(), 1);
    copy->release();
    // A stream is kept only when the object is one.
    FXmlAttribute notAStream;
    // The call reports success even though the object is no stream. The old stream is let go and
    // the writer is left with none.
    EXPECT_EQ(writer->setStream(&notAStream), kResultOk);
    EXPECT_EQ(writer->getStream(), nullptr);
    EXPECT_EQ(out->getRefCount(), 1);
    writer->release();
    // The end tag came from the clone. Releasing the original while "a" was still open added
    // nothing.
    EXPECT_EQ(contentOf(*out), "<a>\r\n</a>\r\n");
    out->release();
}

TEST(FXmlWriterTest, ComponentsGetTheWriterFromTheHostClasses) {
    // The hooks have to run before createInstance, so that the writer class is registered when it
    // is looked up.
    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(IXmlWriter::iid.getData());
    ASSERT_NE(unknown, nullptr);
    void* object = nullptr;
    ASSERT_EQ(unknown->queryInterface(IXmlWriter::iid.getData(), &object), kResultOk);
    auto* writer = static_cast<IXmlWriter*>(object);
    // queryInterface added a reference for the writer pointer, so giving up the first pointer
    // leaves exactly one.
    EXPECT_EQ(unknown->release(), 1u);
    // Leads from the interface back to the object without adding a reference, as the final release
    // returning 0 confirms.
    CmObject* self = CmObject::fromUnknown(writer);
    ASSERT_TRUE(self && self->isKindOf("FXmlWriter"));
    EXPECT_EQ(static_cast<FXmlWriter*>(self)->getOptions(), FXmlWriter::kEscapeValues);

    FMemoryStream out;
    // Components hand over their byte-stream interface.
    EXPECT_EQ(writer->setStream(static_cast<IBStream*>(&out)), kResultOk);
    const char* names[] = {"n"};
    const char* values[] = {"a&b"};
    EXPECT_EQ(writer->startElement("e", 1, names, values, false), kResultOk);
    EXPECT_EQ(writer->writeText("t", true), kResultOk);
    EXPECT_EQ(writer->endElement("e"), kResultOk);
    // The last reference goes here, while the stream on the stack still exists.
    EXPECT_EQ(writer->release(), 0u);
    EXPECT_EQ(contentOf(out), "<e n=\"a&amp;b\">\r\n\tt\r\n</e>\r\n");
}

// Reads back what the writer wrote, with text and comments trimmed of the writer's layout.
class TrimmingRecorder : public XmlRecorder {
public:
    using XmlRecorder::XmlRecorder;

protected:
    // A text may arrive in several parts, and a call with length zero marks its end. Trimming has
    // to wait for that call, since blanks at the edge of a part can lie in the middle of the text.
    void characters(const char* text, int32 length, void* userData) override {
        if (length > 0) {
            pending.append(text, size_t(length));
            return;
        }
        log += "[" + trimmed(pending) + "]|";
        pending.clear();
    }
    // Gathers parts in the same buffer as the text does. Both handlers clear it at the end, so the
    // next one starts empty.
    void comment(const char* text, void* userData, bool isLastPart) override {
        pending += text;
        if (isLastPart) {
            log += "{" + trimmed(pending) + "}";
            pending.clear();
        }
    }

private:
    static std::string trimmed(const std::string& s) {
        const size_t first = s.find_first_not_of(" \t\r\n");
        // Without this test a string of blanks would pass npos to substr as its start, which
        // throws.
        if (first == std::string::npos) return "";
        // For "\t\tbottom\r\n" the first kept index is 2 and the last is 7, so 7 - 2 + 1 = 6
        // characters remain.
        return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    }
    std::string pending;
};

TEST(FXmlWriterTest, ParserReadsBackTheSameEvents) {
    // Every ASCII byte, then UTF-8 characters of every length.
    std::string everyByte;
    // Starts at 1 because values are passed as C strings, which a zero byte would end. Line ends,
    // quotes and the other control characters are all included.
    for (int32 b = 1; b < 128; b++)
        everyByte += char(b);
    everyByte += " ¡¢£¤¥¦§¨©ª«¬®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ\u00AD"
                 "\u0085•™∞€–“”‰ﬁŁ日本語🎹";
    const std::string longValue(100000, 'L');

    FMemoryStream out;
    FXmlWriter writer(&out);
    std::string expected;
    // Appends the start tag in the recorder's notation with the raw values, so the comparison
    // succeeds only if the parser undoes the writer's escaping completely.
    auto start = [&](const char* name, std::vector<std::pair<std::string, std::string>> attributes, bool isEmpty) {
        std::vector<const char*> names;
        std::vector<const char*> values;
        expected += std::string("<") + name;
        // Taken by reference, because the pointers collected here must refer to the strings in the
        // parameter, which live until the call returns. Copies made per pass would leave them
        // dangling.
        for (const auto& a : attributes) {
            names.push_back(a.first.c_str());
            values.push_back(a.second.c_str());
            expected += " " + a.first + "=\"" + a.second + "\"";
        }
        expected += isEmpty ? "/>" : ">";
        ASSERT_EQ(writer.startElement(name, int32(names.size()), names.data(), values.data(), isEmpty), kResultOk);
    };
    auto end = [&](const char* name) {
        expected += std::string("</") + name + ">";
        ASSERT_EQ(writer.endElement(name), kResultOk);
    };
    auto text = [&](const char* t) {
        expected += std::string("[") + t + "]|";
        writer.writeText(t);
    };
    auto note = [&](const char* c) {
        expected += std::string("{") + c + "}";
        writer.writeComment(c);
    };

    start("Settings", {{"version", "2"}, {"empty", ""}}, false);
    note("written by the test");
    start("all", {{"bytes", everyByte}}, true);
    start("long", {{"value", longValue}}, true);
    start("group", {{"name", "a \"quoted\" <name> & more"}}, false);
    start("item", {{"path", "C:\\folder\\file.txt"}, {"apos", "it's"}}, true);
    start("label", {}, false);
    // The ampersand is neither escaped by writeText nor decoded by the parser in text, so it comes
    // back as it was given.
    text("Café & crème");
    end("label");
    end("group");
    // Three levels with nothing but indentation between the tags, which must not appear as text in
    // the log.
    start("deep", {}, false);
    start("er", {}, false);
    start("est", {}, false);
    text("bottom");
    end("est");
    end("er");
    end("deep");
    end("Settings");

    // Writing left the stream position at the end, so the parser would otherwise find nothing to
    // read.
    out.rewind();
    TrimmingRecorder parser(&out);
    // Without this option the comment would be skipped, and the expected log contains it.
    parser.setOptions(FXmlParser::kReportComments);
    EXPECT_TRUE(parser.parse()) << parser.getErrorText();
    EXPECT_EQ(parser.log, expected);
}

} // namespace
