/*
 * Drives the menu functions without a window system and checks the menus, the record of what was
 * shown and the events posted. Menus, the bar, the scripted choices and the main queue are shared
 * by the whole program, so the fixture resets them around each test. A test builds menus, queues a
 * choice as a path of titles, then tracks the bar or pops up a menu; the choice comes back as a
 * number from a pop-up and as a queued event from the bar. Items are numbered from 1, the rows of
 * a snapshot from 0.
 */
#include "platform/PlatMenus.h"

#include "platform/PlatCoreEvents.h"
#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

class PlatMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMenus();
        mainQueue().flush();
    }
    // The test's menus go before the reset, and the flush comes last so that events posted by
    // either step do not reach the next test.
    void TearDown() override {
        for (MenuRef menu : made)
            disposeMenu(menu);
        resetMenus();
        mainQueue().flush();
    }
    // A menu of rows: "-" a separator; each row's command ID is 100 + its number.
    MenuRef menu(std::int16_t id, const std::string& title, const std::vector<std::string>& rows) {
        // This local hides the fixture's list of the same name, hence this->made below.
        MenuRef made = createNewMenu(id, kMenuAttrCondenseSeparators);
        setMenuTitle(made, title);
        for (const std::string& row : rows) {
            // The count is also the number of the last item, so inserting after it appends.
            // Separators count too: in Zero, -, Sub the third row has command 103.
            const std::int32_t after = countMenuItems(made);
            insertMenuItemText(made, row == "-" ? "" : row, after,
                               row == "-" ? std::uint32_t(kMenuItemAttrSeparator) : 0u, std::uint32_t(100 + after + 1));
        }
        this->made.push_back(made);
        return made;
    }
    // The posted menu command, taken out of the queue; commandID 0 when none was posted.
    static Command takeCommand() {
        Command command;
        if (EventRef event = mainQueue().receive({{kClassCommand, kCommandProcess}}, 0, true))
            event->get(kParamDirectObject, command);
        return command;
    }
    // The menus TearDown disposes of. A test that disposes of one itself must take it off this
    // list, or it would be disposed of twice.
    std::vector<MenuRef> made;
};

TEST_F(PlatMenusTest, ItemsAreNumberedFromOneAndKeepTheirState) {
    MenuRef m = menu(20, "Edit", {"Cut", "Copy"});
    // After item 0 means in front: Undo becomes item 1, and Cut and Copy move to 2 and 3, the
    // numbers used from here on.
    EXPECT_TRUE(insertMenuItemText(m, "Undo", 0, kMenuItemAttrIgnoreMeta, 7));
    EXPECT_FALSE(insertMenuItemText(m, "Far", 9, 0, 8)) << "after an item that is not there";
    ASSERT_EQ(countMenuItems(m), 3);
    EXPECT_EQ(menuItem(m, 1)->text, "Undo");
    EXPECT_EQ(getMenuItemCommandID(m, 1), 7u);
    EXPECT_EQ(getMenuItemCommandID(m, 4), 0u);
    EXPECT_EQ(menuItem(m, 0), nullptr);

    disableMenuItem(m, 2);
    checkMenuItem(m, 3, true);
    setItemCmd(m, 3, 'C');
    setMenuItemKeyGlyph(m, 3, 115);
    setMenuItemModifiers(m, 3, kMenuShiftModifier);
    // Bits to set come before bits to clear; the exact comparison below shows that no other
    // attribute is left.
    changeMenuItemAttributes(m, 3, kMenuItemAttrHidden, kMenuItemAttrIgnoreMeta);
    EXPECT_FALSE(menuItem(m, 2)->enabled);
    EXPECT_TRUE(menuItem(m, 3)->checked);
    EXPECT_EQ(menuItem(m, 3)->commandKey, std::uint32_t('C'));
    EXPECT_EQ(menuItem(m, 3)->keyGlyph, 115);
    EXPECT_EQ(menuItem(m, 3)->modifiers, kMenuShiftModifier);
    EXPECT_EQ(menuItem(m, 3)->attributes, kMenuItemAttrHidden);
    disableMenuItem(m, 0);
    EXPECT_FALSE(m->enabled) << "item 0 is the whole menu";

    // Icons are held by the item; a menu never holds itself.
    const std::uint8_t pixel[4] = {0xFF, 0x10, 0x20, 0x30};
    Image* icon = Image::create(1, 1, 4, AlphaInfo::kFirst, pixel);
    setMenuItemIconImage(m, 1, icon);
    // Gives up the test's own reference, so the icon now depends on the one the item holds.
    icon->release();
    EXPECT_EQ(menuItem(m, 1)->icon, icon);
    MenuRef sub = menu(21, "Sub", {"One"});
    setMenuItemHierarchicalMenu(m, 2, sub);
    // This would close a loop, m in sub in m, and a walk down the sub-menus would not end. The row
    // stays without a sub-menu.
    setMenuItemHierarchicalMenu(sub, 1, m);
    EXPECT_EQ(menuItem(m, 2)->submenu, sub);
    EXPECT_EQ(menuItem(sub, 1)->submenu, nullptr);
    disposeMenu(sub);
    // sub was added last, so this removes its entry.
    made.pop_back();
    EXPECT_EQ(menuItem(m, 2)->submenu, nullptr) << "a freed sub-menu leaves its row";
    deleteMenuItem(m, 1);
    EXPECT_EQ(menuItem(m, 1)->text, "Cut");
}

TEST_F(PlatMenusTest, TheBarKeepsItsOrderAndTheApplicationMenuEndsInTheSystemsCommands) {
    setApplicationMenuName("Korvel");
    MenuRef app = newMenu(10, kApplicationMenuTitle);
    made.push_back(app);
    MenuRef file = menu(11, "File", {"Open"});
    MenuRef edit = menu(12, "Edit", {"Undo"});
    insertMenu(app, 0);
    insertMenu(edit, 0);
    // The second argument is the ID of the menu to stand before, and 0 means the end, so file
    // lands between app and edit. Inserting it again neither doubles nor moves it.
    insertMenu(file, 12);
    insertMenu(file, 0);
    EXPECT_EQ(menuBarMenus(), (std::vector<MenuRef>{app, file, edit}));
    EXPECT_EQ(getMenuHandle(12), edit);
    // Takes the menu off the bar; file stays in made for TearDown to dispose of.
    deleteMenu(11);
    EXPECT_EQ(menuBarMenus(), (std::vector<MenuRef>{app, edit}));

    // The program's rows stand before the system's.
    EXPECT_EQ(countMenuItems(app), 0);
    insertMenuItemText(app, "About Korvel...", 0, 0, 500);
    EXPECT_FALSE(insertMenuItemText(app, "Late", 2, 0, 501)) << "not among the system's rows";
    disableMenuCommand(kCommandAbout);
    disableMenuCommand(kCommandQuit);
    // A snapshot keeps the state of this moment, which is why the check after enableMenuCommand
    // takes a new one. Hidden rows are in it and count toward the 6.
    MenuSnapshot shot = snapshotMenu(app);
    EXPECT_EQ(shot.title, "Korvel");
    ASSERT_EQ(shot.rows.size(), 6u);
    EXPECT_EQ(shot.rows[0].text, "About Korvel...");
    EXPECT_TRUE(shot.rows[2].hidden) << "the system's About only with its command";
    ASSERT_NE(shot.find("Quit Korvel"), nullptr);
    EXPECT_FALSE(shot.find("Quit Korvel")->enabled);
    EXPECT_TRUE(shot.find("Preferences...")->enabled);
    enableMenuCommand(kCommandQuit);
    EXPECT_TRUE(snapshotMenu(app).find("Quit Korvel")->enabled);
}

TEST_F(PlatMenusTest, ScriptedChoicesNameTheirRowsAndEveryMenuShownIsRecorded) {
    MenuRef m = menu(30, "Pop", {"Zero", "-", "Sub", "Off"});
    MenuRef sub = menu(31, "Sub", {"One", "Two"});
    setMenuItemHierarchicalMenu(m, 3, sub);
    disableMenuItem(m, 4);
    markMenuItem(m, 1);
    std::vector<std::string> opened;
    menuTarget(m).install({{kClassMenu, kMenuOpening}}, [&](HandlerCall&, Event&) {
        opened.push_back("Pop");
        return kEventNotHandled;
    });
    menuTarget(sub).install({{kClassMenu, kMenuOpening}}, [&](HandlerCall&, Event&) {
        opened.push_back("Sub");
        return kEventNotHandled;
    });
    struct Case {
        const char* path;
        std::int32_t answer;
    };
    // An answer holds the menu's ID in the upper 16 bits and the item in the lower: 30 << 16 | 1
    // is 1966081. A choice in a sub-menu carries the sub-menu's ID. The refused paths are a
    // disabled row, a row that leads to a sub-menu, an unknown name, an empty path and one that
    // goes on below a plain row.
    const Case cases[] = {
        {"Zero", 30 << 16 | 1}, {"Sub/Two", 31 << 16 | 2}, {"Off", 0}, {"Sub", 0}, {"Nothing", 0}, {"", 0},
        {"Zero/More", 0},
    };
    for (const Case& c : cases) {
        clearShownMenus();
        pushMenuChoice(c.path);
        EXPECT_EQ(popUpMenuSelect(m, 40, 50, 1), c.answer) << c.path;
        // One record for the whole pop-up: a sub-menu opened on the way adds none of its own.
        ASSERT_EQ(shownMenus().size(), 1u);
        EXPECT_EQ(shownMenus()[0].chosen, c.answer ? c.path : "") << c.path;
    }
    EXPECT_EQ(opened.front(), "Pop");
    EXPECT_NE(std::find(opened.begin(), opened.end(), "Sub"), opened.end()) << "a sub-menu opens on the way";

    // Without a script nothing is chosen; the menu is still recorded, with its state.
    clearShownMenus();
    EXPECT_EQ(popUpMenuSelect(m, 40, 50, 1), 0);
    ASSERT_EQ(shownMenus().size(), 1u);
    const ShownMenu& shown = shownMenus()[0];
    // The call takes the top before the left, so 40, 50 means y 40 and x 50.
    EXPECT_EQ(shown.x, 50);
    EXPECT_EQ(shown.y, 40);
    EXPECT_TRUE(shown.menu.rows[0].marked);
    EXPECT_TRUE(shown.menu.rows[1].separator);
    EXPECT_FALSE(shown.menu.rows[3].enabled);
    ASSERT_NE(shown.menu.rows[2].submenu, nullptr);
    EXPECT_EQ(shown.menu.rows[2].submenu->rows[1].text, "Two");
}

TEST_F(PlatMenusTest, TheBarPostsTheChosenCommandAndTheApplicationMenuItsCoreEvents) {
    MenuRef app = newMenu(10, kApplicationMenuTitle);
    made.push_back(app);
    MenuRef file = menu(11, "File", {"Open", "Save"});
    insertMenu(app, 0);
    insertMenu(file, 0);
    int openings = 0;
    menuTarget(file).install({{kClassMenu, kMenuOpening}}, [&](HandlerCall&, Event&) {
        ++openings;
        // The opening update decides what can be chosen.
        disableMenuItem(file, 1);
        return kEventNotHandled;
    });

    // On the bar a path starts with the menu's title. Save is the second row, hence command 102.
    pushMenuChoice("File/Save");
    trackMenuBar(0, 0);
    EXPECT_EQ(openings, 1);
    Command command = takeCommand();
    EXPECT_EQ(command.commandID, 102u);
    EXPECT_EQ(command.menuID, 11);
    EXPECT_EQ(command.attributes, kCommandFromMenu);
    ASSERT_EQ(shownMenus().size(), 1u);
    EXPECT_TRUE(shownMenus()[0].fromBar);
    EXPECT_EQ(shownMenus()[0].chosen, "File/Save");

    // The path is matched after the opening handler has run, and the recorded rows show the state
    // it left.
    pushMenuChoice("File/Open");
    trackMenuBar(0, 0);
    EXPECT_EQ(takeCommand().commandID, 0u) << "disabled by its opening";
    EXPECT_FALSE(shownMenus().back().menu.rows[0].enabled);

    // A choice left over would be taken by the next tracking and shift the ones that follow.
    pushMenuChoice("Tools/Open");
    trackMenuBar(0, 0);
    EXPECT_EQ(countMenuChoices(), 0) << "a choice of no menu is used up";
    pushMenuChoice("File");
    trackMenuBar(0, 0);
    EXPECT_EQ(takeCommand().commandID, 0u) << "a menu without a row";

    // Quit of the application menu is the quit core event, while its command is on.
    disableMenuCommand(kCommandQuit);
    // This test sets no application name, so the menu and its quit row go by Application. While
    // the command is off, neither a command nor a core event may be queued.
    pushMenuChoice("Application/Quit Application");
    trackMenuBar(0, 0);
    EXPECT_EQ(mainQueue().count(), 0);
    enableMenuCommand(kCommandQuit);
    pushMenuChoice("Application/Quit Application");
    trackMenuBar(0, 0);
    // Quit arrives as an Apple event that carries a core event, not as a kClassCommand event, so
    // takeCommand would not find it.
    EventRef apple = mainQueue().receive({{kClassAppleEvent, kAppleEventReceived}}, 0, true);
    ASSERT_NE(apple, nullptr);
    CoreEventRef core;
    ASSERT_TRUE(apple->get(kParamDirectObject, core));
    EXPECT_EQ(core->eventID, kCommandQuit);
}

TEST_F(PlatMenusTest, KeyEquivalentsMatchOnlyWhereNoMenuRefusesThem) {
    MenuRef file = menu(11, "File", {"Save"});
    insertMenu(file, 0);
    setItemCmd(file, 1, 'S');
    Event key(kClassKeyboard, kRawKeyDown);
    key.setInt(kParamKeyCharCode, 's');
    key.setInt(kParamKeyModifiers, kModCommand);
    // The call both answers and posts the command. The key is a small s and the item has a capital
    // S, so letter case does not matter.
    EXPECT_TRUE(isMenuKeyEvent(key));
    EXPECT_EQ(takeCommand().commandID, 101u);
    menuTarget(file).install({{kClassMenu, kMenuMatchKey}}, [](HandlerCall&, Event&) { return kMenuItemNotFound; });
    EXPECT_FALSE(isMenuKeyEvent(key));
    EXPECT_EQ(mainQueue().count(), 0);
}

TEST_F(PlatMenusTest, MenuIDsAndTheHelpMenu) {
    MenuRef taken = menu(128, "Taken", {});
    (void)taken;
    EXPECT_EQ(unique1ID(), 129) << "an ID a menu has is skipped";
    // The numbering moves on with the call itself, though no menu has taken 129.
    EXPECT_EQ(unique1ID(), 130);
    resetHelpMenu(2);
    std::int32_t first = 0;
    MenuRef help = getHelpMenu(first);
    // Two items are the system's, so the program's own begin at 3.
    EXPECT_EQ(first, 3);
    EXPECT_EQ(help->id, kHelpMenuID);
    insertMenuItemText(help, "Manual", 2, 0, 9);
    EXPECT_EQ(menuItem(help, 3)->text, "Manual");
    disposeMenu(help);
    // Unlike other menus, this one can still be used after disposeMenu, which has dropped the
    // program's item.
    EXPECT_EQ(countMenuItems(help), 2) << "the system's menu keeps its own items";
    // Makes one creation fail; the second attempt with the same ID succeeds.
    failMenuCreations(1);
    EXPECT_EQ(createNewMenu(40, 0), nullptr);
    EXPECT_NE(createNewMenu(40, 0), nullptr);
    // The pointer was not kept above, so the menu is fetched by its ID for TearDown.
    made.push_back(getMenuHandle(40));
}

TEST_F(PlatMenusTest, StripsNeedAWindowSystemAndCutTitlesThatAreTooLong) {
    MenuRef file = menu(11, "File", {"Open"});
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot finish, and 0xFF occurs nowhere in
    // UTF-8, so drawing has to cope with broken text as well as with the length.
    MenuRef odd = menu(12, std::string("Bad \xC3\x28 \xFF byte ") + std::string(600, 'x'), {"Open"});
    insertMenu(file, 0);
    insertMenu(odd, 0);
    EXPECT_EQ(menuStripHeight(nullptr), 0);
    EXPECT_FALSE(isOnMenuStrip(5, 5)) << "headless there are no strips";
    // Drawing goes to memory and so works headless. The slots start at the left edge and adjoin
    // without gaps.
    const MenuStripImage strip = renderMenuStrip(800);
    ASSERT_EQ(strip.slots.size(), 2u);
    EXPECT_EQ(strip.slots[0].left, 0);
    EXPECT_EQ(strip.slots[1].left, strip.slots[0].right);
    EXPECT_LT(strip.slots[1].right - strip.slots[1].left, 300) << "a long title is cut";
    EXPECT_EQ(strip.menuAt(strip.slots[1].left + 1), odd);
    EXPECT_EQ(strip.menuAt(5000), nullptr);
    // Four bytes a pixel, with no padding at the end of a row.
    EXPECT_EQ(strip.pixels.size(), size_t(800 * kMenuBarHeight * 4));
    changeMenuAttributes(odd, kMenuAttrHidden, 0);
    EXPECT_EQ(menuStripSlots().size(), 1u) << "a hidden menu takes no slot";
}

} // namespace
