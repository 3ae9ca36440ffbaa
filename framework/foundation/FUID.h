#pragma once

#include "framework/foundation/FTypes.h"

#include <cstring>

// A 16-byte identifier of a class or an interface; all zero means none.
// The four-word form stores each word most significant byte first, so the bytes are the same on
// every host. Constructors are constexpr so that identifier constants are ready before any
// static initialiser runs.
class FUID {
public:
    constexpr FUID() : data{} {}
    explicit FUID(const TUID bytes) : data{} { assign(bytes); }
    constexpr FUID(uint32 w1, uint32 w2, uint32 w3, uint32 w4) : data{} {
        const uint32 words[4] = {w1, w2, w3, w4};
        for (int i = 0; i < 4; i++) {
            data[i * 4 + 0] = uint8(words[i] >> 24);
            data[i * 4 + 1] = uint8(words[i] >> 16);
            data[i * 4 + 2] = uint8(words[i] >> 8);
            data[i * 4 + 3] = uint8(words[i]);
        }
    }
    constexpr FUID(const FUID&) = default;
    constexpr FUID& operator=(const FUID&) = default;

    void assign(const FUID& other) { std::memcpy(data, other.data, 16); }
    // A null array gives the all-zero identifier.
    void assign(const TUID bytes) {
        if (bytes)
            std::memcpy(data, bytes, 16);
        else
            std::memset(data, 0, 16);
    }
    void copyTo(TUID bytes) const { std::memcpy(bytes, data, 16); }
    const TUID& getData() const { return data; }

    // Word 1 to 4, rebuilt most significant byte first; 0 for other indexes.
    uint32 getWord(int32 index) const;
    bool isValid() const;
    // Fills the identifier with fresh unique bytes; false (unchanged) when the system gives none.
    bool generate();

    // 32 upper-case hex digits in byte order; buffer of at least 33 bytes.
    void toString(char* buffer) const;
    bool fromString(const char* text);
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; buffer of at least 39 bytes.
    void toBracedString(char* buffer) const;
    bool fromBracedString(const char* text);
    // Source declaration of the four words; style 0 INLINE_UID, 1 DECLARE_UID, 2 FUID, else
    // DECLARE_CLASS_IID.
    void printDeclaration(char* buffer, int32 style) const;

    bool operator==(const FUID& other) const { return std::memcmp(data, other.data, 16) == 0; }
    bool operator!=(const FUID& other) const { return !(*this == other); }
    bool operator==(const TUID bytes) const { return bytes && std::memcmp(data, bytes, 16) == 0; }
    bool operator<(const FUID& other) const { return std::memcmp(data, other.data, 16) < 0; }

private:
    TUID data;
};
