/*
 * Exercises the command manager where it meets menus, macros and the key editor dialog. The
 * shortcut tests bind keys through the manager, hang items of the same command into menu bars, and
 * read each item's shortcut back as text. Changes of binding are followed by updateMenuShortcuts
 * before the items are read, whereas setMenuShortcut works on one command's items directly. The
 * macro and dialog tests check what the manager hands out while a feature is off or a template is
 * absent.
 */
#include "framework/edit/GCommandManager.h"

#include "KeyCommandTestSupport.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "platform/PlatWindows.h"
#include "framework/ui/application/UDocWindow.h"

namespace {

constexpr uint8 kCommand = UKeyCode::kCommand;

// A null item, an item without a shortcut and a key that yields no text all give an empty string,
// so that result does not tell them apart.
std::string shortcutOf(UMenuItem* item) {
    UKeyCode key;
    if (!item || !item->getShortcut(key)) return "";
    FString text;
    key.toString(text, false);
    return text.str() ? text.str() : "";
}

class GCommandMenusTest : public CommandFixture {
protected:
    void TearDown() override {
        // The bar and the windows go first, while the state of the base fixture is still there.
        controller.setMenuBar(nullptr);
        if (UDesktop* desktop = UDesktop::getDesktop()) desktop->closeAllForQuit();
        CommandFixture::TearDown();
    }
    // An item of the command in a new menu of the bar; nested adds that many sub-menu levels.
    UMenuItem* addItem(UMenuBar* bar, const char* category, const char* name, int32 nested = 0) {
        // With nested 0 the item sits directly in "Top"; with 3 the path is Top, Sub, Sub, Sub,
        // item.
        auto* menu = new UMenu("Top");
        bar->addMenu(menu);
        for (int32 i = 0; i < nested; i++) {
            auto* sub = new UMenu("Sub");
            menu->addItem(sub);
            menu = sub;
        }
        return menu->addCommand(name, 0, manager().findOrCreateCommand(category, name, nullptr));
    }
};

} // namespace

TEST_F(GCommandMenusTest, ItemsAnywhereShowTheKeyBoundLast) {
    auto* bar = new UMenuBar;
    controller.setMenuBar(bar);
    // Command+D is bound first, then virtual key 44, which is displayed as F5 and has to win.
    manager().addCommandKey("Zone", "Duplicate", UKeyCode('d', 0, kCommand));
    manager().addKeyCommand("Zone", "Duplicate", UKeyCode(0, 44, 0));
    UMenuItem* top = addItem(bar, "Zone", "Duplicate");
    UMenuItem* deep = addItem(bar, "Zone", "Duplicate", 3);

    // A document window carries its own bar, apart from the controller's, so the update has to
    // reach the windows as well.
    auto* window = new UDocWindow(URect(0, 0, 100, 100), 0, "doc");
    auto* windowBar = new UMenuBar;
    window->setMenuBar(windowBar);
    UMenuItem* own = addItem(windowBar, "Zone", "Duplicate", 1);

    manager().updateMenuShortcuts();
    for (UMenuItem* item : {top, deep, own})
        EXPECT_EQ(shortcutOf(item), "F5");

    // A command that lost its last binding loses its shortcut.
    manager().removeKeyCommands("Zone", "Duplicate");
    manager().updateMenuShortcuts();
    for (UMenuItem* item : {top, deep, own})
        EXPECT_EQ(shortcutOf(item), "");

    // One command's items take a key directly, upper-cased.
    manager().setMenuShortcut(manager().findCommand("Zone", "Duplicate"), UKeyCode('k', 0, kCommand));
    // No update is called in between; the item three levels down already has the new key.
    EXPECT_EQ(shortcutOf(deep), "Command+K");
    UKeyCode shown;
    ASSERT_TRUE(own->getShortcut(shown));
    EXPECT_EQ(shown.character, 'K');
}

TEST_F(GCommandMenusTest, ARenamedCommandsItemKeepsItsShortcut) {
    auto* bar = new UMenuBar;
    controller.setMenuBar(bar);
    manager().addCommandKey("Zone", "Old", UKeyCode('r', 0, kCommand));
    UMenuItem* item = addItem(bar, "Zone", "Old");
    manager().updateMenuShortcuts();
    // Read before and after an update: the rename must neither strip the item's shortcut nor lose
    // the binding.
    manager().renameCommand("Zone", "Old", "New");
    EXPECT_EQ(shortcutOf(item), "Command+R");
    manager().updateMenuShortcuts();
    EXPECT_EQ(shortcutOf(item), "Command+R");
}

TEST_F(GCommandMenusTest, MacrosAreMadeOnlyWhileMacrosAreOn) {
    EXPECT_EQ(manager().createMacroMenu(), nullptr);
    EXPECT_EQ(manager().createMacro("M", static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(manager().createMacro("M", UKeyCode(0, 41, 0)), nullptr);
    // The answer is the previous state: false here, true when macros are switched off at the end.
    EXPECT_FALSE(manager().setMacrosEnabled(true));

    UMenu* menu = manager().createMacroMenu();
    ASSERT_NE(menu, nullptr);
    GMacroCommand* macro = manager().createMacro("M", static_cast<const char*>(nullptr));
    ASSERT_NE(macro, nullptr);
    // The name identifies a macro, so another title or a key gives back the same object and the
    // menu gets a single item.
    EXPECT_EQ(manager().createMacro("M", "Other title"), macro);
    EXPECT_EQ(manager().createMacro("M", UKeyCode(0, 41, 0)), macro);
    manager().updateMacroMenus();
    ASSERT_EQ(menu->countItems(), 1);
    EXPECT_EQ(shortcutOf(menu->getItem(0)), "F2");
    EXPECT_EQ(menu->getItem(0)->getTag(), -1);

    // A plain command of category "Macro" is no macro: the title form refuses it, the key form
    // gives it the key.
    manager().findOrCreateCommand("Macro", "Plain", nullptr);
    EXPECT_EQ(manager().createMacro("Plain", static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(manager().createMacro("Plain", UKeyCode(0, 42, 0)), manager().findCommand("Macro", "Plain"));
    EXPECT_NE(manager().findKeyCommandByKey(UKeyCode(0, 42, 0)), nullptr);
    EXPECT_EQ(manager().findCommand("Macro", "Plain")->countKeys(), 1);

    EXPECT_TRUE(manager().setMacrosEnabled(false));
    manager().fillMacroMenu(menu);
    EXPECT_EQ(menu->countItems(), 0);
    // The manager lets go of the menu before the test drops its reference, so no later macro
    // update can reach a released menu.
    manager().removeMacroMenu(menu);
    menu->release();
}

TEST_F(GCommandMenusTest, TheFlagOpensNothingAndWithoutATemplateTheClassicDialogOpens) {
    std::vector<std::string> opened;
    // Notes the class of the front modal window and ends the loop, which lets openKeyCommandEditor
    // return without user input.
    plat::setModalLoopHook([&](plat::WindowRef loop) {
        UWindow* front = UDesktop::getDesktop()->getFrontModalWindow();
        opened.push_back(front ? front->getClassName() : "");
        plat::quitAppModalLoop(loop);
    });
    EXPECT_EQ(manager().openKeyCommandEditor(true), 0);
    EXPECT_TRUE(opened.empty());
    // No skin holds the "KeyCommands" template here.
    EXPECT_EQ(manager().openKeyCommandEditor(false), 0);
    // The hook captures opened by reference, so it must not outlive that vector.
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"GCommandEditor"}));
    EXPECT_EQ(UDesktop::getDesktop()->countWindows(), 0) << "the dialog is gone after its run";
}
