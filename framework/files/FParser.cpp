/*
 * Cuts a stream's text into identifiers, words and lines. current holds the next character not yet
 * taken, and the stream already stands one byte beyond it. The reading methods test current, store
 * it and call advance until it no longer fits or is 0, so the next call goes on where the last one
 * stopped.
 */
#include "framework/files/FParser.h"

#include "framework/files/FStream.h"

#include <cstring>

FParser::FParser(FStream* source) : stream(source) {
    // Starts where the stream stands, whereas setStream rewinds it first.
    if (stream) advance();
}

bool FParser::setStream(FStream* source) {
    stream = source;
    current = 0;
    if (!stream) return false;
    stream->rewind();
    advance();
    return current != 0;
}

bool FParser::restart() {
    return setStream(stream);
}

void FParser::advance() {
    // Cleared first, so that a failed read ends the input.
    current = 0;
    int8 c = 0;
    if (stream && stream->readInt8(&c)) current = char(c);
}

bool FParser::accept(char c) {
    if (current != c) return false;
    advance();
    return true;
}

bool FParser::isSeparator(char c) const {
    // Zero is no separator, which lets skipSeparators stop at the end of the input.
    return c != 0 && separators.findChar(c) >= 0;
}

bool FParser::isIdentifierChar(char c) const {
    if (c == 0) return false;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return identifierChars.findChar(c) >= 0;
}

bool FParser::readIdentifier(FTypes::String& out) {
    if (!isIdentifierChar(current)) return false;
    out.fill(current, 1);
    advance();
    while (isIdentifierChar(current)) {
        out.append(current);
        advance();
    }
    return true;
}

void FParser::skipSeparators() {
    while (isSeparator(current))
        advance();
}

int32 FParser::readChars(FTypes::String& out, int32 count) {
    int32 taken = 0;
    while (taken < count && current != 0) {
        out.append(current);
        advance();
        ++taken;
    }
    return taken;
}

bool FParser::skipLine() {
    while (current != 0 && current != '\r' && current != '\n')
        advance();
    if (current == 0) return false;
    advance();
    return true;
}

bool FParser::readLine(FTypes::String& out) {
    out.assign("");
    while (current != 0 && current != '\r' && current != '\n') {
        out.append(current);
        advance();
    }
    if (current == 0) return !out.isEmpty();
    advance();
    return true;
}

bool FParser::readWord(FTypes::String& out, bool skipAfter) {
    out.assign("");
    while (current != 0 && !isSeparator(current)) {
        out.append(current);
        advance();
    }
    // On a separator the word is empty and the result false, yet with skipAfter the separators are
    // still passed.
    if (skipAfter) skipSeparators();
    return !out.isEmpty();
}

bool FParser::readUntil(const char* terminator, FTypes::String& out) {
    const int32 length = terminator ? int32(std::strlen(terminator)) : 0;
    auto ends = [&] {
        const int32 have = out.length();
        return have >= length && std::memcmp(out.str() + have - length, terminator, size_t(length)) == 0;
    };
    // Comparing the tail of out copes with false starts: "a--->" read up to "-->" leaves "a-". Out
    // is not cleared, and an empty terminator matches before anything is read.
    while (!ends()) {
        if (current == 0) return false;
        out.append(current);
        advance();
    }
    out.resize(out.length() - length);
    return true;
}

bool FParser::splitKeyValue(const char* text, FTypes::String& key, FTypes::String& value) {
    if (!text) text = "";
    // "a=b=c" gives the key "a" and the value "b=c"; blanks are kept.
    const char* equals = std::strchr(text, '=');
    if (!equals) {
        key.assign(text);
        return false;
    }
    key.assign(text, int32(equals - text));
    value.assign(equals + 1);
    return true;
}
