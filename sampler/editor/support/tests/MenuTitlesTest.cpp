// Menus built from lists of titles: tags in order, separators without one.

#include "sampler/editor/support/MenuTitles.h"

#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MenuTitlesTest, ItemsCountTheirTagsFromZeroAndSeparatorsTakeNone) {
    struct Row {
        std::vector<const char*> titles;
        std::vector<std::pair<std::string, int32>> items; // title, tag; -1 a separator
    };
    const Row rows[] = {
        {{"A", "~-~", "B"}, {{"A", 0}, {"~-~", -1}, {"B", 1}}},
        {{"~-~", "One", "Two", "~-~"}, {{"~-~", -1}, {"One", 0}, {"Two", 1}, {"~-~", -1}}},
        {{"A", nullptr, "B"}, {{"A", 0}, {"B", 1}}},
        {{}, {}},
    };
    for (const Row& row : rows) {
        UMenu* menu = buildMenuFromTitles(row.titles.data(), int32(row.titles.size()));
        ASSERT_NE(menu, nullptr);
        std::vector<std::pair<std::string, int32>> items;
        for (int32 i = 0; i < menu->countItems(); i++) {
            UMenuItem* item = menu->getItem(i);
            const char* title = item->getTitle();
            items.emplace_back(title ? title : "", item->isSeparator() ? -1 : item->getTag());
        }
        EXPECT_EQ(items, row.items);
        menu->release();
    }
    UMenu* none = buildMenuFromTitles(nullptr, 3);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->countItems(), 0);
    none->release();
}

// Without a translation a text is itself; each text is kept once, so every use gets the same text.
TEST(MenuTitles, TextsAreKeptOnceTranslated) {
    EXPECT_EQ(translatedOnce(nullptr), nullptr);
    const char* first = translatedOnce("Rename...");
    EXPECT_STREQ(first, "Rename...");
    EXPECT_EQ(translatedOnce("Rename..."), first);
    EXPECT_NE(translatedOnce("Replace..."), first);
}

} // namespace
