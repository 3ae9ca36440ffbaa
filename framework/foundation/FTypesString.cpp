#include "framework/foundation/FTypesString.h"

#include "framework/ui/windows/ObjectCount.h"
#include "platform/PlatText.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <strings.h>

namespace FTypes {
namespace {

std::atomic<bool> defaultCaseSensitive{true};

bool isCaseSensitive(int32 mode) {
    if (mode == 0) return defaultCaseSensitive.load(std::memory_order_relaxed);
    return mode != 2;
}

int32 signOf(int value) {
    return (value > 0) - (value < 0);
}

const char* orEmpty(const char* text) {
    return text ? text : "";
}

int32 compareTexts(const char* a, const char* b, int32 mode) {
    a = orEmpty(a);
    b = orEmpty(b);
    return signOf(isCaseSensitive(mode) ? std::strcmp(a, b) : strcasecmp(a, b));
}

int32 compareTexts(const char* a, const char* b, size_t n, int32 mode) {
    a = orEmpty(a);
    b = orEmpty(b);
    return signOf(isCaseSensitive(mode) ? std::strncmp(a, b, n) : strncasecmp(a, b, n));
}

int32 textLength(const char* text) {
    return text ? int32(std::strlen(text)) : 0;
}

// The number of characters "the first n characters of text" stands for: never more than the text has.
int32 countOf(const char* text, int32 n) {
    if (!text) return 0;
    if (n < 0) return textLength(text);
    return int32(strnlen(text, size_t(n)));
}

char upper(char c) {
    return char(std::toupper(static_cast<unsigned char>(c)));
}

bool sameChar(char a, char b, bool caseSensitive) {
    return caseSensitive ? a == b : upper(a) == upper(b);
}

} // namespace

// --- StringView ---

StringView::StringView(String* viewSource, int32 position, int32 count)
    : text(viewSource && viewSource->getText() ? viewSource->getText() + position : nullptr), length(text ? count : 0),
      source(viewSource) {}

int32 StringView::compare(const char* other, int32 mode) const {
    if (length < 0) return compareTexts(text, other, mode);
    return compareTexts(text, other, size_t(length), mode);
}

int32 StringView::compare(const String& other, int32 mode) const {
    return compare(other.getText(), mode);
}

int32 StringView::compare(const StringView& other, int32 mode) const {
    return compare(other.text, mode);
}

void StringView::copyIn(const char* other, int32 count) {
    if (!text || count <= 0 || length <= 0) return;
    // The view points into its source's heap buffer, which is writable.
    char* target = const_cast<char*>(text);
    const int32 n = std::min(count, length);
    other = orEmpty(other);
    int32 i = 0;
    for (; i < n && other[i]; i++)
        target[i] = other[i];
    for (; i < n; i++)
        target[i] = 0;
}

// --- String: construction and storage ---

String::String(const char* other, int32 n) {
    assign(other, n);
}

String::String(const String& other) {
    assign(other.text);
}

String::String(const String& other, int32 n) {
    assign(other.text, n);
}

String::String(String&& other) noexcept : text(other.text) {
    other.text = nullptr;
}

String::String(int32 count, char c) {
    fill(c, count);
}

String::String(StringView part) {
    if (part.text) assign(part.text, part.length);
}

String::~String() {
    std::free(text);
}

String& String::operator=(String&& other) noexcept {
    moveFrom(other);
    return *this;
}

int32 String::length() const {
    return textLength(text);
}

char String::operator[](int32 index) const {
    if (!text || index < 0 || strnlen(text, size_t(index) + 1) <= size_t(index)) return 0;
    return text[index];
}

bool String::resize(int32 newLength) {
    if (newLength < 0) return false;
    if (newLength == 0) {
        std::free(text);
        text = nullptr;
        return true;
    }
    char* buffer = static_cast<char*>(std::realloc(text, size_t(newLength) + 1));
    if (!buffer) return false;
    if (!text) buffer[0] = 0;
    buffer[newLength] = 0;
    text = buffer;
    return true;
}

void String::adoptBuffer(char* buffer) {
    if (buffer == text) return;
    std::free(text);
    text = buffer;
}

void String::moveFrom(String& other) {
    if (&other == this) return;
    std::free(text);
    text = other.text;
    other.text = nullptr;
}

char* String::detachBuffer() {
    char* buffer = text;
    text = nullptr;
    return buffer;
}

void String::swap(String& other) {
    std::swap(text, other.text);
}

// --- assigning, appending, inserting, replacing, removing ---

namespace {
// True when p points into the text (terminator included), where a reallocation would move it.
bool pointsInto(const char* p, const char* text) {
    return p && text && std::greater_equal<const char*>()(p, text) &&
           std::less_equal<const char*>()(p, text + std::strlen(text));
}
} // namespace

String& String::assign(const char* other, int32 n) {
    if (other && other == text) return *this;
    const int32 count = countOf(other, n);
    if (count == 0) {
        if (!isEmpty()) resize(0);
        return *this;
    }
    if (pointsInto(other, text)) {
        String copy(other, count);
        swap(copy);
        return *this;
    }
    if (!resize(count)) return *this;
    std::memcpy(text, other, size_t(count));
    text[count] = 0;
    return *this;
}

String& String::assign(const String& other, int32 n) {
    if (&other == this) return *this;
    return assign(other.text, n);
}

String& String::fill(char c, int32 count) {
    if (count <= 0 || c == 0) {
        resize(0);
        return *this;
    }
    if (!resize(count)) return *this;
    std::memset(text, c, size_t(count));
    text[count] = 0;
    return *this;
}

String& String::append(char c, int32 count) {
    const int32 len = length();
    if (count <= 0 || c == 0 || count > INT32_MAX - 1 - len || !resize(len + count)) return *this;
    std::memset(text + len, c, size_t(count));
    text[len + count] = 0;
    return *this;
}

String& String::append(const char* other, int32 n) {
    const int32 count = countOf(other, n);
    if (count == 0) return *this;
    // Appending (part of) the own text: work from a copy, the buffer may move.
    if (pointsInto(other, text)) {
        String copy(other, count);
        return append(copy.text, count);
    }
    const int32 len = length();
    if (count > INT32_MAX - 1 - len || !resize(len + count)) return *this;
    std::memcpy(text + len, other, size_t(count));
    text[len + count] = 0;
    return *this;
}

String& String::append(const String& other, int32 n) {
    return append(other.text, n);
}

String& String::insert(int32 position, char c, int32 count) {
    return replaceRange(position, 0, nullptr, count, c);
}

String& String::insert(int32 position, const char* other, int32 n) {
    return replaceRange(position, 0, other, countOf(other, n), 0);
}

String& String::insert(int32 position, const String& other, int32 n) {
    return insert(position, other.text, n);
}

String& String::replace(int32 position, int32 count, char c, int32 n) {
    return replaceRange(position, count, nullptr, n, c);
}

String& String::replace(int32 position, int32 count, const char* other, int32 n) {
    return replaceRange(position, count, other ? other : "", countOf(other, n), 0);
}

String& String::replace(int32 position, int32 count, const String& other, int32 n) {
    return replace(position, count, other.text, n);
}

String& String::replaceRange(int32 position, int32 count, const char* source, int32 n, char c) {
    const int32 len = length();
    if (position < 0 || position > len) return *this;
    if (count < 0 || count > len - position) count = len - position;
    if (n < 0) n = 0;
    if (count == 0 && n == 0) return *this;
    if (n > 0 && pointsInto(source, text)) {
        String copy(source, n);
        return replaceRange(position, count, copy.text, n, c);
    }
    const int64 newLength64 = int64(len) - count + n;
    if (newLength64 >= INT32_MAX) return *this;
    const int32 newLength = int32(newLength64);
    if (newLength > len && !resize(newLength)) return *this;
    std::memmove(text + position + n, text + position + count, size_t(len - position - count));
    if (source)
        std::memcpy(text + position, source, size_t(n));
    else
        std::memset(text + position, c, size_t(n));
    text[newLength] = 0;
    if (newLength < len) resize(newLength);
    return *this;
}

String& String::remove(int32 position, int32 n) {
    const int32 len = length();
    if (position < 0 || position > len || n == 0) return *this;
    if (n < 0) n = len - position;
    if (n == 0 || n > len - position) return *this;
    std::memmove(text + position, text + position + n, size_t(len - position - n) + 1);
    resize(len - n);
    return *this;
}

String& String::removeChar(char c) {
    if (c == 0 || !text) return *this;
    char* out = text;
    for (const char* in = text; *in; in++)
        if (*in != c) *out++ = *in;
    if (*out == 0) return *this; // nothing removed
    *out = 0;
    resize(int32(out - text));
    return *this;
}

String& String::replaceChar(char from, char to) {
    if (from == to || from == 0 || !text) return *this;
    for (char* p = text; *p; p++)
        if (*p == from) *p = to;
    return *this;
}

String& String::toLower() {
    if (text)
        for (char* p = text; *p; p++)
            if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
    return *this;
}

String& String::toUpper() {
    if (text)
        for (char* p = text; *p; p++)
            if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
    return *this;
}

char String::charToLower(char c) {
    return char(std::tolower(static_cast<unsigned char>(c)));
}

char String::charToUpper(char c) {
    return upper(c);
}

String& String::keepRange(int32 first, int32 last) {
    if (!text) return *this;
    if (first >= last) {
        resize(0);
        return *this;
    }
    if (first > 0) std::memmove(text, text + first, size_t(last - first));
    text[last - first] = 0;
    resize(last - first);
    return *this;
}

namespace {
bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

String& String::trim() {
    const int32 len = length();
    int32 first = 0;
    int32 last = len;
    while (first < last && isSpace(text[first]))
        first++;
    while (last > first && isSpace(text[last - 1]))
        last--;
    return keepRange(first, last);
}

String& String::trimLeading() {
    const int32 len = length();
    int32 first = 0;
    while (first < len && isSpace(text[first]))
        first++;
    return keepRange(first, len);
}

String& String::trimTrailing() {
    int32 last = length();
    while (last > 0 && isSpace(text[last - 1]))
        last--;
    return keepRange(0, last);
}

String& String::trimToAlphanumeric(bool lettersOnly) {
    auto keep = [lettersOnly](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (lettersOnly ? std::isalpha(u) : std::isalnum(u)) != 0;
    };
    const int32 len = length();
    int32 first = 0;
    int32 last = len;
    while (first < last && !keep(text[first]))
        first++;
    while (last > first && !keep(text[last - 1]))
        last--;
    return keepRange(first, last);
}

// --- comparing and searching ---

int32 String::compare(const String& other, int32 mode) const {
    return compareTexts(text, other.text, mode);
}

int32 String::compare(const char* other, int32 mode) const {
    return compareTexts(text, other, mode);
}

int32 String::compare(const char* other, int32 n, int32 mode) const {
    if (n < 0) return compareTexts(text, other, mode);
    return compareTexts(text, other, size_t(std::min(length(), n)), mode);
}

int32 String::compare(const String& other, int32 n, int32 mode) const {
    return compare(other.text, n, mode);
}

int32 String::find(const String& pattern, int32 n, int32 mode) const {
    return find(pattern.text, n, mode);
}

int32 String::find(const char* pattern, int32 n, int32 mode) const {
    const int32 count = countOf(pattern, n);
    const int32 len = length();
    if (count == 0 || len == 0 || count > len) return -1;
    for (int32 p = 0; p <= len - count; p++)
        if (compareTexts(text + p, pattern, size_t(count), mode) == 0) return p;
    return -1;
}

int32 String::findLast(const String& pattern, int32 n, int32 mode) const {
    return findLast(pattern.text, n, mode);
}

int32 String::findLast(const char* pattern, int32 n, int32 mode) const {
    const int32 count = countOf(pattern, n);
    const int32 len = length();
    if (count == 0 || len == 0 || count > len) return -1;
    for (int32 p = len - count; p >= 0; p--)
        if (compareTexts(text + p, pattern, size_t(count), mode) == 0) return p;
    return -1;
}

int32 String::findChar(char c, int32 mode) const {
    if (!text) return -1;
    const bool caseSensitive = isCaseSensitive(mode);
    for (int32 p = 0; text[p]; p++)
        if (sameChar(text[p], c, caseSensitive)) return p;
    return -1;
}

int32 String::findLastChar(char c, int32 mode) const {
    const bool caseSensitive = isCaseSensitive(mode);
    for (int32 p = length() - 1; p >= 0; p--)
        if (sameChar(text[p], c, caseSensitive)) return p;
    return -1;
}

StringView String::view(int32 position, int32 count) const {
    String* self = const_cast<String*>(this);
    const int32 len = length();
    if (len == 0) return StringView(self, 0, 0);
    position = std::clamp(position, 0, len - 1);
    count = std::clamp(count, 0, len - position);
    return StringView(self, position, count);
}

// --- extracting and converting ---

String String::substring(int32 position, int32 n) const {
    const int32 len = length();
    if (position < 0 || position >= len) return String();
    if (n < 0 || n > len - position) n = len - position;
    return String(text + position, n);
}

int32 String::extract(char* buffer, int32 position, int32 n) const {
    const int32 len = length();
    if (!buffer || position < 0 || position > len) return 0;
    if (n < 0) n = len - position;
    if (n > len - position) return 0;
    if (n > 0) std::memcpy(buffer, text + position, size_t(n));
    buffer[n] = 0;
    return n;
}

int64 String::getNumber() const {
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

bool String::scanNumber(int32& value) const {
    value = 0;
    if (!text) return false;
    const char* p = text;
    while (*p && !std::isdigit(static_cast<unsigned char>(*p)))
        p++;
    if (!*p) return false;
    value = int32(uint32(uint64(std::strtoll(p, nullptr, 10))));
    return true;
}

String& String::format(const char* formatText, ...) {
    if (!formatText) {
        resize(0);
        return *this;
    }
    char buffer[4096];
    va_list args;
    va_start(args, formatText);
    const int written = std::vsnprintf(buffer, sizeof(buffer), formatText, args);
    va_end(args);
    if (written < 0) buffer[0] = 0;
    return assign(buffer);
}

String& String::fromPascalString(const unsigned char* pascal) {
    if (!pascal) return assign(nullptr);
    return assign(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

void String::toPascalString(unsigned char* out) const {
    if (!out) return;
    const int32 n = std::min(length(), 255);
    out[0] = static_cast<unsigned char>(n);
    if (n > 0) std::memcpy(out + 1, text, size_t(n));
}

void String::setDefaultCaseSensitive(bool state) {
    defaultCaseSensitive.store(state, std::memory_order_relaxed);
}

bool String::getDefaultCaseSensitive() {
    return defaultCaseSensitive.load(std::memory_order_relaxed);
}

// --- UTF-16 and platform text ---

bool String::fromUnicode(const uint16* unicode, int32 n) {
    if (!unicode)
        n = 0;
    else if (n < 0) {
        n = 0;
        while (n < INT32_MAX && unicode[n])
            n++;
    }
    if (n == 0) {
        resize(0);
        return true;
    }
    if (n > (INT32_MAX - 1) / 2 || !resize(n * 2)) return false;
    std::memset(text, 0, size_t(n) * 2 + 1);
    plat::UText* converted = plat::UText::createFromBytes(unicode, size_t(n) * 2, plat::kEncodingUnicode);
    if (!converted) return false;
    const bool ok = String::fromCFString(converted, plat::kEncodingASCII);
    converted->release();
    return ok;
}

bool String::toUnicode(uint16* buffer, int32 count) const {
    if (!buffer) return false;
    if (count < 0) count = length();
    if (count == 0) return false;
    plat::UText* converted = String::toCFString(plat::kEncodingASCII);
    if (!converted) return false;
    const size_t n = std::min(converted->length(), size_t(count));
    if (n > 0) std::memcpy(buffer, converted->units(), n * sizeof(uint16));
    converted->release();
    return n > 0;
}

bool String::fromWideChars(const uint16* wide, int32 count) {
    if (!wide || count == 0) {
        resize(0);
        return true;
    }
    const int32 limit = count < 0 ? INT32_MAX - 1 : count - 1;
    int32 n = 0;
    while (n < limit && wide[n])
        n++;
    if (n == 0) {
        resize(0);
        return true;
    }
    if (!resize(n)) return false;
    for (int32 i = 0; i < n; i++)
        text[i] = char(wide[i] & 0xFF);
    text[n] = 0;
    return true;
}

bool String::toWideChars(uint16* buffer, int32 count) const {
    if (!buffer || count == 0) return false;
    if (count < 0) count = length() + 1;
    const char* source = str();
    int32 i = 0;
    for (; i < count && source[i]; i++)
        buffer[i] = uint16(int16(int8(source[i])));
    if (i < count) buffer[i] = 0;
    buffer[count - 1] = 0;
    return true;
}

bool String::fromCFString(const plat::UText* unicode, uint32 encoding) {
    if (!unicode) return false;
    if (encoding == kDefaultEncoding) encoding = plat::kEncodingASCII;
    const size_t units = unicode->length();
    if (units == 0) {
        resize(0);
        return true;
    }
    // Room for the widest 8-bit form: UTF-8 takes up to three bytes per UTF-16 unit.
    if (units > size_t(INT32_MAX - 1) / 3) return false;
    const int32 size = int32(units * 3 + 1);
    if (!resize(size - 1)) return false;
    if (!unicode->getCString(text, size_t(size), encoding)) {
        resize(0);
        return false;
    }
    resize(int32(std::strlen(text)));
    return true;
}

plat::UText* String::toCFString(uint32 encoding) const {
    if (encoding == kDefaultEncoding) encoding = plat::kEncodingASCII;
    return plat::UText::create(str(), encoding);
}

// --- concatenation ---

String operator+(const String& a, const String& b) {
    String result(a);
    result.append(b);
    return result;
}

String operator+(const String& a, const char* b) {
    String result(a);
    result.append(b);
    return result;
}

String operator+(const char* a, const String& b) {
    String result(a);
    result.append(b);
    return result;
}

String operator+(char a, const String& b) {
    String result(1, a);
    result.append(b);
    return result;
}

String operator+(const String& a, char b) {
    String result(a);
    result.append(b);
    return result;
}

// --- StringResult ---

StringResult::StringResult() {
    incrementObjectCount(this);
}

StringResult::~StringResult() {
    decrementObjectCount();
}

int32 StringResult::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == iid || IStringResult::iid == iid) {
        addRef();
        *obj = static_cast<IStringResult*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 StringResult::addRef() {
    return uint32(++refCount);
}

uint32 StringResult::release() {
    const int32 count = --refCount;
    if (count <= 0) {
        delete this;
        return 0;
    }
    return uint32(count);
}

void StringResult::setText(const char* newText) {
    text.assign(newText);
}

} // namespace FTypes
