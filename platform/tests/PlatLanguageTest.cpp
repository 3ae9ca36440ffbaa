/*
 * Checks how the user's language, language list, text encoding and measurement system are derived
 * from locale variables. Every test walks a table and sets or unsets the variables it depends on
 * for each row, with null meaning unset, so the settings of the machine running it do not leak in.
 */
#include "platform/PlatLanguage.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// LC_ALL comes before LC_MESSAGES and LANG, and an empty value counts as unset. The first one set
// decides alone: LC_ALL "C" gives no language even though LANG names German. The code is
// lowercased and cut at the territory, charset or modifier; a single letter is no code.
TEST(PlatLanguageTest, TheFirstSetLocaleVariableNamesTheLanguage) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
    } cases[] = {{nullptr, nullptr, "de_DE.UTF-8", "de"},
                 {nullptr, "FR_fr", "de_DE", "fr"},
                 {"it", "fr_FR", "de_DE", "it"},
                 {"", "", "nl@euro", "nl"},
                 {nullptr, nullptr, "C", ""},
                 {nullptr, nullptr, "POSIX", ""},
                 {nullptr, nullptr, "C.UTF-8", ""},
                 {"C", nullptr, "de_DE", ""},
                 {nullptr, nullptr, nullptr, ""},
                 {nullptr, nullptr, "e", ""}};
    for (const auto& c : cases) {
        ScopedEnvironment all("LC_ALL", c.all);
        ScopedEnvironment messages("LC_MESSAGES", c.messages);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(plat::getUserLanguageCode(), c.code) << (c.lang ? c.lang : "null");
    }
}

// Names from LANGUAGE come first, then that of the locale. In "de_DE:fr::xx:de" the empty and
// unknown entries are skipped and the second German is dropped as a duplicate.
TEST(PlatLanguageTest, LanguageNamesComeInTheUsersOrder) {
    const struct {
        const char* language;
        const char* all;
        const char* lang;
        std::vector<std::string> names;
        bool japanese;
    } cases[] = {{"de_DE:fr::xx:de", nullptr, "pt_BR.UTF-8", {"German", "French", "Brazilian Portuguese"}, false},
                 {nullptr, nullptr, "ja_JP.SJIS", {"Japanese"}, true},
                 {nullptr, "nb_NO", "ja_JP", {"Norwegian"}, false},
                 {nullptr, nullptr, "C", {}, false},
                 {nullptr, nullptr, nullptr, {}, false}};
    for (const auto& c : cases) {
        ScopedEnvironment language("LANGUAGE", c.language);
        ScopedEnvironment all("LC_ALL", c.all);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(plat::getUserLanguageNames(), c.names) << (c.lang ? c.lang : "null");
        EXPECT_EQ(plat::usesJapaneseTextEncoding(), c.japanese);
        // Only the first row lists French and German, so both offered names match there and none
        // elsewhere. "french" shows that case is ignored.
        EXPECT_EQ(plat::getPreferredLocalizations({"french", "German"}).size(), size_t(c.language ? 2 : 0));
    }
}

// The result is 0 for the territories US and LR, 1 for the others here and -1 without a territory.
// LC_MEASUREMENT is asked before LANG.
TEST(PlatLanguageTest, MeasurementSystemFollowsTheTerritory) {
    const struct {
        const char* measurement;
        const char* lang;
        int system;
    } cases[] = {{nullptr, "en_US.UTF-8", 0}, {"de_DE", "en_US", 1},  {nullptr, "en_GB", 1},
                 {nullptr, "C", -1},          {nullptr, nullptr, -1}, {"en_LR", "de_DE", 0}};
    for (const auto& c : cases) {
        // LC_ALL overrides every locale category, so it has to be out of the way.
        ScopedEnvironment all("LC_ALL", nullptr);
        ScopedEnvironment measurement("LC_MEASUREMENT", c.measurement);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(plat::getMeasurementSystem(), c.system) << (c.lang ? c.lang : "null");
    }
}

} // namespace
