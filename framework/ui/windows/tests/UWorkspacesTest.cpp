/*
 * Checks the window manager's workspaces through each way in: direct calls, messages carrying an
 * action or a menu tag, chosen menu items, and key events sent through the native queue. Most
 * tests start from makeWorkspaces and then look at the active index, the lock state or the menus.
 * The manager is one shared object, so the fixture turns workspaces on and off around each test,
 * and a test that changes another of its settings puts it back. Menus and workspaces may be
 * rebuilt or replaced by an operation, so the tests fetch items and workspaces again afterwards.
 */
#include "framework/ui/windows/tests/WindowManagerTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GApplication.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/windows/UWindowManagerPanel.h"
#include "platform/PlatEditField.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"

namespace {

class UWorkspacesTest : public DesktopFixture {
protected:
    // Runs after the base constructor, so a controller and desktop already exist when workspaces
    // are enabled.
    UWorkspacesTest() {
        UWindowManager::enableWindowManager(true);
        manager->enableWorkspaces();
    }
    // Runs before the base destructor closes windows and turns the window manager off. Some tests
    // have disabled workspaces themselves by then, so a second call must do no harm.
    ~UWorkspacesTest() override { manager->disableWorkspaces(); }

    // n workspaces named W1.., the first active.
    void makeWorkspaces(int32 n) {
        // Names count from 1 while indices count from 0: W1 is workspace 0. The workspaces hold no
        // arrangement yet, so activating one leaves the open windows alone.
        for (int32 i = 0; i < n; ++i) {
            auto* workspace = new UWindowLayout;
            workspace->setName(("W" + std::to_string(i + 1)).c_str());
            workspace->setWorkspace(true);
            manager->getWorkspaces().add(workspace);
        }
        manager->setActiveWorkspace(manager->getWorkspace(0));
    }
    // Sends an action to the manager the way the command manager does. The answer is 1 when the
    // action was taken, 0 when it is not the manager's or workspaces are off, and -1 when the
    // message holds no action.
    int32 interpret(const char* category, const char* name) {
        auto* action = new GAction(category, name);
        FMessage message(GCommandManager::kInterpret);
        message.setObject(GAction::kActionArgument, action, 1);
        return manager->notify(&message);
    }
    // Imitates a chosen menu item by its tag. The answer is 1 while workspaces are enabled, even
    // for a tag without operation, and -1 once they are disabled.
    int32 select(int32 tag) {
        FMessage message(UCommandMenuItem::kSelectMessage);
        message.setInt(UCommandMenuItem::kTagArgument, tag);
        return manager->notify(&message);
    }
    // An item without title becomes an empty string, so that positions in the result match the
    // item positions in the menu.
    static std::vector<std::string> titles(UMenu* menu) {
        std::vector<std::string> out;
        for (int32 i = 0; i < menu->countItems(); ++i)
            out.push_back(menu->getItem(i)->getTitle() ? menu->getItem(i)->getTitle() : "");
        return out;
    }
    static UPoint topLeft(UWindow* window) {
        UPoint at;
        window->getPosition(at);
        return at;
    }

    UCarbonEventHandler handler;
    KindFactory documents{"Documents", false};
};

TEST_F(UWorkspacesTest, ActivatingLeavingAndLockingFollowTheirRules) {
    makeWorkspaces(2);
    UWindow* window = documents.open(URect(100, 100, 300, 200));
    UWindowLayout* first = manager->getWorkspace(0);
    // An ID that differs from the default shows below that the replacement takes it over.
    first->setId(5);

    EXPECT_FALSE(manager->activateWorkspace(0)) << "the active one, unlocked";
    EXPECT_EQ(manager->getWorkspace(0), first) << "nothing captured";
    // There are two workspaces, so index 2 is just past the end.
    EXPECT_FALSE(manager->activateWorkspace(2));

    // Leaving replaces the active workspace by a new object holding the arrangement.
    ASSERT_TRUE(manager->activateWorkspace(1));
    // The manager has put another object in this place. From here on first serves only as an
    // address to compare with and must not be dereferenced, since it may be gone.
    UWindowLayout* left = manager->getWorkspace(0);
    EXPECT_NE(left, first);
    EXPECT_STREQ(left->getName().str(), "W1");
    EXPECT_EQ(left->getId(), 5);
    EXPECT_EQ(left->getStateCount(), 1);
    EXPECT_TRUE(left->isWorkspace());
    EXPECT_EQ(left->getScreenWidth(), 1920) << "a workspace capture records the desktop";
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 1);
    EXPECT_TRUE(isOpen(window)) << "the new workspace has no content";
    EXPECT_FALSE(manager->isDirty());

    // Locking the active workspace captures; a locked one is re-applied when activated again.
    ASSERT_TRUE(manager->toggleWorkspaceLock(1));
    UWindowLayout* locked = manager->getWorkspace(1);
    EXPECT_TRUE(locked->isLocked());
    EXPECT_EQ(locked->getStateCount(), 1);
    EXPECT_EQ(manager->getActiveWorkspace(), locked);
    window->setPosition(UPoint(500, 500));
    // Unlike the unlocked case at the start of the test, activating the active workspace succeeds
    // here, because a locked arrangement is there to be applied again.
    ASSERT_TRUE(manager->activateWorkspace(1));
    // Reads the window from the plane and not through the old pointer, as a restore may close a
    // window and make it again.
    EXPECT_EQ(topLeft(plane(false).front()), UPoint(100, 100)) << "restored again";
    // Leaving a locked workspace keeps its arrangement.
    ASSERT_TRUE(manager->activateWorkspace(0));
    EXPECT_EQ(manager->getWorkspace(1), locked);
    // Locking another workspace captures nothing.
    UWindowLayout* other = manager->getWorkspace(1);
    // Workspace 0 is active now, so both toggles on workspace 1 only change its flag and the
    // object stays the same.
    ASSERT_TRUE(manager->toggleWorkspaceLock(1));
    EXPECT_FALSE(other->isLocked());
    ASSERT_TRUE(manager->toggleWorkspaceLock(1));
    EXPECT_EQ(manager->getWorkspace(1), other);
    EXPECT_TRUE(other->isLocked());
    EXPECT_FALSE(manager->toggleWorkspaceLock(7));
    EXPECT_FALSE(manager->removeWorkspace(0)) << "the active workspace stays";
    EXPECT_TRUE(manager->removeWorkspace(1));
    EXPECT_EQ(manager->getWorkspaceCount(), 1);
}

TEST_F(UWorkspacesTest, SelectingALockedLayoutLocksTheActiveWorkspace) {
    makeWorkspaces(1);
    documents.open(URect(100, 100, 300, 200));
    ASSERT_EQ(manager->newLayout(false), 0);
    EXPECT_STREQ(manager->getLayoutName(0), "Layout 1");
    EXPECT_EQ(manager->getCurrentLayoutIndex(), 0);
    manager->toggleLayoutLock(0);
    manager->getLayout(0)->setId(9);
    // Replaces the active workspace by a copy of the layout. The copy takes the layout's lock and
    // ID but keeps the workspace's name, so the result is a locked W1 with ID 9.
    ASSERT_TRUE(manager->selectLayout(0));
    UWindowLayout* active = manager->getActiveWorkspace();
    EXPECT_TRUE(active->isLocked());
    EXPECT_TRUE(active->isWorkspace());
    EXPECT_STREQ(active->getName().str(), "W1");
    EXPECT_EQ(active->getId(), 9) << "the copy keeps the layout's ID";
    EXPECT_FALSE(manager->selectLayout(1));

    // Appends an ordinary layout made from the workspace, at index 1. The call below goes the
    // other way and appends a workspace made from that layout.
    EXPECT_TRUE(manager->layoutFromWorkspace(0));
    EXPECT_EQ(manager->getLayoutCount(), 2);
    EXPECT_FALSE(manager->getLayout(1)->isWorkspace());
    EXPECT_TRUE(manager->workspaceFromLayout(1));
    EXPECT_EQ(manager->getWorkspaceCount(), 2);
    // Layout 0 was the current one, so removing it must also clear the current layout.
    EXPECT_TRUE(manager->removeLayout(0));
    EXPECT_EQ(manager->getCurrentLayout(), nullptr);
}

TEST_F(UWorkspacesTest, NewWorkspacesAndLayoutsAreNamedAndNumbered) {
    makeWorkspaces(3);
    // Returns the index of the new workspace, 3, while its name counts from 1 and reads "Workspace
    // 4". The new workspace becomes active and the manager is marked as changed.
    EXPECT_EQ(manager->newWorkspace(false), 3);
    EXPECT_STREQ(manager->getWorkspaceName(3), "Workspace 4");
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 3);
    EXPECT_TRUE(manager->isDirty());
    // Layouts are numbered on their own, so the first one is "Layout 1" despite the four
    // workspaces.
    EXPECT_EQ(manager->newLayout(false), 0);
    EXPECT_STREQ(manager->getLayoutName(0), "Layout 1");
    EXPECT_STREQ(manager->getLayoutName(3), "Not found");
    EXPECT_TRUE(manager->renameWorkspace(0, "Mixing"));
    EXPECT_TRUE(manager->setWorkspaceID(0, 4));
    EXPECT_FALSE(manager->setWorkspaceID(9, 4));
    // The second argument selects the list to search: true for workspaces, false for layouts. No
    // layout has ID 4, hence -1.
    EXPECT_EQ(manager->findIndexByID(4, true), 0);
    EXPECT_EQ(manager->findIndexByID(4, false), -1);
}

TEST_F(UWorkspacesTest, TheWorkspacesMenuListsNineThenMoreAndMarksLockedOnes) {
    makeWorkspaces(12);
    UMenu* menu = manager->createWorkspacesMenu();
    const auto items = titles(menu);
    // Three commands, a separator, nine workspaces and "More..." make 14 items. Workspaces 10 to
    // 12 are reached only through the last one.
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0], "Lock Active Workspace");
    EXPECT_EQ(items[1], "New Workspace");
    EXPECT_EQ(items[2], "Organize...");
    EXPECT_EQ(items[3], "~-~");
    EXPECT_EQ(items[4], "(1) - W1");
    EXPECT_EQ(items[12], "(9) - W9");
    EXPECT_EQ(items[13], "More...");
    EXPECT_EQ(menu->getItem(13)->getTag(), UWindowManager::kTagOrganizeMore);
    EXPECT_TRUE(menu->getItem(4)->isChecked());
    // Item 6 is W3, workspace index 2. Tags of workspace items are 1026 plus the index, so this is
    // 1028.
    EXPECT_EQ(menu->getItem(6)->getTag(), 1028);

    // A document window with its own bar shows the workspace in its "Window" menu.
    auto* window = new UDocWindow(URect(10, 40, 210, 140), UWindow::kNoTitleBar, "bar");
    auto* bar = new UMenuBar;
    // The bar's "Window" menu brings a workspaces menu of its own, which is why two are registered
    // further down.
    bar->createWindowsMenu();
    window->setMenuBar(bar);
    window->show();
    // Locks a workspace that is not active, then activates it. The dot after the number marks the
    // lock, both in the item and in the title of the "Window" menu.
    manager->toggleWorkspaceLock(2);
    ASSERT_TRUE(manager->activateWorkspace(2));
    EXPECT_EQ(titles(menu)[6], "(3.) - W3");
    EXPECT_STREQ(bar->getWindowsMenu()->getTitle(), "Window (3.)");
    EXPECT_EQ(titles(menu)[0], "Unlock Active Workspace");
    // Empties and disables the menus but leaves them registered; each is dropped only by
    // removeMenu or when its owner goes.
    manager->disableWorkspaces();
    EXPECT_STREQ(bar->getWindowsMenu()->getTitle(), "Window");
    EXPECT_EQ(menu->countItems(), 0);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(manager->getWorkspaceMenuCount(), 2) << "this one and the window menu's own";
    manager->removeMenu(menu);
    EXPECT_EQ(manager->getWorkspaceMenuCount(), 1);
    menu->release();
    // Closing the window takes its menu bar along, so bar must not be used after this.
    window->close();
    EXPECT_EQ(manager->getWorkspaceMenuCount(), 0) << "the window menu's went with its bar";
}

TEST_F(UWorkspacesTest, TheWindowMenuHoldsTheWorkspacesMenuWhoseItemsPerformTheirCommands) {
    // Declared before the menu bar and alive for the whole test; messages addressed to it are
    // cancelled at the end.
    GApplication application(0, "Workspaces", false);
    makeWorkspaces(3);
    auto* bar = new UMenuBar;
    ASSERT_TRUE(bar->createWindowsMenu());
    UMenu* windows = bar->getWindowsMenu();
    UMenu* workspaces = nullptr;
    // The workspaces menu is recognized as the item of the "Window" menu that has a submenu.
    for (int32 i = 0; i < windows->countItems(); ++i)
        if (UMenu* sub = windows->getItem(i)->getSubMenu()) workspaces = sub;
    ASSERT_NE(workspaces, nullptr) << "window management is on";
    EXPECT_STREQ(workspaces->getTitle(), "Workspaces");
    EXPECT_EQ(windows->getItem(windows->countItems() - 1)->getTag(), UMenuBar::kTagWindows) << "before Windows...";
    EXPECT_EQ(titles(workspaces)[5], "(2) - W2");

    // Each item is bound to its command, shows the command's key and performs it when chosen.
    const struct {
        // Positions follow the menu's layout: commands at 0 to 2, the separator at 3, W1 at 4, so
        // item 5 is W2 and is bound to "Workspace 2".
        int32 item;
        const char* name;
    } rows[] = {{0, "Lock/Unlock Active Workspace"}, {1, "New"}, {2, "Organize"}, {5, "Workspace 2"}};
    for (const auto& row : rows) {
        auto* command = dynamic_cast<GCommand*>(workspaces->getItem(row.item)->getTarget());
        ASSERT_NE(command, nullptr) << row.name;
        EXPECT_STREQ(command->getCategory().str(), "Workspaces");
        EXPECT_STREQ(command->getName().str(), row.name);
    }
    UKeyCode key;
    ASSERT_TRUE(workspaces->getItem(6)->getShortcut(key));
    // The key of "Workspace n" is 24 + n, so W3 at item 6 shows 27.
    EXPECT_EQ(key.virtualKey, 27) << "Pad3";
    EXPECT_EQ(key.modifiers, UKeyCode::kOption);
    workspaces->getItem(6)->select();
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 2) << "chosen from the menu, performed as the action";
    ASSERT_TRUE(workspaces->getItem(0)->isEnabled());
    // The manager rebuilt the menu: the lock item is its first one again.
    workspaces->getItem(0)->select();
    EXPECT_TRUE(manager->getActiveWorkspace()->isLocked());
    bar->release();
    EXPECT_EQ(manager->getWorkspaceMenuCount(), 0);
    // The application object is local to this test, so messages still waiting for it are removed
    // before it is destroyed.
    FMessenger::instance->cancelMessages(static_cast<CmObject*>(&application), nullptr);
}

// With layout IDs in use, the number in "Workspace n" is matched against the ID and not the
// position: "Workspace 7" activates index 1, which has ID 7. An ID that no workspace has is still
// answered with 1 but changes nothing.
TEST_F(UWorkspacesTest, WithIDsOnWorkspacesAnswerTheirKeyCommands) {
    makeWorkspaces(3);
    manager->setWorkspaceID(1, 7);
    manager->setWorkspaceID(2, 12);
    manager->setUseLayoutIDs(true);
    EXPECT_EQ(interpret("Workspaces", "Workspace 7"), 1);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 1);
    EXPECT_EQ(interpret("Workspaces", "Workspace 8"), 1);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 1) << "no workspace has ID 8";

    UMenu* menu = manager->createWorkspacesMenu();
    UKeyCode key;
    EXPECT_TRUE(menu->getItem(5)->getShortcut(key)) << "ID 7 shows its key";
    // The key follows the ID as well: 24 + 7 = 31.
    EXPECT_EQ(key.virtualKey, 31);
    EXPECT_EQ(key.modifiers, UKeyCode::kOption);
    // Item 4 has no ID and item 6 has 12. Number keys exist only for 1 to 9, so neither may show
    // one.
    for (int32 item : {4, 6}) {
        UKeyCode none;
        // Accepts both ways of having no shortcut: a false answer, or a key code of 0.
        EXPECT_FALSE(menu->getItem(item)->getShortcut(none) && none.virtualKey) << "IDs -1 and 12 get none";
    }
    // The manager still lists the menu, so it is taken off before the last reference is given up.
    manager->removeMenu(menu);
    menu->release();
    // This is a setting of the shared manager that the fixture does not reset.
    manager->setUseLayoutIDs(false);
}

TEST_F(UWorkspacesTest, ActionsAndMenuTagsReachTheirOperations) {
    makeWorkspaces(3);
    // The rows run in order and the active index carries over. A missing, unreadable or unused
    // number is answered with 1 and changes nothing, so the index stays 0 until "Workspace 3" sets
    // it to 2. Only a foreign category is answered with 0.
    const struct {
        const char* category;
        const char* name;
        int32 answer, active;
    } actions[] = {
        {"Workspaces", "Workspace 0", 1, 0}, {"Workspaces", "Workspace", 1, 0},   {"Workspaces", "Workspace x", 1, 0},
        {"Workspaces", "Workspace 3", 1, 2}, {"Workspaces", "Workspace 9", 1, 2}, {"Other", "Workspace 1", 0, 2},
        {"Window Layout", "Layout 0", 1, 2},
    };
    for (const auto& a : actions) {
        EXPECT_EQ(interpret(a.category, a.name), a.answer) << a.name;
        EXPECT_EQ(manager->getActiveWorkspaceIndex(), a.active) << a.name;
    }
    FMessage bare(GCommandManager::kInterpret);
    EXPECT_EQ(manager->notify(&bare), -1) << "no action";
    // 1026 is the tag of the first workspace, so index 0 becomes active again.
    EXPECT_EQ(select(1026), 1);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
    // The tag of the lock command, which acts on whichever workspace is active.
    EXPECT_EQ(select(2048), 1);
    EXPECT_TRUE(manager->getActiveWorkspace()->isLocked());
    EXPECT_EQ(select(77), 1) << "tags without operation are taken";

    manager->disableWorkspaces();
    EXPECT_EQ(select(1027), -1);
    EXPECT_EQ(interpret("Workspaces", "Workspace 2"), 0);
    UWindowManager::enableWindowManager(false);
    EXPECT_EQ(select(1027), -1);
    UWindowManager::enableWindowManager(true);
}

TEST_F(UWorkspacesTest, TheKeyCommandsAreTheTwelveOfTheTable) {
    const GKeyCommandEntry* table = UWindowManager::getKeyCommandTable();
    EXPECT_STREQ(table[0].name, "New");
    EXPECT_EQ(table[0].key.virtualKey, 24);
    EXPECT_EQ(table[0].key.modifiers, UKeyCode::kCommand);
    EXPECT_EQ(table[1].key.modifiers, UKeyCode::kOption);
    EXPECT_EQ(table[2].key.character, 'W');
    // The first three entries are commands and the rest are the numbered workspaces. Entry 3 is
    // "Workspace 1" with key 25, entry 5 is "Workspace 3" with key 27.
    for (int32 i = 3; i < UWindowManager::kKeyCommandCount; ++i) {
        EXPECT_EQ(table[i].key.virtualKey, 22 + i) << i;
        EXPECT_EQ("Workspace " + std::to_string(i - 2), table[i].name);
        EXPECT_NE(GCommandManager::global().findCommand("Workspaces", table[i].name), nullptr);
    }
}

TEST_F(UWorkspacesTest, OptionPad1TypedInAWindowActivatesTheFirstWorkspace) {
    makeWorkspaces(2);
    // Moves away from workspace 0, so that the key has something to change.
    manager->activateWorkspace(1);
    auto* window = new UDocWindow(URect(10, 40, 210, 140), UWindow::kNoTitleBar, "keys");
    window->show();
    plat::EventRef down = plat::inject::keyDown(0x53, '1', plat::kModOption);
    // An injected key event is aimed at the window explicitly, so that it takes the path of a key
    // typed there.
    down->setDestination(plat::windowTarget(static_cast<plat::WindowRef>(window->getNativeWindow())));
    plat::inject::keyUp(0x53, '1', plat::kModOption)
        ->setDestination(plat::windowTarget(static_cast<plat::WindowRef>(window->getNativeWindow())));
    // Plays the part of the event loop: takes events until the queue is empty and hands each to
    // the dispatcher, which leads to the handlers.
    while (plat::EventRef event = plat::mainQueue().receive({}, 0, true))
        plat::dispatcherTarget().send(*event);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
}

// The key is sent without modifiers. A focused text field must get it first; only a window that
// has no use for it lets it reach the "Organize" command.
TEST_F(UWorkspacesTest, ABareWTypedIntoATextFieldStaysInTheFieldAndElsewhereOrganizes) {
    auto* window = new UDocWindow(URect(10, 40, 210, 140), UWindow::kNoTitleBar, "typing");
    auto* field = new UTextEdit(URect(10, 10, 150, 30), 0, "", nullptr);
    window->addView(field);
    window->show();
    // Captures window by reference, so after the variable is given the second window the same call
    // types into that one.
    auto typeW = [&] {
        plat::inject::keyDown(0x0D, 'w')->setDestination(
            plat::windowTarget(static_cast<plat::WindowRef>(window->getNativeWindow())));
        while (plat::EventRef event = plat::mainQueue().receive({}, 0, true))
            plat::dispatcherTarget().send(*event);
    };
    UDesktop* desktop = UDesktop::getDesktop();
    controller->setFocus(field);
    // The check below means something only if the field is really taking text at this point.
    ASSERT_TRUE(field->isEditing());
    typeW();
    EXPECT_EQ(desktop->findWindowByModel("UWindowManagerPanel", nullptr), nullptr);
    FString typed;
    field->getText(typed);
    EXPECT_STREQ(typed.str(), "w") << "the field took the letter";
    // The field belongs to this window and must not be used any more.
    window->close();
    window = new UDocWindow(URect(10, 40, 210, 140), UWindow::kNoTitleBar, "plain");
    window->show();
    typeW();
    UWindow* organizer = desktop->findWindowByModel("UWindowManagerPanel", nullptr);
    ASSERT_NE(organizer, nullptr);
    // With the panel already open, the call must find it instead of making another.
    manager->openOrganizer();
    EXPECT_EQ(desktop->findWindowByModel("UWindowManagerPanel", nullptr), organizer) << "one at a time";
}

} // namespace
