#pragma once

#include "framework/foundation/FTypes.h"
#include "framework/foundation/IStringResult.h"

namespace plat {
class UText;
}

namespace FTypes {

class String;

// A non-owning run of characters inside a string's text; valid only while its source is unchanged.
class StringView {
public:
    StringView() = default;
    // No clamping: String::view clamps before it builds a view. A missing source text gives an
    // empty view.
    StringView(String* source, int32 position, int32 length);

    // Compares exactly the view's length in characters; mode as in String::compare.
    int32 compare(const char* other, int32 mode = 0) const;
    int32 compare(const String& other, int32 mode = 0) const;
    int32 compare(const StringView& other, int32 mode = 0) const;

    // Copies at most min(count, length) characters of other over the viewed ones, padding with
    // zero bytes when other is shorter; adds no terminator.
    void copyIn(const char* other, int32 count);

    const char* text = nullptr;
    int32 length = 0;
    String* source = nullptr;
};

using StringPart = StringView;

// The framework's 8-bit text: one heap buffer (malloc family) holding a terminated text, or null
// for the empty text. No length is stored; every operation measures the text. Comparing and
// searching take a mode: 0 the process-wide default, 2 case-insensitive, anything else
// case-sensitive. Counts n < 0 mean the whole argument text; a null C text counts as empty.
class String {
public:
    static constexpr uint32 kDefaultEncoding = 0xFFFF;

    String() = default;
    String(const char* text, int32 n = -1);
    String(const String& other);
    String(const String& other, int32 n);
    String(String&& other) noexcept;
    String(int32 count, char c);
    // A negative view length means up to the terminator.
    String(StringView part);
    // Virtual only because the class has virtual operations; strings are values.
    virtual ~String();

    String& operator=(const String& other) { return assign(other); }
    String& operator=(String&& other) noexcept;
    String& operator=(const char* other) { return assign(other); }

    // Conversions between this text and UTF-16 (host order, no byte-order mark) and the
    // platform's Unicode text objects. kDefaultEncoding means the class default, ASCII here.
    virtual bool fromUnicode(const uint16* text, int32 n = -1);
    virtual bool toUnicode(uint16* buffer, int32 count = -1) const;
    virtual bool fromWideChars(const uint16* text, int32 count = -1);
    virtual bool toWideChars(uint16* buffer, int32 count = -1) const;
    virtual bool fromCFString(const plat::UText* text, uint32 encoding = kDefaultEncoding);
    // A new text object the caller releases; null when the text cannot be read in the encoding.
    virtual plat::UText* toCFString(uint32 encoding = kDefaultEncoding) const;

    // Raw text, null for a missing text.
    const char* getText() const { return text; }
    // Never null.
    const char* str() const { return text ? text : ""; }
    int32 length() const;
    bool isEmpty() const { return !text || text[0] == 0; }
    // 0 outside the text.
    char operator[](int32 index) const;

    // The buffer becomes length + 1 bytes, cutting a longer text; 0 frees it. False (unchanged)
    // when memory runs out or length is negative.
    bool resize(int32 length);
    // Takes over a malloc'ed buffer without copying.
    void adoptBuffer(char* buffer);
    void moveFrom(String& other);
    // Hands the buffer to the caller, who frees it; the string is left empty.
    char* detachBuffer();
    char* pass() { return detachBuffer(); }
    void swap(String& other);
    void swapContent(String& other) { swap(other); }

    String& assign(const char* other, int32 n = -1);
    String& assign(const String& other, int32 n = -1);
    String& fill(char c, int32 count);
    String& append(char c, int32 count = 1);
    String& append(const char* other, int32 n = -1);
    String& append(const String& other, int32 n = -1);
    // Positions outside 0 ... length change nothing.
    String& insert(int32 position, char c, int32 count = 1);
    String& insert(int32 position, const char* other, int32 n = -1);
    String& insert(int32 position, const String& other, int32 n = -1);
    // The replaced range is cut at the end of the text; a negative count reaches to the end.
    String& replace(int32 position, int32 count, char c, int32 n = 1);
    String& replace(int32 position, int32 count, const char* other, int32 n = -1);
    String& replace(int32 position, int32 count, const String& other, int32 n = -1);
    // n < 0 removes to the end; a range past the end removes nothing.
    String& remove(int32 position, int32 n = -1);
    String& removeChar(char c);
    String& replaceChar(char from, char to);
    // ASCII letters only.
    String& toLower();
    String& toUpper();
    static char charToLower(char c);
    static char charToUpper(char c);
    String& trim();
    String& trimLeading();
    String& trimTrailing();
    // Cuts leading and trailing characters that are not letters (lettersOnly) or not letters or
    // digits.
    String& trimToAlphanumeric(bool lettersOnly);

    // Sign of the comparison (-1, 0, 1); a missing text compares as the empty text.
    int32 compare(const String& other, int32 mode = 0) const;
    int32 compare(const char* other, int32 mode = 0) const;
    // n < 0: whole texts. Else only the first min(length, n) characters of this text are compared
    // with the argument.
    int32 compare(const char* other, int32 n, int32 mode) const;
    int32 compare(const String& other, int32 n, int32 mode) const;

    // Position of the first (last) match of the pattern's first n characters, or -1.
    int32 find(const String& pattern, int32 n = -1, int32 mode = 0) const;
    int32 find(const char* pattern, int32 n = -1, int32 mode = 0) const;
    int32 findLast(const String& pattern, int32 n = -1, int32 mode = 0) const;
    int32 findLast(const char* pattern, int32 n = -1, int32 mode = 0) const;
    int32 findChar(char c, int32 mode = 0) const;
    int32 findLastChar(char c, int32 mode = 0) const;

    // A view clamped into the text.
    StringView view(int32 position, int32 count) const;
    // n < 0 or past the end takes the rest; an empty string for a position outside the text.
    String substring(int32 position, int32 n = -1) const;
    // Copies n characters (n < 0: the rest) from position into buffer and terminates it; answers
    // the count, 0 when the range is not inside the text.
    int32 extract(char* buffer, int32 position, int32 n) const;

    // Decimal value by strtoll (0 for an empty text).
    int64 getNumber() const;
    int64 getInt64() const { return getNumber(); }
    // Reads the decimal number starting at the first digit (a sign is not part of it).
    bool scanNumber(int32& value) const;
    // printf-style; the result is cut at 4095 characters.
    String& format(const char* formatText, ...) __attribute__((format(printf, 2, 3)));

    // Length-prefixed 8-bit text; toPascalString writes at most 256 bytes and no terminator.
    String& fromPascalString(const unsigned char* pascal);
    void toPascalString(unsigned char* out) const;
    void toStr255(uint8* out) const { toPascalString(out); }

    // The process-wide default of mode 0; case-sensitive at start.
    static void setDefaultCaseSensitive(bool state);
    static bool getDefaultCaseSensitive();

    bool operator==(const String& other) const { return compare(other) == 0; }
    bool operator==(const char* other) const { return compare(other) == 0; }
    bool operator!=(const String& other) const { return compare(other) != 0; }
    bool operator!=(const char* other) const { return compare(other) != 0; }
    bool operator<(const String& other) const { return compare(other) < 0; }

protected:
    // Replaces count characters at position (0 <= position <= length) by n characters of source,
    // or n copies of c when source is null.
    String& replaceRange(int32 position, int32 count, const char* source, int32 n, char c);
    // Shrinks to the characters from first to last (exclusive).
    String& keepRange(int32 first, int32 last);

    char* text = nullptr;
};

// An interface object that receives a text from another module. Counted without atomics: it is
// used from one thread at a time. Counts itself among the module's live interface objects.
class StringResult : public IStringResult {
public:
    StringResult();
    StringResult(const StringResult&) = delete;
    StringResult& operator=(const StringResult&) = delete;

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    void setText(const char* newText) override;

    const String& getText() const { return text; }

protected:
    virtual ~StringResult();

private:
    int32 refCount = 1;
    String text;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
String operator+(char a, const String& b);
String operator+(const String& a, char b);

} // namespace FTypes
