#pragma once

#include "framework/foundation/FTypes.h"

// One key stroke as three bytes: the character, a virtual key for keys without one (arrows,
// function keys, keypad), and the modifier keys. Menu items carry one as their shortcut.
class UKeyCode {
public:
    enum : uint8 { kShift = 0x1, kOption = 0x2, kCommand = 0x4, kControl = 0x8 };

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

    char character = 0;
    uint8 virtualKey = 0;
    uint8 modifiers = 0;
};

static_assert(sizeof(UKeyCode) == 3, "a key code is three bytes");
