#pragma once

#include "framework/foundation/FTypes.h"

namespace FTypes {
class String;
}

// The one table of user-interface languages (index, the program's two-letter code, English name),
// the language the user prefers and the one the program runs in, and character operations that
// walk 8-bit text of the double-byte scripts (Japanese, Chinese, Korean) without ever taking a
// trail byte for a character. Static forms take a language index; member forms use the preferred
// language. Positions and counts are in characters.
class ULanguage {
public:
    enum : int32 { kEnglish = 0, kGerman = 1, kFrench = 2, kJapanese = 3, kChinese = 9, kKorean = 17 };
    static constexpr int32 kLanguageCount = 50;

    ULanguage();
    ~ULanguage();
    ULanguage(const ULanguage&) = delete;
    ULanguage& operator=(const ULanguage&) = delete;

    // The module's instance.
    static ULanguage& get();

    // Indices outside 0..49 answer entry 0.
    const char* getLanguageName(int32 index) const;
    const char* getLanguageCode(int32 index) const;
    // Exact, case-sensitive; 0 when none matches.
    int32 findLanguageByCode(const char* code) const;
    int32 findLanguageByName(const char* name) const;
    static bool isDoubleByte(int32 language);
    static bool isLeadByte(int32 language, uint8 byte);
    // An index outside 0..49 sets 0.
    void setLanguage(int32 index);
    int32 getLanguage();
    // Worked out once: Japanese text encoding, else the first of the bundle's localisations the
    // user prefers.
    int32 getPreferredLanguage();
    // 0 U.S., 1 metric, -1 unknown.
    int32 getMeasurementSystem() const;
    // Forgets the preferred and set language (tests).
    void reset();

    static int32 getCharCount(int32 language, const char* text);
    static bool getSubString(int32 language, const char* text, int32 first, int32 count, FTypes::String& out);
    static bool replaceChar(int32 language, char* text, char from, char to);
    static bool isCharAt(int32 language, const char* text, int32 position, char c);
    static bool setCharAt(int32 language, char* text, int32 position, char c);
    static bool getCharAt(int32 language, const char* text, int32 position, char out[3]);
    static const char* findChar(int32 language, const char* text, char c);
    static const char* findLastChar(int32 language, const char* text, char c);
    static int32 countChar(int32 language, const char* text, char c);

    int32 getCharCount(const char* text) { return getCharCount(getPreferredLanguage(), text); }
    bool getSubString(const char* text, int32 first, int32 count, FTypes::String& out) {
        return getSubString(getPreferredLanguage(), text, first, count, out);
    }
    bool replaceChar(char* text, char from, char to) { return replaceChar(getPreferredLanguage(), text, from, to); }
    bool isCharAt(const char* text, int32 position, char c) {
        return isCharAt(getPreferredLanguage(), text, position, c);
    }
    bool setCharAt(char* text, int32 position, char c) { return setCharAt(getPreferredLanguage(), text, position, c); }
    bool getCharAt(const char* text, int32 position, char out[3]) {
        return getCharAt(getPreferredLanguage(), text, position, out);
    }
    const char* findChar(const char* text, char c) { return findChar(getPreferredLanguage(), text, c); }
    const char* findLastChar(const char* text, char c) { return findLastChar(getPreferredLanguage(), text, c); }
    int32 countChar(const char* text, char c) { return countChar(getPreferredLanguage(), text, c); }
    // Single-byte characters through the C library; false for null.
    bool toLower(char* text);
    bool toUpper(char* text);

private:
    int32 preferredLanguage = 0;
    int32 setLanguageIndex = 0;
    bool preferredKnown = false;
    bool languageSet = false;
};
