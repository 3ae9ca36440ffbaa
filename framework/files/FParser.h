#pragma once

#include "framework/object/FString.h"

class FStream;

// Reads 8-bit text from a stream one character at a time with one character of look-ahead. A zero
// byte and the end of the stream both end the input (current 0).
class FParser {
public:
    explicit FParser(FStream* stream = nullptr);
    FParser(const FParser&) = delete;
    FParser& operator=(const FParser&) = delete;
    virtual ~FParser() = default;

    // Rewinds the stream and reads its first character; false when there is none.
    bool setStream(FStream* stream);
    bool restart();
    char getCurrent() const { return current; }
    void setSeparators(const char* characters) { separators.assign(characters); }
    void setIdentifierChars(const char* characters) { identifierChars.assign(characters); }

    bool accept(char c);
    bool isSeparator(char c) const;
    // ASCII letters and digits and the identifier characters.
    bool isIdentifierChar(char c) const;
    // False (out unchanged) when no identifier starts here.
    virtual bool readIdentifier(FTypes::String& out);
    void skipSeparators();
    // Up to count characters appended; the number taken.
    int32 readChars(FTypes::String& out, int32 count);
    // Past the next CR or LF; false when the input ends first.
    bool skipLine();
    // Up to the next CR or LF, which alone is consumed (CR LF gives an empty line next).
    bool readLine(FTypes::String& out);
    bool readWord(FTypes::String& out, bool skipAfter);
    // Up to and without the terminator; false when the input ends first.
    bool readUntil(const char* terminator, FTypes::String& out);
    // Key before the first '=', value after it; false (value unchanged) without one.
    static bool splitKeyValue(const char* text, FTypes::String& key, FTypes::String& value);

protected:
    void advance();

    FString separators{" \t"};
    FString identifierChars;
    FStream* stream = nullptr;
    char current = 0;
};
