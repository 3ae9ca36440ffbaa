#pragma once

// Translates the texts of the user interface. No translation tables are loaded yet, so every
// text is its own translation.
class UTranslator {
public:
    // The translation of key, the key itself when there is none; "" for null.
    static const char* translate(const char* key) { return key ? key : ""; }
};
