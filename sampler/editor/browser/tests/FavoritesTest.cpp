/*
 * Checks the favourites menu, the tree behind it and the file prefs/favorites.xml that keeps it.
 * The menu, tree and informer are reached through static functions, so their state is shared
 * between controllers until releaseFavorites drops it; the next controller then starts from the
 * file. A choice travels from the menu value through the controller's update to the owner page,
 * which records the message and the path it carries.
 */
#include "sampler/editor/browser/FavoritesController.h"

#include "framework/attributes/FXmlFile.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/files/FNPath.h"
#include "framework/files/tests/BaseFolders.h"
#include "framework/foundation/FMessage.h"
#include "framework/net/FUrl.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The page that receives the controller's messages.
class OwnerPage : public CmObject {
public:
    // Each message adds its name to heard, but only one carrying a path object adds to paths, so
    // the two lists can differ in length: addToFavorites leaves paths alone.
    int32 notify(FMessage* message) override {
        heard.push_back(message->getName().str());
        if (auto* path = dynamic_cast<FPath*>(message->getObject("path"))) {
            FTypes::String text;
            path->getFullPath(text);
            paths.push_back(text.str());
        }
        return 1;
    }
    std::vector<std::string> heard, paths;
};

// The menu as lines: a sub-menu's items indented under it, disabled items in brackets.
void describe(UMenu* menu, const std::string& indent, std::vector<std::string>& out) {
    for (int32 i = 0; i < menu->getItems().getCount(); ++i) {
        auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
        // An item may have no title, and a std::string cannot be built from a null pointer.
        const std::string title = item->getTitle() ? item->getTitle() : "";
        out.push_back(indent + (item->isEnabled() ? title : "[" + title + "]"));
        // Each level adds two spaces, which gives lines such as "  [<Empty>]" under Samples. The
        // comparison with menu stops the recursion when an item hands back the menu it sits in.
        if (UMenu* sub = item->getSubMenu(); sub && sub != menu) describe(sub, indent + "  ", out);
    }
}

std::vector<std::string> menuLines() {
    std::vector<std::string> lines;
    describe(FavoritesController::getMenu(), "", lines);
    return lines;
}

} // namespace

class FavoritesTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        // The favourites file is written to and read from this folder, so it has to exist before a
        // test saves.
        folder("prefs");
        const char* old = std::getenv("SAMPLER_MOUNT_TABLE");
        hadTable = old != nullptr;
        // Copied at once, since a later setenv may invalidate the pointer that getenv returned.
        if (old) previousTable = old;
    }
    void TearDown() override {
        // Drops the shared state before the folders go, so the next test does not see this test's
        // favourites.
        FavoritesController::releaseFavorites();
        // The variable belongs to the whole process. hadTable tells a variable that was unset from
        // one that was set but empty, so either state is restored exactly.
        if (hadTable)
            setenv("SAMPLER_MOUNT_TABLE", previousTable.c_str(), 1);
        else
            unsetenv("SAMPLER_MOUNT_TABLE");
        BaseFolders::TearDown();
    }
    // Looks only at the top level of the menu and returns the first match, or null. Callers that
    // use the result directly rely on the title being there.
    UMenuItem* itemTitled(const char* title) {
        UMenu* menu = FavoritesController::getMenu();
        for (int32 i = 0; i < menu->getItems().getCount(); ++i) {
            auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
            if (item->getTitle() && std::string(item->getTitle()) == title) return item;
        }
        return nullptr;
    }
    // Plays a menu choice by setting the value to the item's tag and calling update by hand. The
    // ASSERT leaves only this helper, not the test that called it.
    void choose(FavoritesController& controller, int32 tag) {
        UValue* value = controller.getValue("favoritesMenu");
        ASSERT_NE(value, nullptr);
        value->setValue(tag);
        controller.update(value, 0);
    }

    OwnerPage owner;
    bool hadTable = false;
    std::string previousTable;
};

TEST_F(FavoritesTest, AFreshInstallOffersTheFixedItemsAndTwoEmptyFolders) {
    FavoritesController controller(&owner);
    EXPECT_EQ(menuLines(), (std::vector<std::string>{"Add to Favorites", "Organize Favorites ...", "~-~", "Samples",
                                                     "  [<Empty>]", "Instruments", "  [<Empty>]"}));
    choose(controller, FavoritesController::kAddTag);
    EXPECT_EQ(owner.heard, std::vector<std::string>{"addToFavorites"});
}

TEST_F(FavoritesTest, FavouritesAreNamedChosenAndRefuseDrops) {
    folder("Loops");
    folder("volume");
    // The temporary stream closes at the end of the statement, so the table is complete on disk
    // before it is read. The second line makes the folder called volume a mount point.
    std::ofstream(at("mounts")) << "/dev/sda1 / ext4 rw 0 0\n/dev/sdy1 " << at("volume") << " ext4 rw 0 0\n";
    setenv("SAMPLER_MOUNT_TABLE", at("mounts").c_str(), 1);

    FavoritesController controller(&owner);
    FNPath loops(at("Loops").c_str(), FPath::kFolder);
    // The trailing slash writes the mount point as a folder path. The expected title is taken from
    // this path's own getFolderText instead of being spelt out.
    FNPath volume((at("volume") + "/").c_str(), FPath::kFolder);
    UMenuItem* added = FavoritesController::addFavorite(&controller, &loops);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->getTitle(), "Loops");
    UMenuItem* volumeItem = FavoritesController::addFavorite(&controller, &volume);
    ASSERT_NE(volumeItem, nullptr);
    EXPECT_EQ(std::string(volumeItem->getTitle()), std::string(volume.getFolderText().str()));
    // At the end until the menu is rebuilt; then after the folders, behind a separator.
    EXPECT_EQ(menuLines().back(), std::string(volume.getFolderText().str()));
    controller.rebuildMenu();
    const std::vector<std::string> lines = menuLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[7], "~-~");
    EXPECT_EQ(lines[8], "Loops");

    // Choosing the favourite tells the page its path.
    choose(controller, itemTitled("Loops")->getTag());
    ASSERT_EQ(owner.paths.size(), 1u);
    // The path must end in Loops, with or without a final slash. For "/x/Loops/", which has 9
    // characters, rfind gives 3 and 9 - 5 - 1 is also 3.
    EXPECT_EQ(owner.paths[0].rfind("Loops"), owner.paths[0].size() - 5 - (owner.paths[0].back() == '/' ? 1 : 0));
    // A choice whose row is gone sends nothing.
    choose(controller, 99999);
    EXPECT_EQ(owner.paths.size(), 1u);

    GTree* tree = FavoritesController::getTree();
    // A menu item's tag is the ID of its tree entry, which is how a choice finds its row.
    GTreeEntry* favoriteRow = tree->findEntryByID(itemTitled("Loops")->getTag());
    ASSERT_NE(favoriteRow, nullptr);
    GTreeEntry* folderRow = tree->root->firstSubEntry();
    FavoritesInformer* informer = FavoritesController::getInformer();
    // A favourite is refused as a target whether it is given as data object or as row, and so is a
    // null target. Only the folder row accepts the drop.
    EXPECT_FALSE(informer->canDrop(favoriteRow->dataObject, favoriteRow->dataObject));
    EXPECT_FALSE(informer->canDrop(favoriteRow->dataObject, favoriteRow));
    EXPECT_FALSE(informer->canDrop(favoriteRow->dataObject, nullptr));
    EXPECT_TRUE(informer->canDrop(favoriteRow->dataObject, folderRow));
    EXPECT_STREQ(informer->getText(favoriteRow->dataObject), "Loops");
    EXPECT_TRUE(informer->rename(favoriteRow, "My Loops"));
    // Folder rows keep their names: rename refuses and returns false.
    EXPECT_FALSE(informer->rename(folderRow, "x"));
    EXPECT_STREQ(informer->getText(favoriteRow->dataObject), "My Loops");
}

TEST_F(FavoritesTest, TheFileRoundTripsAndTheTreeOutlivesTheSave) {
    folder("Loops");
    {
        FavoritesController controller(&owner);
        FNPath loops(at("Loops").c_str(), FPath::kFolder);
        FavoritesController::addFavorite(&controller, &loops);
        ASSERT_TRUE(FavoritesController::saveFavorites());
        // The controller still works on the tree after the save.
        controller.rebuildMenu();
        EXPECT_EQ(menuLines().back(), "Loops");
    }
    // Without this the second controller would find the tree still in memory and the file would
    // not be tested.
    FavoritesController::releaseFavorites();
    FavoritesController again(&owner);
    const std::vector<std::string> lines = menuLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"Add to Favorites", "Organize Favorites ...", "~-~", "Samples",
                                               "  [<Empty>]", "Instruments", "  [<Empty>]", "~-~", "Loops"}));
    // The title alone would not show that the path was stored too, so the favourite is chosen and
    // the path that reaches the page is checked.
    choose(again, itemTitled("Loops")->getTag());
    ASSERT_EQ(owner.paths.size(), 1u);
    EXPECT_NE(owner.paths[0].find("Loops"), std::string::npos);
}

TEST_F(FavoritesTest, ADamagedOrForeignFileGivesTheDefaultsOrDropsWhatItCannotUse) {
    const std::string defaults[] = {
        "Add to Favorites", "Organize Favorites ...", "~-~", "Samples", "  [<Empty>]", "Instruments", "  [<Empty>]"};
    const std::string files[] = {
        "<favorites><GTree", // malformed
        "not xml at all",
        "",
    };
    for (const std::string& text : files) {
        std::ofstream(at("prefs/favorites.xml")) << text;
        {
            FavoritesController controller(&owner);
            EXPECT_EQ(menuLines(), std::vector<std::string>(std::begin(defaults), std::end(defaults))) << text;
        }
        // Released in each round so that the next controller reads the next text instead of
        // keeping the defaults already built.
        FavoritesController::releaseFavorites();
    }

    // A stored favourite with a path of another kind than a path object, and a row of an unknown
    // class: neither reaches the menu or the page.
    folder("Loops");
    {
        FavoritesController controller(&owner);
        FNPath loops(at("Loops").c_str(), FPath::kFolder);
        FavoritesController::addFavorite(&controller, &loops);
        ASSERT_TRUE(FavoritesController::saveFavorites());
    }
    FavoritesController::releaseFavorites();
    std::ifstream in(at("prefs/favorites.xml"));
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(stored.find("Favorite"), std::string::npos) << stored;
    // Each case alone: the path object of another kind, the favourite of an unknown class.
    const std::pair<std::string, std::string> replacements[] = {{"FNPath", "GTree"}, {"\"Favorite\"", "\"Nothing\""}};
    for (const auto& [from, to] : replacements) {
        std::string foreign = stored;
        // The search goes on one character after the last hit. It ends because neither replacement
        // contains the text it replaces.
        for (size_t at = foreign.find(from); at != std::string::npos; at = foreign.find(from, at + 1))
            foreign.replace(at, from.size(), to);
        // Makes sure something was really replaced; an unchanged file would load its favourite and
        // say nothing about the case.
        ASSERT_NE(foreign, stored);
        std::ofstream(this->at("prefs/favorites.xml")) << foreign;
        {
            FavoritesController controller(&owner);
            // The separator goes as well: with no usable favourite left, the menu equals that of a
            // fresh install.
            EXPECT_EQ(menuLines(), std::vector<std::string>(std::begin(defaults), std::end(defaults))) << from;
        }
        FavoritesController::releaseFavorites();
    }
}
