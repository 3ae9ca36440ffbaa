/*
 * Runs menus, pop-ups, the menu bar and its window list against a platform layer whose menu
 * choices are scripted and whose native menus can be read back. A choice is pushed first, then a
 * click in the bar or a call of popup takes it, and the outcome is read from the target's log, the
 * returned values or the recorded snapshots. The fixtures reset the platform's menus and set the
 * native menu factory before a test builds its first menu. Two smaller fixtures repeat parts of
 * this with the controller in mode 1 and in plug-in mode.
 */
#include "framework/ui/menus/UMenuBar.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMacPlatformMenu.h"
#include "framework/ui/menus/UMenuPopup.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenus.h"
#include "platform/PlatWindows.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Logs "MenuSelect <tag>" and answers "MenuCanSelect" with 1, or -1 for the refused tags.
class Target : public CmObject {
public:
    int32 notify(FMessage* message) override {
        const int32 tag = int32(message->getInt("Tag"));
        // Returns before anything is logged, so the log holds choices alone and tests can compare
        // it whole, however often a menu asked.
        if (message->hasName("MenuCanSelect")) return refused.count(tag) ? -1 : 1;
        if (message->hasName("MenuSelect")) log.push_back("MenuSelect " + std::to_string(tag));
        return 1;
    }
    std::vector<std::string> log;
    std::set<int32> refused;
};

// The in-place editor holding the keyboard: takes the Edit tags it is sent.
class Editor : public UView {
public:
    Editor() : UView(URect(0, 0, 10, 10)) {}
    // Answering 1 takes the command, and the bar then leaves the item's own target out; 0 declines
    // any other message.
    int32 notify(FMessage* message) override {
        if (!message->hasName("MenuSelect")) return 0;
        tags.push_back(int32(message->getInt("Tag")));
        return 1;
    }
    std::vector<int32> tags;
};

// A counted target that notes its end.
class MortalTarget : public Target {
public:
    // Keeps a reference to the caller's flag, which must outlive the target because the destructor
    // writes to it.
    explicit MortalTarget(bool& gone) : gone(gone) {}
    ~MortalTarget() override { gone = true; }
    bool& gone;
};

// Null while the menu has no native side, for example before attachPlatform or after
// detachPlatform.
plat::MenuRef nativeOf(UMenu* menu) {
    UMacPlatformMenu* native = UMacPlatformMenu::of(menu);
    return native ? native->getMenuRef() : nullptr;
}

// The shown texts of a native menu's rows, "-" for a separator.
std::vector<std::string> rowTexts(plat::MenuRef menu) {
    std::vector<std::string> out;
    // Native rows count from 1 and the loop ends at the first row that does not exist. The result
    // counts from 0, so native row 3 is rowTexts(menu)[2].
    for (int32 i = 1; plat::menuItem(menu, i); ++i)
        out.push_back(
            plat::menuItem(menu, i)->attributes & plat::kMenuItemAttrSeparator ? "-" : plat::menuItem(menu, i)->text);
    return out;
}

class UMenuBarTest : public ControlFixture {
protected:
    UMenuBarTest() {
        plat::resetMenus();
        // Has to be in place before a menu is attached, since nativeOf looks for the Mac side of
        // the menu.
        UPlatformMenu::setFactory(UMacPlatformMenu::create);
    }
    // Runs before the base fixture and the members go, so the controller and the target still
    // exist while windows and bar are taken down. A window the test has already closed only loses
    // the reference added in window().
    ~UMenuBarTest() override {
        for (UDocWindow* each : held) {
            if (!each->isClosed()) each->close();
            each->release();
        }
        controller.setMenuBar(nullptr);
        plat::resetMenus();
    }

    // File (Open, Save with Command-S, Quit named "quit item"), Edit (tags 8 to 15) and the window
    // list, for the target; the controller's bar, installed.
    UMenuBar* standardBar() {
        auto* bar = new UMenuBar;
        auto* file = new UMenu("File");
        file->addCommand("Open", 2, &target);
        file->addCommand("Save", 4, &target)->setShortcut(UKeyCode('S', 0, UKeyCode::kCommand));
        file->addCommand("~-~");
        file->addCommand("Quit", 7, &target)->setName("quit item");
        bar->addMenu(file);
        auto* edit = new UMenu("Edit");
        const char* titles[] = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All", "Select None"};
        // The tags follow the order of the titles: 8 is Undo, 11 is Copy and 15 is Select None.
        // Adding a title means moving the upper bound too.
        for (int32 tag = 8; tag <= 15; ++tag)
            edit->addCommand(titles[tag - 8], tag, &target);
        bar->addMenu(edit);
        bar->createWindowsMenu();
        // The bar is complete, window list included, before the controller gets it and install
        // makes it the shown one.
        controller.setMenuBar(bar);
        bar->install(nullptr);
        return bar;
    }
    // A click into the menu bar with the choice scripted, and every event it posts delivered.
    void chooseFromBar(const char* path) {
        // The script must be waiting before the click, because the menu takes its choice while the
        // click is being handled.
        plat::pushMenuChoice(path);
        plat::inject::mouseDown(40, 5);
        dispatchAll();
    }
    UDocWindow* window(const char* name, UWindow* owner = nullptr) {
        auto* made = new UDocWindow(URect(200, 200, 300, 300), UWindow::kCollapseBox, name);
        // The owner is set before the window is shown, so it already has its place under that
        // owner when it appears.
        if (owner) owner->addOwnedWindow(made);
        made->show();
        // Held, since a test may close it (which releases it) before the end.
        made->addRef();
        held.push_back(made);
        return made;
    }
    // The titles of the window list's entries, in menu order.
    static std::vector<std::string> entries(UMenuBar* bar) {
        std::vector<std::string> out;
        UMenu* menu = bar->getWindowsMenu();
        // Telling entries by their tag leaves out the fixed commands and the separator above them.
        // Titles keep their leading spaces, which show the depth of ownership.
        for (int32 i = 0; i < menu->countItems(); ++i)
            if (menu->getItem(i)->getTag() == UMenuBar::kTagWindowEntry) out.push_back(menu->getItem(i)->getTitle());
        return out;
    }
    // Sends the command straight to the bar without a native menu, and returns the bar's answer: 1
    // when it was carried out, -1 in a bar without a window list.
    static int32 select(UMenuBar* bar, int32 tag) {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        return bar->notify(&message);
    }

    // The menu items point at this member, so it has to last until the bar has been taken off the
    // controller.
    Target target;
    // Holds one added reference for each window, which keeps isClosed callable after a close.
    std::vector<UDocWindow*> held;
};

// A hidden item gets no native row when the menu is attached, so menu indexes and native rows
// shift against each other. Open is item 0 and row 1, while Recent is item 3 and also row 3,
// because Hidden at index 2 has no row.
TEST_F(UMenuBarTest, NativeMenusCarryTheItemsWithTheirAttributesKeysAndIcons) {
    auto* menu = new UMenu("Tools");
    menu->addCommand("Open", 1)->setShortcut(UKeyCode('o', 0, UKeyCode::kCommand));
    menu->addCommand("~-~");
    menu->addCommand("Hidden", 2)->setHidden(true);
    auto* recent = new UMenu("Recent");
    recent->addCommand("One", 3);
    menu->addItem(recent);
    menu->addCommand("Refresh", 4)->setShortcut(UKeyCode(0, 44, UKeyCode::kCommand)); // F5
    menu->addCommand("All", 5)->setShortcut(UKeyCode('A', 0, UKeyCode::kShift | UKeyCode::kControl));
    auto* icon = new UBitmap(UPoint(4, 4));
    icon->getImage();
    icon->fill(UColor(0xC02020u));
    menu->addCommand("Picture", 6, nullptr, icon);
    // Ends the test's own hold on the picture before the menu is attached; the icon expected in
    // row 6 must be kept by the item.
    icon->release();
    UCommandMenuItem* off = menu->addCommand("Off", 7);
    off->setEnabled(false);
    off->setChecked(true);
    menu->attachPlatform();
    plat::MenuRef native = nativeOf(menu);
    ASSERT_NE(native, nullptr);
    EXPECT_GE(native->id, 10) << "menu IDs come from the pool";
    EXPECT_EQ(native->title, "Tools");
    EXPECT_EQ(native->attributes, 0xA4u);
    EXPECT_EQ(rowTexts(native), (std::vector<std::string>{"Open", "-", "Recent", "Refresh", "All", "Picture", "Off"}));

    const plat::MenuItemData* open = plat::menuItem(native, 1);
    EXPECT_EQ(open->commandID, uint32(menu->getItem(0)->getCommandID()));
    EXPECT_EQ(open->attributes, plat::kMenuItemAttrIgnoreMeta);
    EXPECT_EQ(open->commandKey, uint32('o'));
    // Zero stands for Command alone, so a key without Command needs a bit that says so.
    EXPECT_EQ(open->modifiers, 0);
    EXPECT_EQ(plat::menuItem(native, 2)->commandID, 0u) << "a separator has no command";
    EXPECT_EQ(plat::menuItem(native, 3)->submenu, nativeOf(recent));
    // The key equivalents as recorded: Command-F5 is glyph 115 without extra modifiers; A with
    // Shift and Control is the key A with Shift, Control and no Command.
    EXPECT_EQ(plat::menuItem(native, 4)->keyGlyph, 115);
    EXPECT_EQ(plat::menuItem(native, 4)->modifiers, 0);
    EXPECT_EQ(plat::menuItem(native, 5)->commandKey, uint32('A'));
    EXPECT_EQ(plat::menuItem(native, 5)->keyGlyph, 0);
    // The sum of 1 for Shift, 4 for Control and 8 for no Command.
    EXPECT_EQ(plat::menuItem(native, 5)->modifiers, 13);
    EXPECT_NE(plat::menuItem(native, 6)->icon, nullptr);
    EXPECT_FALSE(plat::menuItem(native, 7)->enabled);
    EXPECT_TRUE(plat::menuItem(native, 7)->checked);

    // Changes reach the native rows at once.
    off->setTitle("On");
    off->setEnabled(true);
    off->setChecked(false);
    // A function key without modifiers: the glyph carries the key, and the modifiers must say that
    // Command is not part of it.
    off->setShortcut(UKeyCode(0, 40, 0));
    EXPECT_EQ(plat::menuItem(native, 7)->text, "On");
    EXPECT_TRUE(plat::menuItem(native, 7)->enabled);
    EXPECT_FALSE(plat::menuItem(native, 7)->checked);
    EXPECT_EQ(plat::menuItem(native, 7)->keyGlyph, 111);
    EXPECT_EQ(plat::menuItem(native, 7)->modifiers, plat::kMenuNoCommandModifier);
    // The item gets its missing row at its own place, row 3, which moves Recent from row 3 to row
    // 4.
    menu->getItem(2)->setHidden(false);
    EXPECT_EQ(rowTexts(native)[2], "Hidden");
    recent->setTitle("Lately");
    EXPECT_EQ(nativeOf(recent)->title, "Lately");
    EXPECT_EQ(plat::menuItem(native, 4)->text, "Lately") << "the row that holds the sub-menu too";
    // An item hidden while the menu is attached keeps its row and is marked hidden instead, so the
    // rows after it do not move.
    menu->getItem(0)->setHidden(true);
    EXPECT_TRUE(plat::menuItem(native, 1)->attributes & plat::kMenuItemAttrHidden);

    // A title that is no UTF-8 goes through untouched, and an ID goes back to the pool.
    menu->addCommand("\xC3\x28\xFF\x80 broken");
    EXPECT_EQ(rowTexts(native).back(), "\xC3\x28\xFF\x80 broken");
    // Copied out before the detach, after which the native menu is no longer there to read.
    const int16 id = native->id;
    menu->detachPlatform();
    EXPECT_FALSE(menu->hasNativeMenu());
    auto* other = new UMenu("Other");
    other->attachPlatform();
    EXPECT_EQ(nativeOf(other)->id, id);
    other->release();
    // The sub-menu was handed over with addItem, so releasing the outer menu is enough.
    menu->release();
}

TEST_F(UMenuBarTest, PopupsAnswerTheScriptedLeafAndMarkThePreselectedItem) {
    auto* menu = new UMenu("Pop");
    menu->addCommand("Zero", 10, &target);
    auto* sub = new UMenu("Sub");
    sub->addCommand("One", 11, &target);
    sub->addCommand("Two", 12, &target);
    menu->addItem(sub);
    menu->addCommand("Three", 13, &target);
    target.refused = {13};

    // Counted before the empty pop-up exists, so a native menu made for it would show as a
    // difference.
    const int32 live = plat::countLiveMenus();
    auto* empty = new UMenu("Empty");
    EXPECT_EQ(empty->popup(5, 5, -1, nullptr, UMenu::kNoTag, nullptr), -1);
    EXPECT_EQ(plat::countLiveMenus(), live) << "no native menu for an empty pop-up";
    EXPECT_TRUE(plat::shownMenus().empty());
    empty->release();

    plat::pushMenuChoice("Sub/Two");
    int32 tag = 0;
    // Counted leaf by leaf, Zero is 0, One is 1 and Two is 2, which is the answer. Tag 11
    // preselects One, so both the row of Sub and the row of One inside it are marked. With no
    // place given for the chosen item, popup performs it and the target hears tag 12.
    EXPECT_EQ(menu->popup(300, 200, -1, &tag, 11, nullptr), 2);
    EXPECT_EQ(tag, 12);
    EXPECT_EQ(target.log, (std::vector<std::string>{"MenuSelect 12"}));
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    // Refers into the platform's record, so it is read out before the next pop-up adds to that
    // record.
    const plat::ShownMenu& shown = plat::shownMenus()[0];
    EXPECT_FALSE(shown.fromBar);
    EXPECT_EQ(shown.x, 300);
    EXPECT_EQ(shown.y, 200);
    EXPECT_TRUE(shown.menu.rows[1].marked) << "the sub-menu of the preselected item";
    ASSERT_NE(shown.menu.rows[1].submenu, nullptr);
    EXPECT_TRUE(shown.menu.rows[1].submenu->rows[0].marked);
    // A pop-up keeps the states its caller gave: no update before display.
    EXPECT_TRUE(shown.menu.rows[2].enabled);
    EXPECT_FALSE(menu->hasNativeMenu());
    EXPECT_FALSE(controller.isPopupRunning());

    // The item handed out, not performed; a script that names no row chooses nothing.
    target.log.clear();
    UMenuItem* chosen = nullptr;
    plat::pushMenuChoice("Zero");
    // Giving a place for the item makes popup hand it out and leave the target alone. The third
    // argument preselects by index here, which is why item 0 ends up checked.
    EXPECT_EQ(menu->popup(0, 0, 0, nullptr, UMenu::kNoTag, &chosen), 0);
    EXPECT_EQ(chosen, menu->getItem(0));
    EXPECT_TRUE(menu->getItem(0)->isChecked());
    plat::pushMenuChoice("Four");
    // chosen still points at Zero from the call before, so the null expected below shows that
    // popup clears it when nothing is chosen.
    EXPECT_EQ(menu->popup(0, 0, -1, &tag, UMenu::kNoTag, &chosen), -1);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_TRUE(target.log.empty());
    menu->release();
}

// The screen is 1024 high. The tall menu asks for 1000 and is moved up to 1024 - 72 = 952. The
// short one asks for 1020 and moves up until it fits with 6 pixels to spare: with a height of 20
// it would open at 998.
TEST_F(UMenuBarTest, APopupKeepsItsTopWhereItStillFitsOnTheScreen) {
    auto* tall = new UMenu("Tall");
    for (int32 i = 0; i < 200; ++i)
        tall->addCommand(("Row " + std::to_string(i)).c_str(), i);
    auto* shortMenu = new UMenu("Short");
    shortMenu->addCommand("Only");
    const int32 height = UMenuPopup::measureMenu(nullptr).y;
    // Measuring no menu gives a height of zero.
    EXPECT_EQ(height, 0);
    tall->popup(100, 1000, -1, nullptr, UMenu::kNoTag, nullptr);
    shortMenu->popup(100, 1020, -1, nullptr, UMenu::kNoTag, nullptr);
    shortMenu->popup(-50, 5, -1, nullptr, UMenu::kNoTag, nullptr);
    ASSERT_EQ(plat::shownMenus().size(), 3u);
    EXPECT_EQ(plat::shownMenus()[0].y, 1024 - 72) << "taller than the screen: the top 72 pixels above the bottom";
    // popup leaves no native menu behind, so one is attached for the measuring and detached again.
    shortMenu->attachPlatform();
    const int32 shortHeight = UMenuPopup::measureMenu(nativeOf(shortMenu)).y;
    shortMenu->detachPlatform();
    EXPECT_GT(shortHeight, 10);
    EXPECT_EQ(plat::shownMenus()[1].y, 1024 - shortHeight - 6);
    EXPECT_EQ(plat::shownMenus()[2].x, 0) << "kept on the screen";
    tall->release();
    shortMenu->release();
}

TEST_F(UMenuBarTest, AChoiceOfTheBarReachesItsTargetAfterTheUpdateBeforeDisplay) {
    UMenuBar* bar = standardBar();
    // The standard item leaves its menu for the system's application menu.
    EXPECT_EQ(bar->getMenu(1)->findItemByName("quit item"), nullptr);
    EXPECT_TRUE(plat::isMenuCommandEnabled(plat::kCommandQuit));
    EXPECT_FALSE(plat::isMenuCommandEnabled(plat::kCommandPreferences));
    std::vector<std::string> titles;
    for (plat::MenuRef menu : plat::menuBarMenus())
        titles.push_back(menu->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"\x14", "File", "Edit", "Window"}));

    // Tag 2 is Open. The bar asks the targets when a menu opens, so this answer turns up in the
    // snapshot taken for the choice of Save.
    target.refused = {2};
    chooseFromBar("File/Save");
    EXPECT_EQ(target.log, (std::vector<std::string>{"MenuSelect 4"}));
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    // Read before the next choice, since it refers into the record of shown menus.
    const plat::MenuSnapshot& file = plat::shownMenus()[0].menu;
    EXPECT_FALSE(file.find("Open")->enabled) << "its target refused it when the menu opened";
    EXPECT_TRUE(file.find("Save")->enabled);
    EXPECT_EQ(file.find("Save")->commandKey, uint32('S'));

    target.log.clear();
    // The script still names Open, but its row is disabled, so no message is sent.
    chooseFromBar("File/Open");
    EXPECT_TRUE(target.log.empty()) << "a grey item cannot be chosen";

    // The in-place editor takes the Edit commands first; others reach their targets.
    Editor editor;
    controller.setTextEditFocus(&editor);
    chooseFromBar("Edit/Copy");
    // Save has tag 4, outside the Edit tags 8 to 15, so it goes past the editor although that
    // still has the focus.
    chooseFromBar("File/Save");
    EXPECT_EQ(editor.tags, (std::vector<int32>{11}));
    EXPECT_EQ(target.log, (std::vector<std::string>{"MenuSelect 4"}));
    // The editor is a local of this test and the controller must not keep pointing at it. With the
    // focus gone, the same Copy reaches its target with tag 11.
    controller.setTextEditFocus(nullptr);
    chooseFromBar("Edit/Copy");
    EXPECT_EQ(target.log.back(), "MenuSelect 11");

    // Command-S (Ctrl-S on this keyboard) through the shortcuts.
    target.log.clear();
    // The shortcut was set with a capital S and matches the small letter too. The modifiers have
    // to match exactly, so an added Shift finds nothing.
    EXPECT_TRUE(bar->performShortcut(UKeyCode('s', 0, UKeyCode::kCommand)));
    EXPECT_FALSE(bar->performShortcut(UKeyCode('s', 0, UKeyCode::kCommand | UKeyCode::kShift)));
    EXPECT_EQ(target.log, (std::vector<std::string>{"MenuSelect 4"}));
    // A native command of no item is left to the system.
    EXPECT_FALSE(bar->handleCommand(bar->getMenu(1)->getNativeMenuID(), 1));
}

TEST_F(UMenuBarTest, TheModalStateChangesTheMenusOnceAndGivesBackOnlyTheCommandsThatWereOn) {
    UMenuBar* bar = standardBar();
    UMenu* file = bar->getMenu(1);
    // Redraws of the bar are counted, because the return value is true for both calls and cannot
    // show that the second one did nothing.
    const int32 draws = plat::countMenuBarDraws();
    EXPECT_TRUE(bar->setModal(true));
    const int32 afterFirst = plat::countMenuBarDraws();
    EXPECT_GT(afterFirst, draws);
    EXPECT_TRUE(bar->setModal(true));
    EXPECT_EQ(plat::countMenuBarDraws(), afterFirst) << "the second call changes nothing";
    EXPECT_FALSE(file->isEnabled());
    EXPECT_FALSE(file->canSelect());
    EXPECT_FALSE(nativeOf(file)->enabled);
    EXPECT_FALSE(plat::isMenuCommandEnabled(plat::kCommandQuit));
    bar->setModal(false);
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(nativeOf(file)->enabled);
    EXPECT_TRUE(plat::isMenuCommandEnabled(plat::kCommandQuit));
    // Quit was on before the modal state and comes back. Preferences was off before it, so
    // switching on everything the state had switched off would be wrong here.
    EXPECT_FALSE(plat::isMenuCommandEnabled(plat::kCommandPreferences)) << "never on: no preferences item";
}

TEST_F(UMenuBarTest, TheApplicationMenuAndItsAboutText) {
    auto* bar = new UMenuBar;
    // A new bar has its application menu from the start, at index 0, even before it is installed.
    UMenu* application = bar->getApplicationMenu();
    ASSERT_EQ(bar->getMenu(0), application);
    EXPECT_STREQ(application->getTitle(), "\x14");
    EXPECT_EQ(application->findItemByTag(16)->getTitle(), std::string("About ..."));
    auto* tools = new UMenu("Tools");
    // Nothing may come before the application menu, so naming it as the place to insert puts the
    // menu last instead of failing.
    EXPECT_TRUE(bar->insertMenu(tools, application)) << "before the application menu: at the end";
    auto* help = new UMenu("Help");
    help->setName("Help");
    bar->insertMenu(help, tools);
    // The order is now application menu, Help, Tools. The search below ignores case.
    EXPECT_EQ(bar->getMenu(1), help);
    EXPECT_EQ(bar->findMenu("help"), help);
    bar->install(nullptr);
    // The help menu has a fixed native ID and takes none from the pool.
    EXPECT_EQ(nativeOf(help)->id, plat::kHelpMenuID);
    help->addCommand("Manual");
    EXPECT_EQ(rowTexts(nativeOf(help)), (std::vector<std::string>{"Manual"}));
    bar->removeMenu(help);
    EXPECT_FALSE(help->isAttached());
    // removeMenu hands the menu back to the test, which has to release it apart from the bar.
    help->release();
    bar->release();

    struct Case {
        const char* format;
        const char* name;
        std::string expected;
    };
    // The cases below keep a plain pointer into this string, so it must live as long as they do.
    const std::string longName(600, 'n');
    const Case cases[] = {
        {"About %s...", "Korvel", "About Korvel..."},
        {"About %s...", "100% %s %n", "About 100% %s %n..."},
        {"%d %s %s %n %%", "K", "%d K %s %n %"},
        {"No name", "K", "No name"},
        {"About %s...", longName.c_str(), "About " + longName.substr(0, 505)},
    };
    // The first %s takes the name, "%%" becomes a single percent sign, and other percent sequences
    // stay as text, as does anything in the name itself. The result is held to 511 bytes: "About "
    // takes 6 and leaves room for 505 letters of the long name, so its closing dots are lost.
    for (const Case& c : cases) {
        FString out;
        UMenuBar::formatAboutText(c.format, c.name, out);
        EXPECT_EQ(std::string(out.str()), c.expected) << c.format;
    }
    FString cut;
    // 510 letters and two characters of two bytes make 514 bytes. A cut at 511 would split the
    // first of those characters, so the text ends at 510.
    UMenuBar::formatAboutText("%s", (std::string(510, 'a') + "\xC3\xA9\xC3\xA9").c_str(), cut);
    EXPECT_EQ(std::string(cut.str()).size(), 510u) << "never inside a character";
}

// With six fixed items, the separator is item 6 and the entries begin at item 7. Windows beyond
// the tenth wait in the overflow and come in at the end of the list when an entry goes.
TEST_F(UMenuBarTest, TheWindowListTakesTenEntriesAndKeepsTheRestWaiting) {
    UMenuBar* bar = standardBar();
    UWindowsMenu* list = bar->getWindowsMenu();
    const int32 fixed = list->getFixedItems();
    EXPECT_EQ(fixed, 6);
    std::vector<UDocWindow*> made;
    for (int32 i = 0; i < 11; ++i)
        made.push_back(window(("W" + std::to_string(i)).c_str()));
    EXPECT_EQ(entries(bar).size(), 10u);
    EXPECT_TRUE(list->getItem(fixed)->isSeparator());
    ASSERT_EQ(list->getOverflow().getCount(), 1);
    EXPECT_EQ(list->getOverflow().at(0), made[10]);
    made[3]->close();
    EXPECT_EQ(entries(bar).size(), 10u);
    EXPECT_EQ(entries(bar).back(), "W10") << "the waiting window comes in";
    EXPECT_EQ(list->getOverflow().getCount(), 0);

    // A window that goes away without telling leaves nothing behind.
    auto* stray = new UDocWindow(URect(0, 0, 50, 50), 0, "stray");
    // Added by hand and never shown. The list is full again with W10, so this window has to wait.
    bar->addWindow(stray);
    EXPECT_TRUE(bar->listsWindow(stray));
    EXPECT_EQ(list->getOverflow().getCount(), 1);
    // Released without a close. Had the overflow kept it, closing W0 would bring in a window that
    // no longer exists; two closes must leave exactly 10 - 2 = 8 entries.
    stray->release();
    EXPECT_EQ(list->getOverflow().getCount(), 0);
    made[0]->close();
    made[1]->close();
    EXPECT_EQ(entries(bar).size(), 8u) << "nothing of it came back";

    for (UDocWindow* each : made)
        if (!each->isClosed()) each->close();
    EXPECT_TRUE(entries(bar).empty());
    EXPECT_EQ(list->countItems(), fixed) << "the separator goes with the last window";
}

// A window goes under its owner and not at the end, so Child comes before B although it was made
// later. Each level of ownership adds two spaces, and a rename keeps them.
TEST_F(UMenuBarTest, OwnedWindowsAreIndentedUnderTheirOwners) {
    UMenuBar* bar = standardBar();
    UDocWindow* a = window("A");
    UDocWindow* b = window("B");
    UDocWindow* child = window("Child", a);
    window("Grandchild", child);
    EXPECT_EQ(entries(bar), (std::vector<std::string>{"A", "  Child", "    Grandchild", "B"}));
    child->setName("Renamed");
    EXPECT_EQ(entries(bar)[1], "  Renamed");
    b->close();
    EXPECT_EQ(entries(bar).size(), 3u);
}

TEST_F(UMenuBarTest, CloseAllAsksEveryWindowAndTheAllCommandsReachTheOverflowToo) {
    UMenuBar* bar = standardBar();
    std::vector<UDocWindow*> made;
    // Two more than the list takes, so W10 and W11 can be reached only through the overflow.
    for (int32 i = 0; i < 12; ++i)
        made.push_back(window(("W" + std::to_string(i)).c_str()));
    EXPECT_EQ(select(bar, UMenuBar::kTagMinimizeAll), 1);
    for (UDocWindow* each : made)
        EXPECT_TRUE(each->isMinimized());
    select(bar, UMenuBar::kTagRestoreAll);
    for (UDocWindow* each : made)
        EXPECT_FALSE(each->isMinimized());

    // One window refuses to close.
    ControlRecorder refusing;
    refusing.answer = -1;
    // The recorder answers -1 to the close request, which keeps W1 open while the others go. The
    // window was asked once and not again after refusing.
    made[1]->setController(&refusing);
    select(bar, UMenuBar::kTagCloseAll);
    EXPECT_EQ(entries(bar), (std::vector<std::string>{"W1"}));
    EXPECT_EQ(refusing.count("message MsgCloseRequest"), 1);
    // Removes the refusal, so the next Close All succeeds, and frees the window from a recorder
    // that is local to this test.
    made[1]->setController(nullptr);
    select(bar, UMenuBar::kTagCloseAll);
    EXPECT_TRUE(entries(bar).empty());

    // The record of calls is shared by all bars, so entries from before are dropped.
    UMenuBar::windowsBrowserCalls().clear();
    std::string shown;
    // Runs inside the modal loop and is what ends it: it notes the dialog's class and closes it,
    // or quits the loop when no modal window is in front. Without it, the select below would wait
    // for a user.
    plat::setModalLoopHook([&](plat::WindowRef native) {
        UWindow* front = UDesktop::getDesktop()->getFrontModalWindow();
        if (front) shown = front->getClassName();
        if (front)
            front->close();
        else
            plat::quitAppModalLoop(native);
    });
    select(bar, UMenuBar::kTagWindows);
    // The hook captures locals by reference, so it must not stay installed past them.
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(UMenuBar::windowsBrowserCalls(), std::vector<int32>{0});
    EXPECT_EQ(shown, "GWindowsBrowserDialog");
    auto* plain = new UMenuBar;
    EXPECT_EQ(select(plain, UMenuBar::kTagCloseAll), -1) << "no window list";
    plain->release();
}

TEST_F(UMenuBarTest, CommandItemsFollowTheirCommands) {
    // The manager is global, so the handler, the command and the flags changed here have to be put
    // back before the test ends.
    GCommandManager& manager = GCommandManager::global();
    manager.addCommandKey("Tests", "Shuffle", UKeyCode('h', 0, UKeyCode::kCommand));
    MessageLog handler;
    manager.addHandler(&handler);
    auto* menu = new UMenu("Tests");
    // Without a title the item takes the command's name, and the index -1 appends it. The key was
    // registered as a small h and comes back as H.
    UCommandMenuItem* item = menu->addCommandItem("Tests", "Shuffle", nullptr, -1, 3);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getTitle(), "Shuffle");
    EXPECT_TRUE(item->getTarget()->isKindOf("GCommand"));
    EXPECT_EQ(item->getTag(), 3);
    UKeyCode key;
    ASSERT_TRUE(item->getShortcut(key));
    EXPECT_EQ(key.character, 'H');
    EXPECT_EQ(key.modifiers, UKeyCode::kCommand);
    EXPECT_FALSE(item->getFlags() & UMenuItem::kNeverHidden);

    handler.onNotify = [](FMessage*) {};
    EXPECT_TRUE(item->canSelect()) << "a handler interprets it";
    item->select();
    EXPECT_NE(std::find(handler.names.begin(), handler.names.end(), "Interpret"), handler.names.end());
    // A title given here wins over the command's name, and index 0 puts the item first. Unlike the
    // command made by the test, this one is marked as never hidden.
    UCommandMenuItem* standard = menu->addCommandItem("File", "Save", "Keep", 0);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(menu->getItem(0), standard);
    EXPECT_STREQ(standard->getTitle(), "Keep");
    EXPECT_TRUE(standard->getFlags() & UMenuItem::kNeverHidden);

    // A manager that makes no new commands gets no item.
    const uint32 flags = manager.getFlags();
    manager.setFlags(flags | GCommandManager::kRefuseCommands);
    EXPECT_EQ(menu->addCommandItem("Tests", "Never", nullptr, -1), nullptr);
    // The shorter form on the interface has to refuse in the same way. The count of 2 below shows
    // that neither attempt left an item behind.
    EXPECT_EQ(static_cast<IMenu*>(menu)->addCommandItem("Tests", "Never", -1), nullptr);
    manager.setFlags(flags);
    EXPECT_EQ(menu->countItems(), 2);
    // The handler is a local, so the global manager has to forget it before it goes out of scope.
    manager.removeHandler(&handler);
    manager.removeCommand("Tests", "Shuffle");
    menu->release();
}

// popup has to hold the target from the opening of the menu until the choice is delivered. The
// handler gives up the last outside reference in between; afterwards the flag shows that the
// target was not kept longer than needed.
TEST_F(UMenuBarTest, ATargetReleasedWhileItsPopupIsOpenStillHearsTheChoice) {
    bool gone = false;
    auto* mortal = new MortalTarget(gone);
    auto* menu = new UMenu("Pop");
    menu->addCommand("Go", 1, mortal);
    // The native menu must exist already, since the handler below is installed on it before the
    // pop-up opens.
    menu->attachPlatform();
    // The menu opens, and meanwhile the last holder of the target lets it go.
    plat::menuTarget(nativeOf(menu))
        .install({{plat::kClassMenu, plat::kMenuOpening}}, [&](plat::HandlerCall&, plat::Event&) {
            if (mortal) mortal->release();
            // Lets the opening go on as if this handler were not there.
            return plat::kEventNotHandled;
        });
    plat::pushMenuChoice("Go");
    EXPECT_EQ(menu->popup(0, 0, -1, nullptr, UMenu::kNoTag, nullptr), 0);
    EXPECT_TRUE(gone) << "released once the choice reached it";
    // The item still points at the target that is gone, so the pointer is cleared before the menu
    // is released.
    menu->getItem(0)->setTarget(nullptr, false);
    mortal = nullptr;
    menu->release();
}

class UMenuBarModeTest : public ControllerFixture {
protected:
    // Mode 1 is a matter of the controller, so it is chosen when the base fixture is built.
    UMenuBarModeTest() : ControllerFixture(1) {
        plat::resetMenus();
        UPlatformMenu::setFactory(UMacPlatformMenu::create);
    }
    ~UMenuBarModeTest() override { plat::resetMenus(); }
};

TEST_F(UMenuBarModeTest, InModeOneTheEntriesAreNotIndentedAndTheBrowserIsAWindow) {
    auto* owner = new UDocWindow(URect(100, 100, 300, 300), 0, "owner");
    auto* bar = new UMenuBar;
    bar->createWindowsMenu();
    // In this mode the bar belongs to a window and not to the controller, so it is installed for
    // that window.
    owner->setMenuBar(bar);
    bar->install(owner);
    auto* owned = new UDocWindow(URect(100, 100, 200, 200), 0, "owned");
    owner->addOwnedWindow(owned);
    UMenuItem* entry = bar->getWindowsMenu()->findItemByTag(UMenuBar::kTagWindowEntry);
    ASSERT_NE(entry, nullptr);
    // Under the controller's own bar, an owned window would be indented by two spaces.
    EXPECT_STREQ(entry->getTitle(), "owned");
    UMenuBar::windowsBrowserCalls().clear();
    FMessage message("MenuSelect");
    message.setInt("Tag", UMenuBar::kTagWindows);
    bar->notify(&message);
    // The browser notes 1 here, where the bar of the controller in the other fixture notes 0 and
    // runs a modal dialog.
    EXPECT_EQ(UMenuBar::windowsBrowserCalls(), std::vector<int32>{1});
    owned->close();
    owner->close();
}

class UMenuBarPluginTest : public ControllerFixture {
protected:
    UMenuBarPluginTest() : ControllerFixture(UController::kPluginMode) {
        plat::resetMenus();
        UPlatformMenu::setFactory(UMacPlatformMenu::create);
    }
    ~UMenuBarPluginTest() override { plat::resetMenus(); }
};

TEST_F(UMenuBarPluginTest, InsideAHostMenuIDsCannotCollideWithTheHostsMenus) {
    // Takes ID 128 directly from the platform, as a host program would, without the framework's
    // pool knowing of it.
    plat::MenuRef hosts = plat::createNewMenu(128, 0);
    auto* menu = new UMenu("Mine");
    menu->addCommand("One");
    menu->attachPlatform();
    // The pool has to see that 128 is taken and move on to 129.
    EXPECT_EQ(nativeOf(menu)->id, 129);
    menu->release();
    plat::disposeMenu(hosts);
}

} // namespace
