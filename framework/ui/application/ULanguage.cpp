/*
 * Character operations step through 8-bit text by charLength, which asks isLeadByte whether the
 * next byte opens a pair. Two walks carry nearly all of them: charAddress finds a character by
 * position, and forEachSingle visits the single-byte characters and skips the pairs. The other
 * half maps language indices to codes and names through two parallel tables. The language state
 * sits in the module's one instance: the preferred language is worked out on first request and
 * kept until reset, and a language set by setLanguage takes precedence in getLanguage.
 */
#include "framework/ui/application/ULanguage.h"

#include "framework/foundation/FTypesString.h"
#include "platform/PlatLanguage.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// The position in this table is the language index, so it must keep step with kNames and with the
// enum in the class: "jp" stands at 3, "zh" at 9 and "ko" at 17. Moving one entry here alone would
// pair a code with another language's name.
constexpr const char* kCodes[ULanguage::kLanguageCount] = {
    "us", "de", "fr", "jp", "es", "it", "ar", "bg", "ca", "zh", "cs", "da", "el", "fi", "he", "hu", "is",
    "ko", "nl", "no", "pl", "pt", "ro", "ru", "hr", "sr", "sk", "sq", "sv", "th", "tr", "ur", "id", "uk",
    "be", "sl", "et", "lv", "lt", "fa", "vi", "hy", "az", "eu", "mk", "af", "fo", "hi", "ms", "bp"};

constexpr const char* kNames[ULanguage::kLanguageCount] = {
    "English",    "German",     "French",     "Japanese",   "Spanish",
    "Italian",    "Arabic",     "Bulgarian",  "Catalan",    "Chinese",
    "Czech",      "Danish",     "Greek",      "Finnish",    "Hebrew",
    "Hungarian",  "Icelandic",  "Korean",     "Dutch",      "Norwegian",
    "Polish",     "Portuguese", "Romanian",   "Russian",    "Croatian",
    "Serbian",    "Slovak",     "Albanian",   "Swedish",    "Thai",
    "Turkish",    "Urdu",       "Indonesian", "Ukrainian",  "Belarusian",
    "Slovenian",  "Estonian",   "Latvian",    "Lithuanian", "Farsi",
    "Vietnamese", "Armenian",   "Azeri",      "Basque",     "Macedonian",
    "Afrikaans",  "Faeroese",   "Hindi",      "Malay",      "Brazilian Portuguese"};

// Static objects elsewhere may ask before the instance is made: they get language 0.
bool instanceExists = false;

int32 checkedIndex(int32 index) {
    return index >= 0 && index < ULanguage::kLanguageCount ? index : 0;
}

// A result of 0 is ambiguous: it means a match on entry 0, no match, or null text.
int32 findIn(const char* const (&table)[ULanguage::kLanguageCount], const char* text) {
    if (!text) return 0;
    for (int32 i = 0; i < ULanguage::kLanguageCount; i++)
        if (std::strcmp(table[i], text) == 0) return i;
    return 0;
}

// Byte length of the character at text (1 or 2); a lead byte before the terminator is a
// character of its own, so no walk passes the zero.
int32 charLength(int32 language, const char* text) {
    // With Japanese text, the bytes 0x83 0x5C count as one character of length 2, so the trail
    // byte 0x5C is not mistaken for a backslash.
    return ULanguage::isLeadByte(language, uint8(*text)) && text[1] ? 2 : 1;
}

// The character at position, null when the text ends before it.
const char* charAddress(int32 language, const char* text, int32 position) {
    if (!text || position < 0) return nullptr;
    for (int32 i = 0; *text; i++) {
        if (i == position) return text;
        text += charLength(language, text);
    }
    // A position equal to the character count ends up here too, so callers cannot reach the
    // terminating zero through this function.
    return nullptr;
}

// Calls visit(address) for every single-byte character.
template <class Visit> void forEachSingle(int32 language, const char* text, Visit visit) {
    if (!text) return;
    while (*text) {
        // The length is taken before the visit because a visitor may overwrite the byte, as
        // replaceChar and toLower do.
        const int32 length = charLength(language, text);
        if (length == 1) visit(text);
        text += length;
    }
}

// The constructor and destructor of this object switch instanceExists, which is
// constant-initialised and so can be read before either has run.
ULanguage instance;

} // namespace

ULanguage::ULanguage() {
    instanceExists = true;
}

ULanguage::~ULanguage() {
    instanceExists = false;
}

ULanguage& ULanguage::get() {
    return instance;
}

const char* ULanguage::getLanguageName(int32 index) const {
    return kNames[checkedIndex(index)];
}

const char* ULanguage::getLanguageCode(int32 index) const {
    return kCodes[checkedIndex(index)];
}

int32 ULanguage::findLanguageByCode(const char* code) const {
    return findIn(kCodes, code);
}

int32 ULanguage::findLanguageByName(const char* name) const {
    return findIn(kNames, name);
}

bool ULanguage::isDoubleByte(int32 language) {
    return language == kJapanese || language == kChinese || language == kKorean;
}

bool ULanguage::isLeadByte(int32 language, uint8 byte) {
    switch (language) {
    case kJapanese:
        // Bytes 0xA1 to 0xDF lie between the two ranges and stay single: in Shift-JIS they are the
        // half-width katakana.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case kChinese:
        return byte >= 0x81 && byte <= 0xFC;
    case kKorean:
        return byte >= 0x81 && byte <= 0xBF;
    default:
        return false;
    }
}

void ULanguage::setLanguage(int32 index) {
    setLanguageIndex = checkedIndex(index);
    // Index 0 counts as a choice as well, so an index out of range fixes English and does not fall
    // back to the preferred language.
    languageSet = true;
}

int32 ULanguage::getLanguage() {
    if (!instanceExists) return 0;
    return languageSet ? setLanguageIndex : getPreferredLanguage();
}

int32 ULanguage::getPreferredLanguage() {
    if (!instanceExists) return 0;
    if (preferredKnown) return preferredLanguage;
    // Stays 0, English, when no localisation matches a name.
    preferredLanguage = 0;
    if (plat::usesJapaneseTextEncoding()) {
        preferredLanguage = kJapanese;
    } else {
        // The first localisation in the user's order that the table knows is the one asked for.
        bool found = false;
        // The comparison ignores case and uses the English names, not the codes: "german" gives 1.
        for (const std::string& localization : plat::getPreferredLocalizations(plat::getBundleLocalizations())) {
            for (int32 i = 0; i < kLanguageCount && !found; i++)
                if (strcasecmp(localization.c_str(), kNames[i]) == 0) {
                    preferredLanguage = i;
                    found = true;
                }
            if (found) break;
        }
    }
    preferredKnown = true;
    return preferredLanguage;
}

int32 ULanguage::getMeasurementSystem() const {
    return plat::getMeasurementSystem();
}

void ULanguage::reset() {
    preferredLanguage = setLanguageIndex = 0;
    preferredKnown = languageSet = false;
}

int32 ULanguage::getCharCount(int32 language, const char* text) {
    if (!text) return 0;
    int32 count = 0;
    for (; *text; count++)
        text += charLength(language, text);
    return count;
}

// A count of -1 takes everything up to the end. Since out is emptied first, a false result leaves
// it empty. In Japanese text made of "A", the pair 0x83 0x41 and "B", first 1 and count 1 copy the
// two bytes of the pair.
bool ULanguage::getSubString(int32 language, const char* text, int32 first, int32 count, FTypes::String& out) {
    out = "";
    if (!text || !*text || count == 0 || count < -1) return false;
    const char* start = charAddress(language, text, first);
    if (!start) return false;
    const char* end = start;
    // A count larger than what remains stops at the zero and still succeeds.
    for (int32 taken = 0; *end && (count == -1 || taken < count); taken++)
        end += charLength(language, end);
    out.assign(start, int32(end - start));
    return true;
}

bool ULanguage::replaceChar(int32 language, char* text, char from, char to) {
    bool replaced = false;
    forEachSingle(language, text, [&](const char* at) {
        if (*at == from) {
            // The walk hands out const addresses; the offset leads back to the caller's writable
            // buffer.
            text[at - text] = to;
            replaced = true;
        }
    });
    return replaced;
}

bool ULanguage::isCharAt(int32 language, const char* text, int32 position, char c) {
    const char* at = charAddress(language, text, position);
    return at && charLength(language, at) == 1 && *at == c;
}

bool ULanguage::setCharAt(int32 language, char* text, int32 position, char c) {
    const char* at = charAddress(language, text, position);
    // A pair is refused, since overwriting its first byte alone would leave the trail byte stray.
    if (!at || charLength(language, at) != 1) return false;
    text[at - text] = c;
    return true;
}

bool ULanguage::getCharAt(int32 language, const char* text, int32 position, char out[3]) {
    // Written before the lookup, so it is set on failure too; out[0] and out[1] change only when a
    // character is found.
    out[2] = 0;
    const char* at = charAddress(language, text, position);
    if (!at) return false;
    const bool pair = charLength(language, at) == 2;
    out[0] = at[0];
    out[1] = pair ? at[1] : 0;
    return true;
}

const char* ULanguage::findChar(int32 language, const char* text, char c) {
    const char* found = nullptr;
    forEachSingle(language, text, [&](const char* at) {
        // The walk has no early stop, so the test on found is what keeps the first match from
        // being replaced by later ones.
        if (!found && *at == c) found = at;
    });
    return found;
}

const char* ULanguage::findLastChar(int32 language, const char* text, char c) {
    const char* found = nullptr;
    forEachSingle(language, text, [&](const char* at) {
        if (*at == c) found = at;
    });
    return found;
}

int32 ULanguage::countChar(int32 language, const char* text, char c) {
    int32 count = 0;
    forEachSingle(language, text, [&](const char* at) { count += *at == c; });
    return count;
}

bool ULanguage::toLower(char* text) {
    if (!text) return false;
    // Pairs are skipped because a trail byte can have the value of an ASCII letter. The cast
    // matters: the C library's case functions are undefined for negative values other than EOF.
    forEachSingle(getPreferredLanguage(), text,
                  [&](const char* at) { text[at - text] = char(std::tolower(static_cast<unsigned char>(*at))); });
    return true;
}

bool ULanguage::toUpper(char* text) {
    if (!text) return false;
    forEachSingle(getPreferredLanguage(), text,
                  [&](const char* at) { text[at - text] = char(std::toupper(static_cast<unsigned char>(*at))); });
    return true;
}
