#include "framework/ui/menus/UKeyCode.h"

#include "framework/object/FString.h"
#include "framework/ui/application/UTranslator.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Index + 1 is the virtual key. "Next" stands twice: reading a name finds 8 first.
constexpr std::array<const char*, UKeyCode::kNamedKeys> kKeyNames = {
    "Backspace", "Tab",    "Clear",      "Return",       "Pause",       "Esc",        "Space",   "Next",
    "End",       "Home",   "Left Arrow", "Up Arrow",     "Right Arrow", "Down Arrow", "PgUp",    "PgDown",
    "Select",    "F13",    "Enter",      "Print Screen", "Insert",      "Del",        "Help",    "Pad0",
    "Pad1",      "Pad2",   "Pad3",       "Pad4",         "Pad5",        "Pad6",       "Pad7",    "Pad8",
    "Pad9",      "Pad *",  "Pad +",      "Separator",    "Pad -",       "Pad .",      "Pad /",   "F1",
    "F2",        "F3",     "F4",         "F5",           "F6",          "F7",         "F8",      "F9",
    "F10",       "F11",    "F12",        "NumLock",      "Scroll",      "Shift",      "Command", "Option",
    "Equals",    "AppKey", "Play",       "Stop",         "Prev",        "Next",       "VolUp",   "VolDown"};

// The modifier bits in the order their names are written.
struct ModifierName {
    uint8 bit;
    const char* name;
};
constexpr std::array<ModifierName, 4> kModifierNames = {{{UKeyCode::kCommand, "Command"},
                                                         {UKeyCode::kControl, "Control"},
                                                         {UKeyCode::kOption, "Option"},
                                                         {UKeyCode::kShift, "Shift"}}};

// How this platform's keyboards label the keys behind the modifier bits, in the same order: the
// Command bit is the Ctrl key, Option is Alt and Control the Super key, shown as Meta.
constexpr std::array<const char*, 4> kPlatformModifierNames = {{"Ctrl", "Meta", "Alt", "Shift"}};

// The other words the stored form accepts for each modifier, found anywhere in the text.
struct ModifierWord {
    const char* word;
    uint8 bit;
};
constexpr std::array<ModifierWord, 7> kModifierWords = {{{"Shift", UKeyCode::kShift},
                                                         {"Alt", UKeyCode::kOption},
                                                         {"Option", UKeyCode::kOption},
                                                         {"Ctrl", UKeyCode::kCommand},
                                                         {"Command", UKeyCode::kCommand},
                                                         {"Meta", UKeyCode::kControl},
                                                         {"Control", UKeyCode::kControl}}};

// The display name of a fixed name: the translation of name + "[Key]", cut at a "[Key]" that
// the translation kept.
FString displayName(const char* name) {
    FString key(name);
    key.append("[Key]");
    FString text(UTranslator::translate(key.str()));
    const int32 mark = text.find("[Key]", -1, 1);
    if (mark > 0) text.remove(mark);
    return text;
}

// The translated names, made once on first use.
struct DisplayNames {
    std::array<FString, UKeyCode::kNamedKeys> keys;
    std::array<FString, 4> modifiers;
    DisplayNames() {
        for (size_t i = 0; i < keys.size(); i++)
            keys[i] = displayName(kKeyNames[i]);
        // A modifier shows the platform's label unless a translation names it otherwise.
        for (size_t i = 0; i < modifiers.size(); i++) {
            modifiers[i] = displayName(kModifierNames[i].name);
            if (std::strcmp(modifiers[i].str(), kModifierNames[i].name) == 0)
                modifiers[i] = FString(kPlatformModifierNames[i]);
        }
    }
};
const DisplayNames& displayNames() {
    static const DisplayNames names;
    return names;
}

const char* keyName(int32 index, bool useTables) {
    return useTables ? displayNames().keys[size_t(index)].str() : kKeyNames[size_t(index)];
}
const char* modifierName(int32 index, bool useTables) {
    return useTables ? displayNames().modifiers[size_t(index)].str() : kModifierNames[size_t(index)].name;
}

char upper(char c) {
    return char(std::toupper(static_cast<unsigned char>(c)));
}
bool isDigitOrLetter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z');
}
bool hasNoCase(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::toupper(u) == std::tolower(u);
}

} // namespace

bool UKeyCode::operator==(const UKeyCode& other) const {
    if (modifiers != other.modifiers) return false;
    if (virtualKey != 0 && virtualKey == other.virtualKey) return true;
    return upper(character) == upper(other.character);
}

void UKeyCode::normalize() {
    character = upper(character);
    if (virtualKey != 0) {
        character = 0;
    } else if (isDigitOrLetter(character)) {
        virtualKey = uint8(static_cast<unsigned char>(character) + kCharacterKeyOffset);
        character = 0;
    }
    if (modifiers == kShift && virtualKey == 0 && character != 0 && hasNoCase(character)) modifiers = 0;
}

uint32 UKeyCode::getPackedKey() const {
    return uint32(modifiers) << 24 | uint32(virtualKey) << 16 | uint32(static_cast<unsigned char>(character));
}

UKeyCode UKeyCode::unpack(uint32 packed) {
    return UKeyCode(char(packed & 0xFF), uint8(packed >> 16), uint8(packed >> 24));
}

const char* UKeyCode::getKeyName(int32 key) {
    return key >= 1 && key <= kNamedKeys ? kKeyNames[size_t(key - 1)] : nullptr;
}

void UKeyCode::toString(FTypes::String& out, bool useTables, bool modifiersOnly) const {
    out.assign("");
    uint8 key = virtualKey;
    char keyCharacter = 0;
    if (key == 0) {
        const char c = upper(character);
        if (isDigitOrLetter(c))
            key = uint8(static_cast<unsigned char>(c) + kCharacterKeyOffset);
        else
            keyCharacter = c;
    }
    uint8 shown = modifiers;
    if (shown == kShift && key == 0 && hasNoCase(keyCharacter)) shown = 0;
    if (shown != 0) {
        bool first = true;
        for (size_t i = 0; i < kModifierNames.size(); i++) {
            if (!(shown & kModifierNames[i].bit)) continue;
            if (!first) out.append("+");
            out.append(modifierName(int32(i), useTables));
            first = false;
        }
        if (modifiersOnly) return;
        out.append("+");
    } else if (modifiersOnly) {
        return;
    }
    if (key >= kFirstCharacterKey)
        out.append(char(key - kCharacterKeyOffset));
    else if (key >= 1 && key <= kNamedKeys)
        out.append(keyName(key - 1, useTables));
    else if (key == 0 && keyCharacter != 0)
        out.append(keyCharacter);
    else
        out.assign(""); // modifiers without a key, or a key without a name
}

// The modifier bits whose names occur in the token [begin, end).
static uint8 modifierBitsIn(const char* begin, const char* end, bool useTables) {
    const std::string token(begin, end);
    uint8 bits = 0;
    // Shown texts use the display names; the stored words read there too.
    if (useTables)
        for (size_t i = 0; i < kModifierNames.size(); i++) {
            const char* name = modifierName(int32(i), true);
            if (*name && token.find(name) != std::string::npos) bits |= kModifierNames[i].bit;
        }
    for (const ModifierWord& word : kModifierWords)
        if (token.find(word.word) != std::string::npos) bits |= word.bit;
    return bits;
}

bool UKeyCode::fromString(const char* text, bool useTables) {
    *this = UKeyCode();
    if (!text || !*text) return true;
    // Leading modifier words, each followed by "+"; what follows them is the key, so that a key
    // named like a modifier ("Shift") or ending in "+" ("Pad +") reads back as it was written.
    uint8 found = 0;
    const char* keyText = text;
    while (const char* plus = std::strchr(keyText, '+')) {
        if (plus == keyText) break; // "+" begins the key
        const uint8 bits = modifierBitsIn(keyText, plus, useTables);
        if (!bits) break;
        found |= bits;
        keyText = plus + 1;
    }
    if (!*keyText) keyText = text + std::strlen(text) - 1; // "Command+": the last "+" is the key
    modifiers = found;
    for (int32 i = 0; i < kNamedKeys; i++) {
        const char* name = keyName(i, useTables);
        if (*name && std::strstr(keyText, name) && FTypes::String(keyText).compare(name, 0) == 0) {
            virtualKey = uint8(i + 1);
            return true;
        }
    }
    if (*keyText) {
        character = *keyText;
        const char c = upper(character);
        if (isDigitOrLetter(c)) virtualKey = uint8(static_cast<unsigned char>(c) + kCharacterKeyOffset);
    }
    return keyText[0] && !keyText[1];
}
