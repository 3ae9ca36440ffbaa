#pragma once

#include <string>

// A small XML tokenizer over a text in memory: it walks the text once and hands elements,
// character data, comments and processing instructions to the handlers of a subclass. It copies
// no text to the heap and keeps no element stack: a handler reads an element's content by calling
// parseContent again with the element's name as the expected end tag. Bytes of 128 and above are
// name characters and pass unchanged; there is no encoding conversion and no DOCTYPE, CDATA or
// namespace support.
class FxmlParser {
public:
    // Names, values and text pieces of one token share a buffer of this size on the stack of
    // parseContent; a start tag holds at most kMaxAttributes attribute/value pairs.
    static constexpr int kBufferSize = 4096;
    static constexpr int kMaxAttributes = 64;
    // Nested parseContent calls beyond this depth fail instead of exhausting the stack.
    static constexpr int kMaxDepth = 256;

    // length 0 takes the text up to its terminating zero; a null text is empty.
    FxmlParser(const char* text, int length);
    FxmlParser(const FxmlParser&) = delete;
    FxmlParser& operator=(const FxmlParser&) = delete;
    virtual ~FxmlParser();

    // Reads content up to the end tag endTag, or to the end of the text for null. False on an
    // error (its text in getError), a handler's refusal or the end of the text inside an element.
    bool parseContent(const char* endTag);
    // Null, or the static text of the failure.
    const char* getError() const { return error; }

    // Appends text with '&', '<', '>' and '"' as the references this parser resolves, so it can
    // stand as character data or a quoted attribute value.
    static void appendEscaped(std::string& out, const char* text);

protected:
    // A piece of character data; false stops parsing.
    virtual bool characters(const char* text) = 0;
    // The text between "<?" and "?>"; the result is ignored.
    virtual bool processingInstruction(const char* text);
    // The text between "<!--" and "-->"; the result is ignored.
    virtual bool comment(const char* text);
    // A start tag; empty for the "/>" form. The handler of a non-empty element parses its content
    // with parseContent(name) before returning true. False stops parsing.
    virtual bool startElement(const char* name, bool empty, int count, const char** names, const char** values) = 0;
    // Reads a piece of character data (references resolved) into out; the byte after its zero, or
    // null on an error.
    virtual char* readCharData(char* out, char* limit);
    // Reads a quoted attribute value into out; as readCharData.
    virtual char* readAttributeValue(char* out, char* limit);
    // Advances one character; current becomes it, or 0 at the end.
    virtual int nextChar();

    char* readName(char* out, char* limit);
    // One character or character reference into *out.
    bool readChar(char** out);
    void skipWhiteSpace();
    static bool isNameChar(int c);

    const char* text;
    const char* end;
    const char* position;
    const char* error = nullptr;
    // The current character as a signed byte widened to int; 0 at the end of the text.
    int current;

private:
    bool lookingAt(const char* s) const;
    void moveTo(const char* where);
    bool fail(const char* message);

    int depth = 0;
};
