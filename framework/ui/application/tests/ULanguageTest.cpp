/*
 * Pins down the language table, the byte-level string helpers for double-byte text, and the choice
 * of the user's language from environment and bundle. The string helpers are static and take the
 * language as an argument, while the chosen language is kept in the one object that get() returns.
 * Tests that change that object reset it before and after, so that their choice does not leak into
 * the next test.
 */
#include "framework/foundation/FTypesString.h"
#include "framework/ui/application/ULanguage.h"

#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <unistd.h>

namespace {

constexpr int32 kJp = ULanguage::kJapanese;

TEST(ULanguageTest, TableLookupsAreExactAndBounded) {
    const ULanguage& table = ULanguage::get();
    EXPECT_EQ(table.findLanguageByCode("de"), 1);
    // Codes are compared with case, and an unknown code gives 0, the same index as English. A
    // caller cannot tell "not found" from index 0.
    EXPECT_EQ(table.findLanguageByCode("DE"), 0);
    EXPECT_EQ(table.findLanguageByCode("en"), 0);
    EXPECT_EQ(table.findLanguageByCode(nullptr), 0);
    EXPECT_EQ(table.findLanguageByName("Brazilian Portuguese"), 49);
    EXPECT_STREQ(table.getLanguageCode(3), "jp");
    EXPECT_STREQ(table.getLanguageName(17), "Korean");
    // The valid indices end at 49, so 50 is the first one past the table; every bad index falls
    // back to entry 0.
    for (int32 bad : {-1, 50, 9999}) {
        EXPECT_STREQ(table.getLanguageCode(bad), "us");
        EXPECT_STREQ(table.getLanguageName(bad), "English");
    }
    EXPECT_TRUE(ULanguage::isDoubleByte(9));
    EXPECT_FALSE(ULanguage::isDoubleByte(-3));
    EXPECT_TRUE(ULanguage::isLeadByte(ULanguage::kChinese, 0xC0));
    // The same byte 0xC0 starts a pair in Chinese but not in Korean, so the ranges must stay
    // separate for each language.
    EXPECT_FALSE(ULanguage::isLeadByte(ULanguage::kKorean, 0xC0));
    EXPECT_TRUE(ULanguage::isLeadByte(kJp, 0xFC));
    EXPECT_FALSE(ULanguage::isLeadByte(kJp, 0xA0));
    EXPECT_FALSE(ULanguage::isLeadByte(1, 0x81));
}

TEST(ULanguageTest, DoubleByteWalksNeverTakeATrailByte) {
    // 0x95 0x5C is one Shift JIS character whose trail byte looks like a backslash.
    char text[] = "\x95\x5C/a";
    EXPECT_EQ(ULanguage::getCharCount(kJp, text), 3);
    // Language 1 is single-byte, so the four bytes count as four characters, against three in
    // Japanese.
    EXPECT_EQ(ULanguage::getCharCount(1, text), 4);
    EXPECT_EQ(ULanguage::findChar(kJp, text, '\x5C'), nullptr);
    // Positions go in as character indices, but the find methods return byte pointers: the slash
    // is character 1 and lies at byte 2.
    EXPECT_EQ(ULanguage::findChar(kJp, text, '/'), text + 2);
    EXPECT_EQ(ULanguage::findLastChar(1, text, '\x5C'), text + 1);
    EXPECT_EQ(ULanguage::countChar(kJp, text, '\x5C'), 0);
    EXPECT_FALSE(ULanguage::replaceChar(kJp, text, '\x5C', '_'));
    EXPECT_STREQ(text, "\x95\x5C/a");
    // Character 0 takes two bytes and a single byte cannot replace it in place, so the call
    // refuses. Index 2 is the one-byte 'a' and can be overwritten.
    EXPECT_FALSE(ULanguage::setCharAt(kJp, text, 0, 'x'));
    EXPECT_TRUE(ULanguage::setCharAt(kJp, text, 2, 'b'));
    EXPECT_TRUE(ULanguage::isCharAt(kJp, text, 1, '/'));
    // The text now holds 'b' at byte 3, but as a character it has index 2. A helper that indexed
    // by bytes would wrongly match here.
    EXPECT_FALSE(ULanguage::isCharAt(kJp, text, 3, 'b'));
    EXPECT_FALSE(ULanguage::isCharAt(kJp, text, -1, '/'));

    // The buffer starts with ones to show that all three bytes are written: a single-byte
    // character must also clear the second byte.
    char out[3] = {1, 1, 1};
    EXPECT_TRUE(ULanguage::getCharAt(kJp, text, 0, out));
    EXPECT_EQ(std::string(out, 3), std::string("\x95\x5C\0", 3));
    EXPECT_TRUE(ULanguage::getCharAt(kJp, text, 2, out));
    EXPECT_EQ(std::string(out, 3), std::string("b\0\0", 3));
    EXPECT_FALSE(ULanguage::getCharAt(kJp, text, 3, out));

    // A lone lead byte before the terminator counts as one character; nothing reads past it.
    const char lone[] = "a\x95";
    EXPECT_EQ(ULanguage::getCharCount(kJp, lone), 2);
    // The terminator is not a character that can be found, unlike with strchr.
    EXPECT_EQ(ULanguage::findChar(kJp, lone, 0), nullptr);
}

TEST(ULanguageTest, SubStringsCountCharacters) {
    const char* text = "\x95\x5C/a";
    const struct {
        int32 first;
        int32 count;
        bool ok;
        const char* result;
    } cases[] = {{1, -1, true, "/a"}, {0, 1, true, "\x95\x5C"}, {1, 99, true, "/a"}, {5, 1, false, ""},
                 {0, 0, false, ""},   {0, -2, false, ""},       {-1, 1, false, ""}};
    for (const auto& c : cases) {
        // The old content proves that a failing call empties the output instead of leaving it.
        FTypes::String out("old");
        EXPECT_EQ(ULanguage::getSubString(kJp, text, c.first, c.count, out), c.ok) << c.first << " " << c.count;
        EXPECT_STREQ(out.str(), c.result);
    }
    FTypes::String out;
    EXPECT_FALSE(ULanguage::getSubString(kJp, "", 0, -1, out));
}

TEST(ULanguageTest, SetLanguageBoundsTheIndexAndWinsOverThePreferred) {
    ULanguage& language = ULanguage::get();
    language.reset();
    language.setLanguage(2);
    EXPECT_EQ(language.getLanguage(), 2);
    language.setLanguage(9999);
    EXPECT_EQ(language.getLanguage(), 0);
    language.setLanguage(-1);
    EXPECT_EQ(language.getLanguage(), 0);
    char text[] = "AbC";
    EXPECT_TRUE(language.toLower(text));
    EXPECT_STREQ(text, "abc");
    EXPECT_FALSE(language.toUpper(nullptr));
    language.reset();
}

TEST(ULanguageTest, PreferredLanguageIsTheFirstBundleLocalisationTheUserReads) {
    // A folder of this process's own: two test trees may run at once.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ULanguageTest-resources-" + std::to_string(::getpid()));
    // A run that broke off earlier under the same process id may have left folders behind.
    std::filesystem::remove_all(folder);
    for (const char* name : {"German.lproj", "french.lproj", "Klingon.lproj"})
        std::filesystem::create_directories(folder / name);
    ScopedEnvironment resources("SAMPLER_RESOURCES_DIR", folder.c_str());
    // Both variables outrank LANG by the POSIX rules, so values from the developer's shell would
    // spoil the table below.
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    const struct {
        const char* languages;
        const char* lang;
        int32 expected;
    } cases[] = {{"de:fr", "en_US.UTF-8", 1}, {"fr_FR:de", "en_US", 2}, {"it", "de_DE", 1},
                 {nullptr, "ja_JP.SJIS", 3},  {nullptr, "C", 0},        {"nl", "en_GB", 0}};
    ULanguage& language = ULanguage::get();
    // In row one, German comes first in "de:fr" and has a folder, so the answer is 1. In row two
    // "fr_FR" finds "french.lproj" despite region and case. "ja_JP.SJIS" gives 3 although no
    // Japanese folder exists, so there the answer comes from LANG.
    for (const auto& c : cases) {
        ScopedEnvironment languages("LANGUAGE", c.languages);
        ScopedEnvironment lang("LANG", c.lang);
        // The reset follows both variables and precedes the question, so that nothing kept from
        // the previous row can answer.
        language.reset();
        EXPECT_EQ(language.getPreferredLanguage(), c.expected) << c.lang;
        EXPECT_EQ(language.getLanguage(), c.expected);
    }
    {
        ScopedEnvironment lang("LANG", "en_US.UTF-8");
        // The measurement category wins over LANG: German units under an English language give 1,
        // and LANG alone gives 0 below.
        ScopedEnvironment measurement("LC_MEASUREMENT", "de_DE.UTF-8");
        EXPECT_EQ(language.getMeasurementSystem(), 1);
    }
    {
        ScopedEnvironment lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(language.getMeasurementSystem(), 0);
    }
    language.reset();
    std::filesystem::remove_all(folder);
}

} // namespace
