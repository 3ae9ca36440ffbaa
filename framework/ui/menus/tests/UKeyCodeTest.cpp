/*
 * Pins down how a key record is normalised, packed into 32 bits, written as text and read back. A
 * record holds a character, a virtual key and modifier bits, and one key can be recorded in more
 * than one way, so comparisons go field by field or through the normalised packed form. Tables of
 * cases run through loops, with two helpers that write the stored form and read text into a key.
 */
#include "framework/ui/menus/UKeyCode.h"

#include "framework/object/FString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint8 kShift = UKeyCode::kShift;
constexpr uint8 kOption = UKeyCode::kOption;
constexpr uint8 kCommand = UKeyCode::kCommand;
constexpr uint8 kControl = UKeyCode::kControl;

std::string stored(const UKeyCode& key, bool modifiersOnly = false) {
    FString text;
    key.toString(text, false, modifiersOnly);
    return text.str();
}

UKeyCode read(const char* text, bool useTables = false) {
    // Starts with junk in all three fields, so the {0, 0, 0} expected for empty and null text
    // shows that fromString overwrites every one of them.
    UKeyCode key('x', 9, 9);
    key.fromString(text, useTables);
    return key;
}

} // namespace

TEST(UKeyCodeTest, NormalizingGivesTheCanonicalRecord) {
    struct Case {
        UKeyCode in, out;
    } cases[] = {
        {{'s', 0, kCommand}, {0, 163, kCommand}}, // "S" + 80
        {{'S', 0, kCommand}, {0, 163, kCommand}},
        {{'?', 0, kShift}, {'?', 0, 0}},      // the Shift is part of the character
        {{'a', 0, kShift}, {0, 145, kShift}}, // a letter keeps its Shift
        {{'7', 0, kOption}, {0, 135, kOption}},
        {{'x', 11, 0}, {0, 11, 0}}, // a virtual key drops the character
        {{'?', 0, kShift | kCommand}, {'?', 0, kShift | kCommand}},
        {{0, 0, kShift}, {0, 0, kShift}}, // no character: nothing to fold the Shift into
        {{0, 0, 0}, {0, 0, 0}},
    };
    // A letter or digit becomes a virtual key of its upper-case code plus 80: '7' is 55 + 80 = 135
    // and 'a' is 65 + 80 = 145. The question mark stays a character.
    for (const Case& c : cases) {
        const UKeyCode key = c.in.normalized();
        EXPECT_TRUE(key.isSameAs(c.out)) << int(c.in.character) << "/" << int(c.in.virtualKey) << " gives "
                                         << int(key.character) << "/" << int(key.virtualKey) << "/"
                                         << int(key.modifiers);
    }
}

TEST(UKeyCodeTest, PackingPutsModifiersKeyAndCharacterInTheirBytes) {
    // The modifiers lie in bits 24..31, the virtual key in 16..23 and the character in 0..7.
    EXPECT_EQ(UKeyCode(0, 0x91, kCommand).getPackedKey(), 0x04910000u);
    EXPECT_EQ(UKeyCode('?', 0, 0).getPackedKey(), uint32('?'));
    EXPECT_EQ(UKeyCode(char(0xE9), 0, 0).getPackedKey(), 0xE9u) << "a high byte is not sign-extended";
    EXPECT_TRUE(UKeyCode::unpack(0x04910000u).isSameAs(UKeyCode(0, 0x91, kCommand)));
    // A record with both a virtual key and a character packs without the character once normalised.
    EXPECT_EQ(UKeyCode('q', 12, kCommand).normalized().getPackedKey(), 0x040C0000u);
    EXPECT_EQ(UKeyCode().getPackedKey(), 0u);
}

TEST(UKeyCodeTest, TheStoredTextForm) {
    struct Case {
        UKeyCode key;
        const char* text;
    } cases[] = {
        {{'a', 0, kCommand | kShift}, "Command+Shift+A"},
        {{0, 40, kCommand}, "Command+F1"},
        {{'+', 0, kControl | kOption}, "Control+Option++"},
        {{0, 62, 0}, "Next"},
        {{'?', 0, kShift}, "?"},
        {{0, 0, kCommand}, ""},
        {{0, 0, 0}, ""},
        {{0, 100, kCommand}, ""}, // a virtual key without a name
        {{'5', 0, kCommand | kControl | kOption | kShift}, "Command+Control+Option+Shift+5"},
    };
    // Letters come out in upper case and modifiers in the order Command, Control, Option, Shift.
    // Modifiers without a nameable key give an empty text, not a dangling "Command+".
    for (const Case& c : cases)
        EXPECT_EQ(stored(c.key), c.text);
    EXPECT_EQ(stored(UKeyCode(0, 0, kCommand), true), "Command");
    EXPECT_EQ(stored(UKeyCode('a', 0, 0), true), "");
}

TEST(UKeyCodeTest, ReadingTheStoredTextForm) {
    struct Case {
        const char* text;
        UKeyCode key;
    } cases[] = {
        {"Command+Shift+A", {'A', 0x91, kCommand | kShift}},
        {"Command+F1", {0, 40, kCommand}},
        {"Command++", {'+', 0, kCommand}},
        {"Control+Option++", {'+', 0, kControl | kOption}},
        {"Next", {0, 8, 0}},   // the first of the two names
        {"Shift", {0, 54, 0}}, // no "+": the word is the key
        {"Alt+Ctrl+Meta+x", {'x', 0xA8, kOption | kCommand | kControl}},
        {"Command+", {'+', 0, kCommand}},
        {"", {0, 0, 0}},
        {nullptr, {0, 0, 0}},
    };
    // Unlike normalising, reading keeps the typed character beside the letter's virtual key: 'x'
    // comes with 88 + 80 = 0xA8. A plus with nothing after it is itself the key.
    for (const Case& c : cases) {
        const UKeyCode key = read(c.text);
        EXPECT_TRUE(key.isSameAs(c.key)) << (c.text ? c.text : "null") << " gives " << int(key.character) << "/"
                                         << int(key.virtualKey) << "/" << int(key.modifiers);
    }
    EXPECT_TRUE(read("Command+Up Arrow", true).isSameAs(UKeyCode(0, 12, kCommand))) << "display names";
    EXPECT_TRUE(read("Ctrl+Alt+Up Arrow", true).isSameAs(UKeyCode(0, 12, kCommand | kOption))) << "display names";
}

TEST(UKeyCodeTest, ShownKeysNameTheModifiersAsThisPlatformsKeyboardsDo) {
    const struct {
        UKeyCode key;
        const char* text;
    } cases[] = {
        {{'s', 0, kCommand}, "Ctrl+S"},
        {{0, 40, kCommand}, "Ctrl+F1"},
        {{'z', 0, kCommand | kShift}, "Ctrl+Shift+Z"},
        {{'x', 0, kCommand | kControl | kOption}, "Ctrl+Meta+Alt+X"},
    };
    for (const auto& c : cases) {
        FTypes::String text;
        c.key.toString(text, true);
        EXPECT_STREQ(text.str(), c.text);
        UKeyCode back;
        back.fromString(text.str(), true);
        // The text shows 'S' where the record has 's', so the key read back can differ field by
        // field; both normalise to virtual key 163 with Command and pack alike.
        EXPECT_TRUE(back.isSameAs(c.key) || back.normalized().getPackedKey() == c.key.normalized().getPackedKey())
            << c.text;
    }
}

TEST(UKeyCodeTest, EveryNamedKeyReadsBackFromItsText) {
    for (int32 key = 1; key <= UKeyCode::kNamedKeys; key++) {
        const std::string text = stored(UKeyCode(0, uint8(key), kCommand));
        const UKeyCode back = read(text.c_str());
        // Codes 8 and 62 share the name "Next" and reading takes the first, so 62 is the one code
        // that does not return to itself.
        EXPECT_EQ(back.virtualKey, key == 62 ? 8 : key) << text;
        EXPECT_EQ(back.modifiers, kCommand) << text;
    }
}

TEST(UKeyCodeTest, LongAndOddTextsReadWithoutHarm) {
    std::string longText(50000, 'q');
    // A long text that is no key's name yields its first character, so 50000 letters read like a
    // single 'q', with 81 + 80 = 0xA1.
    EXPECT_TRUE(read(longText.c_str()).isSameAs(UKeyCode('q', 0xA1, 0)));
    longText = "Command+" + longText;
    EXPECT_TRUE(read(longText.c_str()).isSameAs(UKeyCode('q', 0xA1, kCommand)));
    EXPECT_TRUE(read("++++").isSameAs(UKeyCode('+', 0, 0))) << "no modifier: the whole text is the key";
}

TEST(UKeyCodeTest, ReadingSaysWhetherTheKeyWasOneCharacterOrAName) {
    const struct {
        const char* text;
        bool understood;
    } cases[] = {
        {"Command+Shift+A", true},
        {"Command+F1", true},
        {"Command++", true},
        {"Command+", true},
        {"Shift", true},
        {"", true},
        {nullptr, true},
        {"Hyper+Nowhere+", false},
        {"Command+Ab", false},
        {"Command", true},
        {"Command+\xC3\xA9", false},
        {"++++", false},
    };
    for (const auto& c : cases) {
        UKeyCode key;
        // The result and the key are separate answers: "++++" returns false here, yet the same
        // text still reads as the key '+'. The accented letter is two bytes in UTF-8, so it is not
        // one character.
        EXPECT_EQ(key.fromString(c.text, false), c.understood) << (c.text ? c.text : "null");
    }
}
