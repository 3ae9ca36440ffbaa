/*
 * Exercises the XML parser object through its interfaces, from creation by class ID to the
 * position it leaves in the stream. Handler turns the callbacks into one log string, so a test
 * checks their order and content with a single comparison. The parser must be given its stream and
 * handler by setInput before parse or stop will do anything but answer kNotInitialized. Objects
 * are counted by reference, and the tests check both the global object count and the stream's
 * count to show that the parser lets go of what it held.
 */
#include "framework/attributes/FPlugXmlParser.h"

#include "framework/attributes/tests/XmlTestSupport.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/windows/ObjectCount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A component's handler: logs like XmlRecorder and can stop the parse at a named element.
class Handler final : public IXmlParserHandler {
public:
    // The log holds the tag followed by "@" and the name the parser reports as current during this
    // call. For an empty element that is still the parent: b inside a logs "<b/>@a", while a
    // itself logs "<a>@a".
    bool startElement(IXmlParser2* parser, const char* name, int32 count, const char* const* names,
                      const char* const* values, bool isEmpty, void* userData) override {
        const char* current = nullptr;
        parser->getCurrentElement(&current);
        log += std::string("<") + name;
        for (int32 i = 0; i < count; i++)
            log += std::string(" ") + names[i] + "=\"" + values[i] + "\"";
        log += isEmpty ? "/>" : ">";
        log += std::string("@") + current;
        if (stopAt == name) parser->stop(stopReason);
        return true;
    }
    bool endElement(IXmlParser2* parser, const char* name, void* userData) override {
        log += std::string("</") + name + ">";
        return true;
    }
    void characters(IXmlParser2* parser, const char* text, int32 length, void* userData) override {
        // A call with length 0 is logged as "|", which keeps it apart from a call with text:
        // "text" followed by such a call reads "[text]|".
        log += length ? "[" + std::string(text, size_t(length)) + "]" : "|";
    }

    std::string log;
    std::string stopAt;
    int32 stopReason = 0;
};

// The caller owns the one reference returned. queryInterface adds it, and the release drops the
// reference that came from creation, so the object survives with a count of one.
IXmlParser2* makeParser() {
    FUnknown* unknown = FPlugXmlParser::createUnknown();
    void* object = nullptr;
    EXPECT_EQ(unknown->queryInterface(IXmlParser2::iid.getData(), &object), kResultOk);
    unknown->release();
    return static_cast<IXmlParser2*>(object);
}

TEST(FPlugXmlParserTest, HostClassesMakeParsersUnderBothIds) {
    FHostClasses::runRegistrationHooks();
    const int32 before = getObjectCount();
    for (const FUID* id : {&IXmlParser::iid, &IXmlParser2::iid}) {
        FUnknown* unknown = FHostClasses::createInstance(id->getData());
        ASSERT_NE(unknown, nullptr);
        // One instance may add just one to the count, and the last release below must bring it
        // back to before.
        EXPECT_EQ(getObjectCount(), before + 1);
        for (const FUID* asked : {&FUnknown::iid, &IXmlParser::iid, &IXmlParser2::iid}) {
            void* object = nullptr;
            EXPECT_EQ(unknown->queryInterface(asked->getData(), &object), kResultOk);
            // The same address has to come back for all three IDs. The next line relies on it when
            // it casts the untyped pointer straight to FUnknown.
            EXPECT_EQ(object, static_cast<void*>(unknown));
            static_cast<FUnknown*>(object)->release();
        }
        // Starts as a non-null pointer, so the check for null proves that a failed query clears
        // the result.
        void* none = &none;
        EXPECT_EQ(unknown->queryInterface(IBStream::iid.getData(), &none), kNoInterface);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(unknown->release(), 0u);
        EXPECT_EQ(getObjectCount(), before);
    }
}

TEST(FPlugXmlParserTest, InputAndParseResults) {
    IXmlParser2* parser = makeParser();
    Handler handler;
    EXPECT_EQ(parser->parse(nullptr), kNotInitialized);
    EXPECT_EQ(parser->stop(0), kNotInitialized);
    FXmlAttribute notAStream;
    // The handler is kept even though the stream is refused; a second call is refused.
    EXPECT_EQ(parser->setInput(&notAStream, &handler), kInvalidArgument);
    XmlInput input("<a x=\"1\"><b/>text</a>");
    EXPECT_EQ(parser->setInput(static_cast<IBStream*>(&input.stream), &handler), kResultFalse);
    // The refused second setInput did not supply a stream either, so this parser stays unusable
    // and a new one is made for the same input.
    EXPECT_EQ(parser->parse(nullptr), kNotInitialized);
    parser->release();

    parser = makeParser();
    EXPECT_EQ(parser->setInput(static_cast<IBStream*>(&input.stream), &handler), kResultOk);
    // One reference belongs to the test's input and one to the parser; the parser gives its own
    // back when it is released.
    EXPECT_EQ(input.stream.getRefCount(), 2);
    EXPECT_EQ(parser->parse(nullptr), kResultOk);
    EXPECT_EQ(handler.log, "<a x=\"1\">@a<b/>@a[text]|</a>");
    const char* current = nullptr;
    EXPECT_EQ(parser->getCurrentElement(&current), kResultOk);
    // Once the parse is over there is no open element, and the answer is an empty string and not a
    // null pointer.
    EXPECT_STREQ(current, "");
    parser->release();
    EXPECT_EQ(input.stream.getRefCount(), 1);
}

TEST(FPlugXmlParserTest, StopAndRefusalGiveTheirErrors) {
    // The reason passed to stop decides the error code: 1 ends as kRefused, 0 as kMalformed. parse
    // returns kResultFalse for both, and neither c nor the end of a reaches the log.
    for (int32 reason : {1, 0}) {
        IXmlParser2* parser = makeParser();
        Handler handler;
        handler.stopAt = "b";
        handler.stopReason = reason;
        XmlInput input("<a><b/><c/></a>");
        parser->setInput(static_cast<IBStream*>(&input.stream), &handler);
        EXPECT_EQ(parser->parse(nullptr), kResultFalse);
        EXPECT_EQ(handler.log, "<a>@a<b/>@a");
        auto* self = static_cast<FPlugXmlParser*>(parser);
        EXPECT_EQ(self->getErrorCode(), reason == 1 ? FXmlParser::kRefused : FXmlParser::kMalformed);
        parser->release();
    }

    // Builds one element with 51 attributes, n0 to n50. The parser refuses it before calling the
    // handler, hence the empty log.
    std::string many = "<a";
    for (int32 i = 0; i < 51; i++)
        many += " n" + std::to_string(i) + "=\"v\"";
    IXmlParser2* parser = makeParser();
    Handler handler;
    XmlInput input(many + "/>");
    parser->setInput(static_cast<IBStream*>(&input.stream), &handler);
    EXPECT_EQ(parser->parse(nullptr), kResultFalse);
    EXPECT_EQ(static_cast<FPlugXmlParser*>(parser)->getErrorCode(), FXmlParser::kRefused);
    EXPECT_EQ(handler.log, "");
    parser->release();
}

TEST(FPlugXmlParserTest, StopAfterRootAndSyncStreamPosition) {
    IXmlParser2* parser = makeParser();
    Handler handler;
    XmlInput input("<a> x </a>BINARY");
    parser->setInput(static_cast<IBStream*>(&input.stream), &handler);
    parser->setStopAfterRoot();
    parser->setReportWhitespace(true);
    EXPECT_EQ(parser->parse(nullptr), kResultOk);
    EXPECT_EQ(handler.log, "<a>@a[ x ]|</a>");
    EXPECT_EQ(parser->syncStreamPosition(), kResultOk);
    // "<a> x </a>" is 3 + 3 + 4 = 10 bytes, so syncing puts the stream right behind the root's end
    // tag, whatever the parser had read ahead.
    EXPECT_EQ(input.stream.tell(), 10);
    // Six bytes are read into seven; the last one stays zero and ends the string for the
    // comparison.
    char rest[7] = {};
    EXPECT_EQ(input.stream.read(rest, int64(6)), 6);
    EXPECT_STREQ(rest, "BINARY");
    parser->release();
}

} // namespace
