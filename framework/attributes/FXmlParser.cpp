/*
 * Turns a byte stream into handler calls in three layers. readByte, peekAt and fillAhead supply
 * bytes with lookahead; nextToken cuts them into tokens, by different rules inside a tag and in
 * content; parse picks the method for each token until the input ends, an element closes or
 * errorCode is set. The layers share the read buffer, the token buffer and the stack openElements,
 * against which end tags are checked. The token buffer holds one token at a time, so whatever must
 * outlive the next token has to be copied first.
 */
#include "framework/attributes/FXmlParser.h"

#include "framework/attributes/FXmlCharacterReferences.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"

#include <algorithm>
#include <climits>
#include <cstring>

CM_IMPLEMENT_CLASS(FXmlAttribute, CmObject, 0)

FXmlAttribute::~FXmlAttribute() = default;

namespace {

constexpr uint32 kReadBlock = 2048;
// A name part, a quoted value of the largest size and its two quotes.
constexpr int64 kAttributeTokenLimit = int64(FXmlParser::kTokenLimit) + FXmlParser::kMaxAttributeValue + 2;

bool isBlank(uint8 c) {
    return c == ' ' || c == '\t';
}
bool isWhite(uint8 c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isAsciiLetter(uint8 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

// The parser keeps its own reference on the stream. The token and chunk buffers have one byte more
// than the token limit, for the terminating zero.
FXmlParser::FXmlParser(FStream* input, bool large) : stream(input), largeBuffer(large) {
    if (stream) stream->addRef();
    readBuffer.setSize(large ? kReadBlock : 1);
    tokenBuffer.setSize(uint32(kTokenLimit) + 1);
    chunkBuffer.setSize(uint32(kTokenLimit) + 1);
}

FXmlParser::~FXmlParser() {
    if (stream) stream->release();
    // parseStartTag puts its attribute records back into the pool, so releasing the pool frees
    // them.
    for (FXmlAttribute* record : attributePool)
        record->release();
}

// The line count and the open elements carry over to the new stream. Setting the same stream again
// changes nothing, not even the buffered bytes.
void FXmlParser::setStream(FStream* newStream) {
    if (newStream == stream) return;
    if (newStream) newStream->addRef();
    if (stream) stream->release();
    stream = newStream;
    // Bytes buffered from the previous stream are not part of the new one.
    dropBufferedInput();
}

// The stream is ahead of the parser by the bytes still unread in the buffer: after a first block
// of 2048 bytes with 100 consumed, the answer is 2048 - 1948 = 100.
int64 FXmlParser::getStreamPosition() const {
    if (!stream) return 0;
    return stream->tell() - int64(readFill - readIndex);
}

const char* FXmlParser::getErrorText(int32 code) {
    switch (code) {
    case kMalformed:
        return "Xml data malformed!";
    case kRefused:
        return "Unexpected tag or invalid attributes!";
    case kUnexpectedEnd:
        return "Unexpected end of file!";
    case kNotEnoughAttributes:
        return "Not enough actual attributes in tag!";
    case kUnexpectedTag:
        return "Unexpected Tag!";
    default:
        return "";
    }
}

const char* FXmlParser::getErrorText() const {
    return getErrorText(errorCode);
}

void FXmlParser::getErrorPosition(FTypes::String& out) const {
    // lineCount counts the line ends passed, so the first line has count 0 and is shown as 1; the
    // test keeps the addition from overflowing.
    out.format("Line %d", lineCount < INT32_MAX ? lineCount + 1 : lineCount);
}

// --- byte input ---

uint8 FXmlParser::refillAndRead() {
    if (fillAhead(1) < 1) return 0;
    return readBuffer.getData()[readIndex++];
}

// Unread bytes move to the front of the buffer before more are read behind them. A call can
// therefore move or reallocate the data, and pointers into the buffer must be fetched again
// afterwards.
uint32 FXmlParser::fillAhead(uint32 count) {
    const uint32 available = readFill - readIndex;
    if (available >= count || !stream) return std::min(available, count);
    uint8* data = readBuffer.getData();
    if (readIndex > 0) {
        if (available > 0) std::memmove(data, data + readIndex, available);
        readFill = available;
        readIndex = 0;
    }
    const uint32 capacity = largeBuffer ? std::max(count, kReadBlock) : count;
    if (readBuffer.getSize() < capacity) {
        readBuffer.setSize(capacity);
        data = readBuffer.getData();
        if (!data) {
            readIndex = readFill = 0;
            return 0;
        }
    }
    // A stream may deliver less than was asked for, so reading goes on until count bytes are there
    // or the stream gives nothing more.
    while (readFill < count) {
        // Without the large buffer just the missing bytes are requested, which keeps the stream
        // from running ahead of what the parser needs.
        const int64 room = largeBuffer ? int64(readBuffer.getSize() - readFill) : int64(count - readFill);
        const int64 got = stream->read(data + readFill, room);
        if (got <= 0) break;
        readFill += uint32(std::min(got, room));
    }
    return std::min(readFill, count);
}

// A CR LF or LF CR pair counts as one line, while two equal bytes such as LF LF count as two,
// because only the other byte is taken along.
void FXmlParser::takeLineEnd(uint8 c) {
    const uint8 other = c == '\r' ? '\n' : '\r';
    if (peekAt(0) == other) skip(1);
    if (lineCount < INT32_MAX) lineCount++;
}

// --- tokens ---

bool FXmlParser::putToken(uint8 c, int64 limit) {
    if (tokenLength >= limit) return false;
    // Room is needed for the byte and the zero behind it. With 4096 bytes held, 4098 exceeds the
    // initial 4097, so the buffer doubles to 8194, or grows to limit + 1 where that is less.
    if (uint64(tokenLength) + 2 > tokenBuffer.getSize()) {
        const uint64 wanted = std::min<uint64>(uint64(tokenBuffer.getSize()) * 2, uint64(limit) + 1);
        tokenBuffer.setSize(uint32(std::max<uint64>(wanted, uint64(tokenLength) + 2)));
        if (!tokenBuffer.getData()) {
            tokenLength = 0;
            return false;
        }
    }
    uint8* data = tokenBuffer.getData();
    data[tokenLength++] = c;
    data[tokenLength] = 0;
    return true;
}

int32 FXmlParser::nextToken(bool inTag) {
    tokenLength = 0;
    if (uint8* data = tokenBuffer.getData()) data[0] = 0;
    const uint8 c = readByte();
    if (c == 0) return kEnd;
    // Blanks inside a tag always separate tokens; kReportWhitespace only concerns content.
    if (isBlank(c) && (inTag || !(options & kReportWhitespace))) {
        putToken(c, kTokenLimit);
        // A run of blanks beyond the token limit is still consumed whole: putToken refuses the
        // surplus, and its answer is ignored here.
        while (isBlank(peekAt(0))) {
            putToken(peekAt(0), kTokenLimit);
            skip(1);
        }
        return kWhite;
    }
    if (c == '\r' || c == '\n') {
        putToken(c, kTokenLimit);
        takeLineEnd(c);
        return kLineEnd;
    }
    if (inTag) return nextTagToken(c);
    if (c != '<') return nextTextToken(c);
    return nextMarkupToken();
}

// A "/" or "?" is accepted only directly before ">", so "/ >" is malformed. Any other byte except
// ">" starts an attribute, which is collected with its quotes as one token for parseAttribute to
// take apart.
int32 FXmlParser::nextTagToken(uint8 c) {
    if (c == '/' || c == '?') {
        const uint8 next = readByte();
        if (next == 0) return kEnd;
        if (next != '>') return kBad;
        putToken(c, kTokenLimit);
        putToken(next, kTokenLimit);
        return c == '/' ? kEmptyEnd : kPIEnd;
    }
    if (c == '>') {
        putToken(c, kTokenLimit);
        return kTagEnd;
    }
    // An attribute: the bytes up to the first "=", then the quoted value.
    if (!putToken(c, kTokenLimit)) return kBad;
    if (c != '=') {
        for (;;) {
            const uint8 b = readByte();
            if (b == 0) return kEnd;
            if (!putToken(b, kTokenLimit)) return kBad;
            if (b == '=') break;
        }
    }
    while (isWhite(peekAt(0)))
        skip(1);
    const uint8 quote = readByte();
    if (quote == 0) return kEnd;
    if (quote != '"' && quote != '\'') return kBad;
    if (!putToken(quote, kAttributeTokenLimit)) return kBad;
    const bool backslashQuotes = options & kBackslashQuotes;
    int64 valueLength = 0;
    uint8 previous = 0;
    for (;;) {
        const uint8 b = readByte();
        if (b == 0) return kEnd;
        if (!putToken(b, kAttributeTokenLimit)) return kBad;
        if (b == quote && !(backslashQuotes && previous == '\\')) return kAttribute;
        // The closing quote was tested before this count, so it is not part of the length and a
        // value of exactly 4194304 bytes still passes.
        if (++valueLength > kMaxAttributeValue) return kBad;
        previous = b;
    }
}

// Looks ahead for "</" and the innermost open name without consuming anything, so that the end tag
// stays in the input as the next token. Bytes after the name are not examined. The data pointer is
// taken after fillAhead, which may have moved the buffer.
bool FXmlParser::atOpenEndTag() {
    if (openElements.empty() || peekAt(0) != '<') return false;
    const FString& name = openElements.back();
    const uint32 length = uint32(name.length());
    if (fillAhead(length + 2) < length + 2) return false;
    const uint8* data = readBuffer.getData() + readIndex;
    return data[1] == '/' && std::memcmp(data + 2, name.str(), length) == 0;
}

// Only the end tag of the innermost open element or a full token ends the text; any other "<"
// within it is kept as text. If the input ends first, the answer is kEnd and this text is not
// reported.
int32 FXmlParser::nextTextToken(uint8 c) {
    putToken(c, kTokenLimit);
    for (;;) {
        // A long text is handed on in parts; readText takes the rest.
        if (tokenLength >= kTokenLimit) return kText;
        if (atOpenEndTag()) return kText;
        const uint8 b = readByte();
        if (b == 0) return kEnd;
        if (!putToken(b, kTokenLimit)) return kBad;
    }
}

int32 FXmlParser::nextMarkupToken() {
    putToken('<', kTokenLimit);
    const uint8 kind = peekAt(0);
    if (kind == '/') {
        skip(1);
        putToken('/', kTokenLimit);
        // The limit works out exactly: a start tag holds "<" and up to 4095 name bytes in 4096, so
        // the matching end tag takes 4095 + 3 = 4098.
        for (;;) {
            const uint8 b = readByte();
            if (b == 0) return kEnd;
            // "</", a name as long as a start tag allows, ">".
            if (isWhite(b) || !putToken(b, kTokenLimit + 2)) return kBad;
            if (b == '>') return kEndTag;
        }
    }
    if (kind == '?') {
        skip(1);
        putToken('?', kTokenLimit);
        for (;;) {
            // The byte that ends the name is only peeked at, since the next token inside the tag
            // begins with it.
            const uint8 b = peekAt(0);
            if (b == 0 || isWhite(b)) return kPIStart;
            skip(1);
            if (!putToken(b, kTokenLimit)) return kBad;
        }
    }
    if (kind == '!') {
        skip(1);
        putToken('!', kTokenLimit);
        const uint8 first = peekAt(0);
        // The keyword's bytes are taken unchecked: "--", "[CDATA[" or "DOCTYPE".
        const int32 count = first == '-' ? 2 : (first == '[' || first == 'D' || first == 'd') ? 7 : 0;
        if (count == 0) return kBad;
        // If the input ends inside the keyword, the zero bytes are dropped here, and the scan or
        // skip method that follows reports the unexpected end.
        for (int32 i = 0; i < count; i++)
            if (const uint8 b = readByte()) putToken(b, kTokenLimit);
        return first == '-' ? kComment : first == '[' ? kCData : kDocType;
    }
    // Blanks, line ends, "/" and ">" stay unread, so that parseStartTag gets them as tokens of
    // their own.
    for (;;) {
        const uint8 b = peekAt(0);
        if (b == 0 || isWhite(b) || b == '/' || b == '>') return kStartTag;
        skip(1);
        if (!putToken(b, kTokenLimit)) return kBad;
    }
}

// --- parsing ---

bool FXmlParser::parse(void* userData) {
    errorCode = kNoError;
    // Remembered for nested calls: a handler that calls parse for a just opened first element
    // starts at depth 1, and the call returns when the end tag brings the depth to 0. A call
    // started at depth 0 never meets that test and reads on past the root unless kStopAfterRoot is
    // set.
    const size_t startDepth = openElements.size();
    for (;;) {
        switch (nextToken(false)) {
        case kEnd:
            // Input that ends between tokens is accepted even with elements still open; inside a
            // tag the same end is malformed.
            return errorCode == kNoError;
        case kStartTag:
            parseStartTag(userData);
            break;
        case kEndTag:
            parseEndTag(userData);
            if (errorCode == kNoError) {
                if ((options & kStopAfterRoot) && openElements.empty()) return true;
                if (openElements.size() + 1 == startDepth) return true;
            }
            break;
        case kText:
            readText(userData);
            break;
        case kLineEnd:
        case kWhite:
            break;
        case kPIStart:
            parseProcessingInstruction();
            break;
        case kComment:
            scanComment(options & kReportComments, userData);
            break;
        case kCData:
            skipCData();
            break;
        case kDocType:
            skipDocType();
            break;
        default:
            errorCode = kMalformed;
            break;
        }
        if (errorCode != kNoError) return false;
    }
}

bool FXmlParser::parseQuietly() {
    // startElement is still called, and so is comment if its option is set.
    quiet = true;
    const bool result = parse(nullptr);
    quiet = false;
    return result;
}

void FXmlParser::parseStartTag(void* userData) {
    // A copy: a handler's nested parse reuses the token buffer.
    const FString name(reinterpret_cast<const char*>(tokenBuffer.getData()) + 1);
    CmArray attributes(0, 10);
    bool isEmpty = false;
    for (bool done = false; !done && errorCode == kNoError;) {
        switch (nextToken(true)) {
        case kAttribute:
            if (!parseAttribute(attributes)) errorCode = kMalformed;
            break;
        case kLineEnd:
        case kWhite:
            break;
        case kEmptyEnd:
            isEmpty = true;
            done = true;
            break;
        case kTagEnd:
            done = true;
            break;
        default:
            errorCode = kMalformed;
            break;
        }
    }
    if (errorCode == kNoError) {
        // Pushed before the handler runs, so that a nested parse finds the element open and stops
        // at its end tag. An empty element is not pushed and gets no endElement call; a nested
        // parse from its handler would read on in the parent's content.
        if (!isEmpty) openElements.push_back(name);
        // An error code set by the handler or a nested parse takes precedence over kRefused.
        if (!startElement(name.str(), attributes, isEmpty, userData) && errorCode == kNoError) errorCode = kRefused;
    }
    // The records return to the pool on errors too and are overwritten by later tags, so a handler
    // has to copy what it wants to keep.
    for (int32 i = 0; i < attributes.getCount(); i++)
        attributePool.push_back(static_cast<FXmlAttribute*>(attributes.at(i)));
    attributes.removeAll();
}

// Works in place on the token. For id="a" the name ends at index 2, the value starts at 4, and the
// closing quote at 5 becomes the terminating zero.
bool FXmlParser::parseAttribute(CmArray& attributes) {
    char* text = reinterpret_cast<char*>(tokenBuffer.getData());
    const int64 length = tokenLength;
    if (!text) return false;
    int64 i = 0;
    while (i < length && text[i] && !isWhite(uint8(text[i])) && text[i] != '=')
        i++;
    const int64 nameLength = i;
    if (nameLength > kMaxAttributeName) return false;
    while (i < length && isWhite(uint8(text[i])))
        i++;
    if (i >= length || text[i] != '=') return false;
    i++;
    while (i < length && isWhite(uint8(text[i])))
        i++;
    if (i >= length || (text[i] != '"' && text[i] != '\'')) return false;
    const char quote = text[i++];
    const int64 valueStart = i;
    const bool backslashQuotes = options & kBackslashQuotes;
    // At the first value byte text[i - 1] is the opening quote, so looking back never leaves the
    // token.
    while (i < length && text[i] && !(text[i] == quote && !(backslashQuotes && text[i - 1] == '\\')))
        i++;
    if (i - valueStart > kMaxAttributeValue) return false;
    // The value is cut off before it is decoded, so a quote written as a character reference
    // cannot be taken for the closing one.
    text[i] = 0;
    decodeXmlEntities(text + valueStart);

    FXmlAttribute* record;
    if (!attributePool.empty()) {
        record = attributePool.back();
        attributePool.pop_back();
    } else {
        record = new FXmlAttribute;
    }
    record->name.assign(text, int32(nameLength));
    record->value.assign(text + valueStart);
    // A full array grows by as much as it holds: growing by a fixed step made one start tag's
    // attributes quadratic in their number.
    if (attributes.getCount() >= attributes.getSize())
        attributes.setGrowthStep(attributes.getCount() > 10 ? attributes.getCount() : 10);
    if (!attributes.add(record)) {
        attributePool.push_back(record);
        return false;
    }
    return true;
}

void FXmlParser::parseEndTag(void* userData) {
    if (openElements.empty()) {
        errorCode = kMalformed;
        return;
    }
    FString name;
    // The name is moved off the stack because endElement still needs it; while that handler runs,
    // the depth is already the parent's.
    name.swap(openElements.back());
    openElements.pop_back();
    // Only the open name's length is compared, so "</ab>" closes "a".
    const char* tail = reinterpret_cast<const char*>(tokenBuffer.getData()) + 2;
    const char* open = name.str();
    const bool caseSensitive = FTypes::String::getDefaultCaseSensitive();
    // The comparison ends at the first difference: with "ab" open, "</a>" fails where "b" meets
    // ">".
    for (int32 i = 0; open[i]; i++) {
        const char a = open[i];
        const char b = tail[i];
        const bool same = caseSensitive ? a == b : FTypes::String::charToLower(a) == FTypes::String::charToLower(b);
        if (!same || b == 0) {
            errorCode = kMalformed;
            return;
        }
    }
    if (!quiet && !endElement(open, userData) && errorCode == kNoError) errorCode = kRefused;
}

// Reports the token first, then the rest of a long text in parts, then the closing call of length
// 0. A text of 5000 bytes arrives as 4096, 904 and 0. Parts are cut by byte count, so a multi-byte
// character can be split between two, and references in text are passed on undecoded.
void FXmlParser::readText(void* userData) {
    if (!quiet) characters(reinterpret_cast<const char*>(tokenBuffer.getData()), int32(tokenLength), userData);
    char* chunk = reinterpret_cast<char*>(chunkBuffer.getData());
    if (!chunk) {
        errorCode = kMalformed;
        return;
    }
    int32 n = 0;
    bool ended = false;
    while (errorCode == kNoError) {
        const uint8 b = peekAt(0);
        if (b == 0) {
            errorCode = kUnexpectedEnd;
            break;
        }
        // A "<" ends the text only if markup can follow it; in "a < b" it remains text.
        if (b == '<') {
            const uint8 next = peekAt(1);
            if (next == '/' || next == '?' || next == '!' || next == '_' || isAsciiLetter(next)) {
                ended = true;
                break;
            }
        }
        skip(1);
        chunk[n++] = char(b);
        if (n == kTokenLimit) {
            chunk[n] = 0;
            if (!quiet) characters(chunk, n, userData);
            n = 0;
        }
    }
    // Quiet parsing has to run the loop as well, since it consumes the text; only the calls are
    // left out.
    if (!ended || errorCode != kNoError || quiet) return;
    if (n > 0) {
        chunk[n] = 0;
        characters(chunk, n, userData);
    }
    if (errorCode == kNoError) characters("", 0, userData);
}

// Only blanks and attributes may stand before "?>". Anything else, a line end included, is
// malformed.
void FXmlParser::parseProcessingInstruction() {
    for (;;) {
        switch (nextToken(true)) {
        case kWhite:
        case kAttribute:
            break;
        case kPIEnd:
            return;
        default:
            errorCode = kMalformed;
            return;
        }
    }
}

// Comments nest by default: "<!--a<!--b-->c-->" is reported as "abc", with the inner marks left
// out. The text is collected in the chunk buffer; without that buffer the comment is skipped
// unreported.
void FXmlParser::scanComment(bool report, void* userData) {
    char* text = reinterpret_cast<char*>(chunkBuffer.getData());
    if (!text) report = false;
    const bool flat = options & kFlatComments;
    int64 depth = 1;
    int32 n = 0;
    auto pass = [&](bool last) {
        text[n] = 0;
        n = 0;
        comment(text, userData, last);
    };
    for (;;) {
        const uint8 c = readByte();
        if (c == 0) {
            errorCode = kUnexpectedEnd;
            return;
        }
        if (c == '-' && peekAt(0) == '-' && peekAt(1) == '>') {
            skip(2);
            if (--depth == 0) {
                if (report && n > 0) pass(true);
                return;
            }
            continue;
        }
        if (c == '<' && peekAt(0) == '!' && peekAt(1) == '-' && peekAt(2) == '-') {
            skip(3);
            // With flat comments the text so far goes out as a last part and the depth stays 1, so
            // "<!--a<!--b-->" gives "a" and then "b", both marked as last.
            if (report && flat) {
                if (n > 0) pass(true);
                if (errorCode != kNoError) return;
            } else {
                depth++;
            }
            continue;
        }
        // The second byte of a line end pair is consumed here, so the reported text holds only the
        // first.
        if (c == '\r' || c == '\n') takeLineEnd(c);
        if (!report) continue;
        // A full part goes out only when more follows, so the last part is never empty.
        if (n == kCommentChunk) {
            pass(false);
            if (errorCode != kNoError) return;
        }
        text[n++] = char(c);
    }
}

void FXmlParser::skipCData() {
    for (;;) {
        const uint8 c = readByte();
        if (c == 0) {
            errorCode = kUnexpectedEnd;
            return;
        }
        // Only one byte is consumed per step, so "]]]>" is recognised as well: the first "]" fails
        // the test and the second passes it.
        if (c == ']' && peekAt(0) == ']' && peekAt(1) == '>') {
            skip(2);
            return;
        }
        if (c == '\r' || c == '\n') takeLineEnd(c);
    }
}

// A ">" ends the declaration only outside double quotes and outside the bracketed subset, so the
// inner one in "<!DOCTYPE a [<!ELEMENT b ANY>]>" is passed over. Brackets within double quotes do
// not count either.
void FXmlParser::skipDocType() {
    bool inQuotes = false;
    bool inSubset = false;
    for (;;) {
        const uint8 c = readByte();
        if (c == 0) {
            errorCode = kUnexpectedEnd;
            return;
        }
        if (c == '\r' || c == '\n') {
            takeLineEnd(c);
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (c == '[')
                inSubset = true;
            else if (c == ']')
                inSubset = false;
            else if (c == '>' && !inSubset)
                return;
        }
    }
}
