#pragma once

#include "framework/foundation/FUnknown.h"

class IXmlParser2;

// What a component supplies to receive the events of an XML parser it got from the host. Not
// counted: the component keeps it alive while the parser runs.
class IXmlParserHandler {
public:
    // names and values hold count texts in document order; false refuses the element.
    virtual bool startElement(IXmlParser2* parser, const char* name, int32 count, const char* const* names,
                              const char* const* values, bool isEmpty, void* userData) = 0;
    virtual bool endElement(IXmlParser2* parser, const char* name, void* userData) = 0;
    // A text arrives in parts and ends with a call of length 0.
    virtual void characters(IXmlParser2* parser, const char* text, int32 length, void* userData) = 0;

protected:
    ~IXmlParserHandler() = default;
};

// The XML tokenizer for components: input and handler, parsing and stopping.
class IXmlParser : public FUnknown {
public:
    // kResultFalse when a handler is already set; else the handler is kept, then kInvalidArgument
    // unless stream is a framework stream.
    virtual int32 setInput(FUnknown* stream, IXmlParserHandler* handler) = 0;
    // kNotInitialized without handler or stream; kResultFalse when the parse failed.
    virtual int32 parse(void* userData) = 0;
    // Ends the running parse at its next check; reason 1 reports a refused element, anything
    // else malformed data.
    virtual int32 stop(int32 reason) = 0;
    // The innermost open element's name, the empty text when none is open.
    virtual int32 getCurrentElement(const char** name) = 0;

    static constexpr FUID iid{0x1E918FA1, 0x96E911D5, 0xBECC00A0, 0xC9A636BC};

protected:
    ~IXmlParser() = default;
};

// Adds white-space reporting, stopping after the root element and handing the stream back.
class IXmlParser2 : public IXmlParser {
public:
    // While set, runs of spaces and tabs in element content are part of the text.
    virtual int32 setReportWhitespace(bool state) = 0;
    // parse returns once the outermost element has closed.
    virtual int32 setStopAfterRoot() = 0;
    // Seeks the stream to the first byte the parser has not consumed.
    virtual int32 syncStreamPosition() = 0;

    static constexpr FUID iid{0x2537E8B9, 0xF40C4885, 0x8FFD8E5D, 0x5FE6C312};

protected:
    ~IXmlParser2() = default;
};
