#pragma once

#include "framework/foundation/FTypes.h"

class UTranslator;
class CmBuffer;

// Reads a translation text in place: "LanguageTable" and "StringTable" elements whose language
// entries and translations go to the translator as they are read (none: a syntax check). The
// first error ends the parse with a fixed message; what was handed on before it stays.
class DictionnaryParser {
public:
    // Each level of nesting has a work buffer of this size for its names, values and texts.
    static constexpr int32 kWorkSize = 32000;
    // Levels of elements; a text nested deeper fails (each level holds a work buffer).
    static constexpr int32 kMaxDepth = 32;

    DictionnaryParser(UTranslator* translator, const char* data, int32 length, bool recordLanguages);
    virtual ~DictionnaryParser() = default;
    DictionnaryParser(const DictionnaryParser&) = delete;
    DictionnaryParser& operator=(const DictionnaryParser&) = delete;

    // True when the whole block parsed.
    bool parse() { return parseContent(nullptr); }
    // The Unicode character of a byte of a Windows-1252 text; texts go on in UTF-8.
    static uint16 convertByte(uint8 byte);
    // Message of the first error, null for none (or for the two failures that carry none).
    const char* getMessage() const { return message; }
    // Where the parse stopped.
    const char* getPosition() const { return position; }
    // The message, two line feeds, the lines before the error position, the marker, at most 200
    // bytes from the error position and a zero byte.
    void formatError(CmBuffer& report) const;

protected:
    // Moves one byte on; the current character becomes 0 at the end of the data.
    virtual void next();

private:
    bool parseContent(const char* name);
    bool parseMarkup(const char* name, char* work, bool& closed);
    bool parseStartTag(char* work);
    bool startElement(const char* name, bool empty, int32 count, const char* const* names, const char* const* values);
    bool addText(const char* text);
    char* readName(char* out, char* limit);
    char* readAttributeValue(char* out, char* limit);
    char* readText(char* out, char* limit);
    bool skipUntil(const char* terminator, char* work, const char* tooLong, const char* notClosed);
    void skipWhiteSpace();
    void moveTo(const char* at);
    bool fail(const char* text);
    char peek(int32 ahead) const;
    bool rawLanguage() const;

    UTranslator* translator;
    const char* start;
    const char* end;
    const char* position;
    const char* message = nullptr;
    int32 current = 0;
    bool inStringTable = false;
    bool inLanguageTable = false;
    const char* languageCode = nullptr;
    const char* key = nullptr;
    bool rawText = false;
    bool recordLanguages;
    int32 depth = 0;
    // Why a parse failed without a message, for the report only.
    const char* silentFailure = nullptr;
};
