#include "platform/PlatLanguage.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
