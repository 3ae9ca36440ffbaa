#pragma once

#include "framework/foundation/FTypes.h"

namespace FTypes {
class String;
}

// One key stroke as three bytes: the character, a virtual key for keys without one (arrows,
// function keys, keypad), and the modifier keys. Menu items carry one as their shortcut.
class UKeyCode {
public:
    enum : uint8 { kShift = 0x1, kOption = 0x2, kCommand = 0x4, kControl = 0x8 };
    // Virtual keys 1..kNamedKeys have names; digits and letters are coded as the upper-case
    // character plus kCharacterKeyOffset.
    enum : uint8 {
        kNamedKeys = 64,
        kShiftKey = 54,
        kCommandKey = 55,
        kOptionKey = 56,
        kCharacterKeyOffset = 0x50,
        kFirstCharacterKey = 0x80
    };

    UKeyCode() = default;
    UKeyCode(char c, uint8 key, uint8 modifierBits) : character(c), virtualKey(key), modifiers(modifierBits) {}
    UKeyCode(const UKeyCode&) = default;
    UKeyCode& operator=(const UKeyCode&) = default;

    // Equal modifiers, and either this record's non-zero virtual key equals the other's or the
    // characters are equal after upper-casing; so records that differ only in their virtual keys
    // and both have no character are equal too.
    bool operator==(const UKeyCode& other) const;
    bool operator!=(const UKeyCode& other) const { return !(*this == other); }

    // The same three bytes.
    bool isSameAs(const UKeyCode& other) const {
        return character == other.character && virtualKey == other.virtualKey && modifiers == other.modifiers;
    }
    // Neither a character nor a virtual key.
    bool isEmpty() const { return character == 0 && virtualKey == 0; }
    // All three bytes zero.
    bool isZero() const { return isEmpty() && modifiers == 0; }

    // The canonical form two records are compared in: the character upper-cased, dropped when a
    // virtual key is set, a digit or letter turned into its virtual key, and a lone Shift on a
    // character without case taken as part of that character.
    void normalize();
    UKeyCode normalized() const {
        UKeyCode copy(*this);
        copy.normalize();
        return copy;
    }
    // modifiers << 24 | virtual key << 16 | character, of the record as it is.
    uint32 getPackedKey() const;
    static UKeyCode unpack(uint32 packed);

    // The key's text: the modifier names (Command, Control, Option, Shift) joined by "+", then "+"
    // and the key. With useTables the translated display names, else the fixed names of the
    // stored form. A record without a key gives "", unless modifiersOnly asks for the modifier
    // names alone.
    void toString(FTypes::String& out, bool useTables, bool modifiersOnly = false) const;
    // Reads such a text; the fixed names also accept "Alt" for Option, "Ctrl" for Command and
    // "Meta" for Control. A null text or one without any key reads as the all-zero record. False
    // when what follows the modifiers is neither one character nor a key name (the record then
    // holds its first character).
    bool fromString(const char* text, bool useTables);

    // The fixed name of a virtual key 1..kNamedKeys, null for others.
    static const char* getKeyName(int32 virtualKey);

    char character = 0;
    uint8 virtualKey = 0;
    uint8 modifiers = 0;
};

static_assert(sizeof(UKeyCode) == 3, "a key code is three bytes");
