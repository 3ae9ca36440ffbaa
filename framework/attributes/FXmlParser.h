#pragma once

#include "framework/attributes/FTypesBuffer.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <vector>

class CmArray;
class FStream;

// One attribute of a start tag as the parser hands it over; also the record the XML writer takes.
class FXmlAttribute : public CmObject {
    CM_DECLARE_CLASS(FXmlAttribute, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FXmlAttribute)
public:
    FXmlAttribute() = default;
    FXmlAttribute(const char* name, const char* value) : name(name), value(value) {}
    FXmlAttribute(const FXmlAttribute& other) : CmObject(other), name(other.name), value(other.value) {}
    ~FXmlAttribute() override;

    FString name;
    FString value;
};

// The framework's XML reader: a small, lenient tokenizer over a stream that reports elements,
// attributes, text and (on request) comments to handlers that subclasses override. It works on
// single bytes, keeps no document tree (only the names of the open elements) and accepts input
// that ends while elements are open. DOCTYPE declarations, CDATA sections and processing
// instructions are skipped. Nothing recurses per nesting level.
//
// A handler may call parse again to read the content of the element it was given; that call
// returns once the element has closed.
class FXmlParser {
public:
    // Option bits.
    enum : uint8 {
        kReportComments = 1,
        // A quote directly after a backslash does not end an attribute value.
        kBackslashQuotes = 2,
        // An inner "<!--" ends the reported comment instead of nesting.
        kFlatComments = 4,
        // Spaces and tabs in element content are text, not separate tokens.
        kReportWhitespace = 8,
        kStopAfterRoot = 16
    };
    // Error codes.
    enum : int32 {
        kNoError = 0,
        kMalformed = 1,
        kRefused = 2,
        kUnexpectedEnd = 3,
        kNotEnoughAttributes = 4,
        kUnexpectedTag = 5
    };

    // Element names have fewer bytes than this, text parts at most this many.
    static constexpr int32 kTokenLimit = 4096;
    static constexpr int32 kMaxAttributeName = 47;
    // Values grow their buffer as they arrive up to this bound, far above anything stored.
    static constexpr int32 kMaxAttributeValue = 4 << 20;
    static constexpr int32 kCommentChunk = 4094;

    // largeBuffer reads the stream in 2048-byte blocks; without it the parser reads no byte it
    // does not need yet.
    explicit FXmlParser(FStream* stream = nullptr, bool largeBuffer = true);
    FXmlParser(const FXmlParser&) = delete;
    FXmlParser& operator=(const FXmlParser&) = delete;
    virtual ~FXmlParser();

    // Reads from the stream's position, calling the handlers, until the input ends, an error
    // occurs or the element open at the start (or, with kStopAfterRoot, the outermost) closes.
    // True when no error occurred.
    bool parse(void* userData = nullptr);
    // parse without characters and endElement calls.
    bool parseQuietly();

    int32 getErrorCode() const { return errorCode; }
    // The text of the current error code; the empty text for 0 and unknown codes.
    const char* getErrorText() const;
    static const char* getErrorText(int32 code);
    // "Line %d" with the line of the error.
    void getErrorPosition(FTypes::String& out) const;
    int32 getLineCount() const { return lineCount; }

    FStream* getStream() const { return stream; }
    void setStream(FStream* newStream);
    // Stream position of the first byte not yet consumed.
    int64 getStreamPosition() const;

    uint8 getOptions() const { return options; }
    void setOptions(uint8 bits) { options = bits; }
    void setOption(uint8 bit, bool state) { options = state ? uint8(options | bit) : uint8(options & ~bit); }

    int32 getDepth() const { return int32(openElements.size()); }
    // The innermost open element, the empty text when none is open.
    const char* getOpenElement() const { return openElements.empty() ? "" : openElements.back().str(); }

protected:
    // The attribute records belong to the parser and are valid only during the call. false
    // refuses the element (error 2 unless an error was set).
    virtual bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) {
        return true;
    }
    virtual bool endElement(const char* name, void* userData) { return true; }
    // A text arrives in one or more parts, each zero-terminated, then one call of length 0.
    virtual void characters(const char* text, int32 length, void* userData) {}
    virtual void comment(const char* text, void* userData, bool isLastPart) {}

    void setErrorCode(int32 code) { errorCode = code; }
    // Forgets buffered input, after the stream was moved under the parser.
    void dropBufferedInput() { readIndex = readFill = 0; }

private:
    enum Token : int32 {
        kEnd = 0,
        kBad = 1,
        kStartTag = 2,
        kEndTag = 3,
        kEmptyEnd = 4,
        kAttribute = 5,
        kTagEnd = 6,
        kText = 7,
        kLineEnd = 8,
        kWhite = 9,
        kPIStart = 10,
        kPIEnd = 11,
        kComment = 12,
        kCData = 14,
        kDocType = 16
    };

    // Byte input through the read buffer; a byte 0 counts as the end of the input.
    uint8 readByte() { return readIndex < readFill ? readBuffer.getData()[readIndex++] : refillAndRead(); }
    uint8 peekAt(uint32 offset) {
        if (readIndex + offset < readFill) return readBuffer.getData()[readIndex + offset];
        return fillAhead(offset + 1) > offset ? readBuffer.getData()[readIndex + offset] : 0;
    }
    void skip(uint32 count) { readIndex = readIndex + count <= readFill ? readIndex + count : readFill; }
    uint8 refillAndRead();
    // Makes up to count unread bytes available; answers how many are.
    uint32 fillAhead(uint32 count);
    // After a CR or LF: takes the other byte of a pair and counts the line.
    void takeLineEnd(uint8 c);

    bool putToken(uint8 c, int64 limit);
    int32 nextToken(bool inTag);
    int32 nextTagToken(uint8 c);
    int32 nextTextToken(uint8 c);
    int32 nextMarkupToken();
    bool atOpenEndTag();

    void parseStartTag(void* userData);
    bool parseAttribute(CmArray& attributes);
    void parseEndTag(void* userData);
    void readText(void* userData);
    void parseProcessingInstruction();
    void scanComment(bool report, void* userData);
    void skipCData();
    void skipDocType();

    FStream* stream = nullptr;
    int32 lineCount = 0;
    bool quiet = false;
    bool largeBuffer = true;
    uint32 readIndex = 0;
    uint32 readFill = 0;
    int32 errorCode = kNoError;
    FTypes::Buffer readBuffer;
    FTypes::Buffer tokenBuffer;
    int64 tokenLength = 0;
    FTypes::Buffer chunkBuffer;
    std::vector<FString> openElements;
    std::vector<FXmlAttribute*> attributePool;
    uint8 options = 0;
};
